| AUTO\RESULT.PRG of the disk browser's run test: writes a known line to the new file
| A:\RESULT.TXT, then leaves a mark at $200 (user vector $80, which TOS does not use) for the
| test watching from outside: "KOVR" once the file is written, "FAIL" when it could not be.

        .include "prg.inc"

        .text
header:
        prg_header

text:
        write_line
        move.l  %d0, %d7
        move.l  #0x4B4F5652, %d6                | "KOVR"
        tst.l   %d7
        beq.s   mark
        move.l  #0x4641494C, %d6                | "FAIL"
mark:
        move.l  %d6, -(%sp)                     | Setexc(0x80, mark)
        move.w  #0x80, -(%sp)
        move.w  #5, -(%sp)
        trap    #13
        addq.l  #8, %sp
        move.l  %d7, %d0
        bra     finish

        prg_routines

written:     .asciz  "RESULT.PRG: A:\\RESULT.TXT written\r\n"
not_written: .asciz  "RESULT.PRG: A:\\RESULT.TXT not written\r\n"
name:        .asciz  "A:\\RESULT.TXT"
line:        .ascii  "KOVRA DISK BROWSER RUN: RESULT OK\r\n"
line_end:
        .even
text_end:
        .long   0                               | no relocation
