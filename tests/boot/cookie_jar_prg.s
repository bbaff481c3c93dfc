| AUTO\COOKIES.PRG of the boot test: copies the cookie jar that the TOS built (the list that the
| long at $5A0 points to, up to and including its end entry, id 0) into the new file
| A:\COOKIES.BIN as it lies in memory: pairs of big-endian longs, id then value. No jar writes an
| empty file. Only PC-relative references, so the program needs no relocation.

        .text
header:
        .word   0x601A
        .long   text_end - text                 | text
        .long   0                               | data
        .long   0                               | bss
        .long   0                               | symbols
        .long   0                               | reserved
        .long   0                               | flags
        .word   0                               | relocation table follows

text:
        pea     copy_jar(%pc)                   | Supexec(copy_jar): $5A0 is the supervisor's
        move.w  #38, -(%sp)
        trap    #14
        addq.l  #6, %sp

        clr.w   -(%sp)                          | Fcreate(name, 0)
        pea     name(%pc)
        move.w  #0x3C, -(%sp)
        trap    #1
        addq.l  #8, %sp
        move.l  %d0, %d4
        bmi.s   failed

        pea     jar(%pc)                        | Fwrite(handle, length, jar)
        move.l  jar_bytes(%pc), -(%sp)
        move.w  %d4, -(%sp)
        move.w  #0x40, -(%sp)
        trap    #1
        lea     12(%sp), %sp
        move.l  %d0, %d5

        move.w  %d4, -(%sp)                     | Fclose(handle)
        move.w  #0x3E, -(%sp)
        trap    #1
        addq.l  #4, %sp
        tst.l   %d0
        bmi.s   failed
        cmp.l   jar_bytes(%pc), %d5
        bne.s   failed

        pea     written(%pc)
        bsr.s   cconws
        clr.w   -(%sp)                          | Pterm0
        trap    #1

failed:
        pea     not_written(%pc)
        bsr.s   cconws
        move.w  #1, -(%sp)                      | Pterm(1)
        move.w  #0x4C, -(%sp)
        trap    #1

| Cconws of the string whose address is on the stack above the return address.
cconws:
        move.l  4(%sp), -(%sp)
        move.w  #9, -(%sp)
        trap    #1
        addq.l  #6, %sp
        move.l  (%sp)+, (%sp)
        rts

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

written:     .asciz  "COOKIES.PRG: A:\\COOKIES.BIN written\r\n"
not_written: .asciz  "COOKIES.PRG: A:\\COOKIES.BIN not written\r\n"
name:        .asciz  "A:\\COOKIES.BIN"
        .even
jar_bytes:   .long   0
        .equ    jar_entries, 64
jar:         .space  jar_entries * 8
text_end:
        .long   0                               | no relocation
