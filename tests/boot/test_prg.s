| AUTO\TEST.PRG of the boot test: reads five keys with Bconin and writes them, after a fixed
| marker, to the new file A:\KEYS.TXT. It tells on the console what it does.

        .include "prg.inc"

        .text
header:
        prg_header

text:
        pea     hello(%pc)
        bsr     cconws

        lea     keys(%pc), %a3
        moveq   #4, %d3
next_key:
        move.w  #2, -(%sp)                      | CON:
        move.w  #2, -(%sp)                      | Bconin
        trap    #13
        addq.l  #4, %sp
        move.b  %d0, (%a3)+
        dbra    %d3, next_key

        write_line
        bra     finish

        prg_routines

hello:       .asciz  "TEST.PRG: type five keys\r\n"
written:     .asciz  "TEST.PRG: A:\\KEYS.TXT written\r\n"
not_written: .asciz  "TEST.PRG: A:\\KEYS.TXT not written\r\n"
name:        .asciz  "A:\\KEYS.TXT"
line:        .ascii  "KOVRA BOOT TEST KEYS="
keys:        .ascii  "?????"
             .ascii  "\r\n"
line_end:
        .even
text_end:
        .long   0                               | no relocation
