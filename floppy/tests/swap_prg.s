| AUTO\SWAP.PRG of the disk swap test: lists A:\ and counts its free space through GEMDOS, which
| reads the disk's root folder and FAT into TOS's buffers, then waits, a vertical blank at a time,
| while the test swaps the disk, for the go at $204 (user vector $81). Then it writes A:\NEW.TXT
| and makes the folder A:\NEWFOLD on the disk now in the drive, and waits for ever. Its marks at
| $200 (user vector $80, which TOS does not use): "LIST" once listed, "DONE" once written, "FAIL"
| when the file or the folder could not be made.

        .include "prg.inc"

        .text
header:
        prg_header

text:
        pea     dta(%pc)                        | Fsetdta
        move.w  #0x1A, -(%sp)
        trap    #1
        addq.l  #6, %sp
        move.w  #0x10, -(%sp)                   | Fsfirst("A:\*.*", folders too)
        pea     pattern(%pc)
        move.w  #0x4E, -(%sp)
        trap    #1
        addq.l  #8, %sp
list:
        tst.l   %d0
        bmi.s   listed
        move.w  #0x4F, -(%sp)                   | Fsnext
        trap    #1
        addq.l  #2, %sp
        bra.s   list
listed:
        move.w  #1, -(%sp)                      | Dfree(A:)
        pea     space(%pc)
        move.w  #0x36, -(%sp)
        trap    #1
        addq.l  #8, %sp
        move.l  #0x4C495354, %d6                | "LIST"
        bsr     mark

wait:
        move.w  #37, -(%sp)                     | Vsync
        trap    #14
        addq.l  #2, %sp
        moveq   #-1, %d0                        | Setexc(0x81, -1): the vector as it stands
        move.l  %d0, -(%sp)
        move.w  #0x81, -(%sp)
        move.w  #5, -(%sp)
        trap    #13
        addq.l  #8, %sp
        cmp.l   #0x474F2121, %d0                | "GO!!"
        bne.s   wait

        write_line
        move.l  %d0, %d7
        pea     folder(%pc)                     | Dcreate
        move.w  #0x39, -(%sp)
        trap    #1
        addq.l  #6, %sp
        or.l    %d0, %d7
        move.l  #0x444F4E45, %d6                | "DONE"
        tst.l   %d7
        beq.s   marked
        move.l  #0x4641494C, %d6                | "FAIL"
marked:
        bsr     mark
idle:
        move.w  #37, -(%sp)                     | Vsync, for ever
        trap    #14
        addq.l  #2, %sp
        bra.s   idle

| Setexc(0x80, D6): the mark.
mark:
        move.l  %d6, -(%sp)
        move.w  #0x80, -(%sp)
        move.w  #5, -(%sp)
        trap    #13
        addq.l  #8, %sp
        rts

        prg_routines

written:     .asciz  "SWAP.PRG: A:\\NEW.TXT written\r\n"
not_written: .asciz  "SWAP.PRG: A:\\NEW.TXT not written\r\n"
pattern:     .asciz  "A:\\*.*"
folder:      .asciz  "A:\\NEWFOLD"
name:        .asciz  "A:\\NEW.TXT"
line:
        .rept   100
        .ascii  "A FILE WRITTEN AFTER THE SWAP\r\n"
        .endr
line_end:
        .even
dta:         .space  44
space:       .space  16
text_end:
        .long   0                               | no relocation
