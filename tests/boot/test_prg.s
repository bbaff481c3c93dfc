| AUTO\TEST.PRG of the boot test: reads five keys with Bconin and writes them, after a fixed
| marker, to the new file A:\KEYS.TXT. It tells on the console what it does. Only PC-relative
| references, so the program needs no relocation: the table after the text is empty.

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

        clr.w   -(%sp)                          | Fcreate(name, 0)
        pea     name(%pc)
        move.w  #0x3C, -(%sp)
        trap    #1
        addq.l  #8, %sp
        move.l  %d0, %d4
        bmi.s   failed

        pea     line(%pc)                       | Fwrite(handle, length, line)
        move.l  #line_end - line, -(%sp)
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
        cmp.l   #line_end - line, %d5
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
