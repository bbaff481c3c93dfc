| AUTO\COOKIES.PRG of the boot test: copies the cookie jar that the TOS built (the list that the
| long at $5A0 points to, up to and including its end entry, id 0) into the new file
| A:\COOKIES.BIN as it lies in memory: pairs of big-endian longs, id then value. No jar writes an
| empty file.

        .include "prg.inc"

        .text
header:
        prg_header

text:
        pea     copy_jar(%pc)                   | Supexec(copy_jar): $5A0 is the supervisor's
        move.w  #38, -(%sp)
        trap    #14
        addq.l  #6, %sp

        lea     name(%pc), %a0
        lea     jar(%pc), %a1
        move.l  jar_bytes(%pc), %d3
        bsr     write_file
        bra     finish

| In supervisor mode: the jar into jar, its byte count into jar_bytes; at most jar_entries
| entries, the end entry included.
copy_jar:
        lea     jar(%pc), %a1
        moveq   #0, %d0
        move.l  0x5A0.w, %d1
        beq.s   copied
        move.l  %d1, %a0
        move.w  #jar_entries - 1, %d2
copy_entry:
        move.l  (%a0)+, %d1
        move.l  %d1, (%a1)+
        move.l  (%a0)+, (%a1)+
        addq.l  #8, %d0
        tst.l   %d1
        dbeq    %d2, copy_entry
copied:
        lea     jar_bytes(%pc), %a0
        move.l  %d0, (%a0)
        rts

        prg_routines

written:     .asciz  "COOKIES.PRG: A:\\COOKIES.BIN written\r\n"
not_written: .asciz  "COOKIES.PRG: A:\\COOKIES.BIN not written\r\n"
name:        .asciz  "A:\\COOKIES.BIN"
        .even
jar_bytes:   .long   0
        .equ    jar_entries, 64
jar:         .space  jar_entries * 8
text_end:
        .long   0                               | no relocation
