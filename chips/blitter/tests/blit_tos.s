| A tiny TOS image that drives the blitter through its register page. The word at $F00 picks
| the job (set by the test after the reset): 0 copies four words from $1000 to $2000, 1 runs the
| largest blit there is on one word, 2 the largest there is over memory: all ones from $80000 on,
| word after word, through the screen at $100000, 3 one of some frames: 64 lines of 4096 words
| from $40000 to $100000, skewed by 5, XOR. Jobs 4 on reach the I/O page, with the halftone words
| k * $111 and at $1100 the words $FFF - k * $111, then $00A5, $005A, $0048: 4 writes the halftone
| down the palette a colour a line (HOP 1), 5 copies the 16 words at $1100 into it (HOP 2), 6 the
| three after them into the MFP's IMRA, IMRB and VR, 7 writes all ones into its own control and
| skew bytes on each of 3 lines, 8 copies code over the program's own routine in RAM, which then
| runs on in what the blit left there, 9 reads 4 words of a page without a device into $2000,
| 10 writes one there on each of 4000 lines, 11 copies 64 times each halftone word in turn, made
| at $5000, into colour 0 in one blit line from about line 50 of a frame: a colour a line of the
| picture (64 words of 8 cycles), 12 writes longs above 2 MB, then, one of some frames, over the
| end of 2 MB: 32 lines of 8192 words from $1FF000 to $1FE000, each line over the same words,
| skewed by 5, XOR, so that each line reads what the line before wrote above the end. Afterwards
| the control byte is copied
| to $3000 and $600D written to $3002; a bus error writes $BAD0 there instead. Then the CPU waits
| on STOP.
| Linked at $FC0000.

        .set    BLITTER, 0xFF8A00
        .set    JOB, 0xF00
        .set    RESULT, 0x3000
        .set    SOURCE, 0x1100
        .set    CODE, 0x4000
        .set    TABLE, 0x5000
        .set    PALETTE, 0xFF8240
        .set    NOPAGE, 0xFF8E00
        .set    RAMEND, 0x200000

        .include "tos_header.inc"

start:
        move.w  #0x2700, %sr
        lea     0x7000.w, %sp
        lea     buserror(%pc), %a0
        move.l  %a0, 0x8.w
        move.l  #0x12345678, 0x1000.w
        move.l  #0x9ABCDEF0, 0x1004.w
        lea     BLITTER, %a1
        move.w  #2, 0x20(%a1)           | source X and Y increments
        move.w  #2, 0x22(%a1)
        move.l  #0x1000, 0x24(%a1)      | source address
        move.w  #0xFFFF, 0x28(%a1)      | end masks
        move.w  #0xFFFF, 0x2A(%a1)
        move.w  #0xFFFF, 0x2C(%a1)
        move.w  #2, 0x2E(%a1)           | destination X and Y increments
        move.w  #2, 0x30(%a1)
        move.l  #0x2000, 0x32(%a1)      | destination address
        move.w  #4, 0x36(%a1)           | X count
        move.w  #1, 0x38(%a1)           | Y count
        move.w  #0x0203, 0x3A(%a1)      | HOP 2 (source), OP 3 (copy)
        move.w  JOB.w, %d0
        beq.w   go
        cmp.w   #4, %d0
        bhs.w   registers
        cmp.w   #3, %d0
        beq.s   frames
        move.w  #0xFFFF, 0x36(%a1)      | the largest: 65535 x 65535 words
        move.w  #0xFFFF, 0x38(%a1)
        cmp.w   #2, %d0
        beq.s   fill
        clr.w   0x20(%a1)               | on one word: nothing moves
        clr.w   0x22(%a1)
        clr.w   0x2E(%a1)
        clr.w   0x30(%a1)
        bra.s   go
fill:
        move.b  #0x10, 0xFF8201         | the screen at $100000
        clr.b   0xFF8203
        move.w  #0x777, 0xFF825E        | colour 15 white
        move.l  #0x80000, 0x32(%a1)
        move.w  #0x000F, 0x3A(%a1)      | HOP 0 (all ones), OP 15 (ones)
        bra.s   go
frames:
        move.l  #0x40000, 0x24(%a1)
        move.l  #0x100000, 0x32(%a1)
        move.w  #4096, 0x36(%a1)
        move.w  #64, 0x38(%a1)
        move.w  #0x0206, 0x3A(%a1)      | HOP 2, OP 6 (XOR)
        move.b  #5, 0x3D(%a1)           | skew 5: each line starts on bits of the last
go:
        move.b  #0x80, 0x3C(%a1)        | BUSY: the blit starts with this write
        move.b  0x3C(%a1), RESULT.w
        move.w  #0x600D, RESULT+2.w
idle:
        stop    #0x2700
        bra.s   idle

registers:
        move.l  %a1, %a3
        moveq   #0, %d2
        moveq   #15, %d1
1:      move.w  %d2, (%a3)+             | the halftone words
        add.w   #0x111, %d2
        dbra    %d1, 1b
        lea     SOURCE.w, %a3
        move.w  #0xFFF, %d2
        moveq   #15, %d1
2:      move.w  %d2, (%a3)+
        sub.w   #0x111, %d2
        dbra    %d1, 2b
        move.w  #0x00A5, (%a3)+
        move.w  #0x005A, (%a3)+
        move.w  #0x0048, (%a3)+
        move.l  #SOURCE, 0x24(%a1)
        move.l  #PALETTE, 0x32(%a1)
        cmp.w   #4, %d0
        bne.s   1f
        move.w  #1, 0x36(%a1)           | 4: a word a line, 16 lines, HOP 1
        move.w  #16, 0x38(%a1)
        move.w  #0x0103, 0x3A(%a1)
        bra.w   go
1:      cmp.w   #5, %d0
        bne.s   1f
        move.w  #16, 0x36(%a1)          | 5: one line of 16 words
        bra.w   go
1:      cmp.w   #6, %d0
        bne.s   1f
        move.l  #SOURCE+0x20, 0x24(%a1) | 6: IMRA, IMRB and VR
        move.l  #0xFFFA12, 0x32(%a1)
        move.w  #3, 0x36(%a1)
        bra.w   go
1:      cmp.w   #7, %d0
        bne.s   1f
        move.l  #BLITTER+0x3C, 0x32(%a1) | 7: ones into $FF8A3C-$FF8A3D, 3 times
        clr.w   0x2E(%a1)
        clr.w   0x30(%a1)
        move.w  #1, 0x36(%a1)
        move.w  #3, 0x38(%a1)
        move.w  #0x000F, 0x3A(%a1)
        bra.w   go
1:      cmp.w   #8, %d0
        bne.s   1f
        lea     routine(%pc), %a3       | 8: the routine to $4000, the blit over it from there
        lea     CODE.w, %a4
        moveq   #(routine_end - routine) / 2 - 1, %d1
2:      move.w  (%a3)+, (%a4)+
        dbra    %d1, 2b
        lea     replacement(%pc), %a3
        move.l  %a3, 0x24(%a1)
        move.l  #CODE, 0x32(%a1)
        move.w  #(routine_end - routine) / 2, 0x36(%a1)
        lea     idle(%pc), %a2
        jmp     CODE.w
1:      cmp.w   #9, %d0
        bne.s   1f
        move.l  #NOPAGE, 0x24(%a1)      | 9: 4 words from a page without a device
        move.l  #0x2000, 0x32(%a1)
        bra.w   go
1:      cmp.w   #10, %d0
        bne.s   1f
        move.l  #0x1000, 0x24(%a1)      | 10: a word into that page on each of 4000 lines
        move.l  #NOPAGE, 0x32(%a1)
        clr.w   0x20(%a1)
        clr.w   0x22(%a1)
        clr.w   0x2E(%a1)
        clr.w   0x30(%a1)
        move.w  #1, 0x36(%a1)
        move.w  #4000, 0x38(%a1)
        bra.w   go
1:      cmp.w   #11, %d0
        bne.w   ramend
        lea     TABLE.w, %a3            | 11: 64 times each halftone word, one line of
        moveq   #0, %d2                 | 1024 words from there into colour 0
        moveq   #15, %d3
3:      moveq   #63, %d1
2:      move.w  %d2, (%a3)+
        dbra    %d1, 2b
        add.w   #0x111, %d2
        dbra    %d3, 3b
        move.l  #TABLE, 0x24(%a1)
        clr.w   0x2E(%a1)
        clr.w   0x30(%a1)
        move.w  #1024, 0x36(%a1)
        move.b  #0x10, 0xFF8201         | the screen at $100000, blank after the cold reset
        clr.b   0xFF8203
        lea     vbl(%pc), %a3
        move.l  %a3, 0x70.w
        stop    #0x2300                 | the start of the frame after the next, which shows
        stop    #0x2300                 | the screen at $100000
        move.w  #0x2700, %sr
        move.w  #2500, %d1              | about 50 lines
2:      dbra    %d1, 2b
        bra.w   go

ramend:
        lea     RAMEND, %a3             | 12: 4 KB of longs, each its address, above 2 MB
        move.w  #0x3FF, %d1
2:      move.l  %a3, (%a3)+
        dbra    %d1, 2b
        move.l  #RAMEND-0x1000, 0x24(%a1)
        move.l  #RAMEND-0x2000, 0x32(%a1)
        move.w  #-16382, 0x22(%a1)      | after a line's last word, back to its first
        move.w  #-16382, 0x30(%a1)
        move.w  #8192, 0x36(%a1)
        move.w  #32, 0x38(%a1)
        move.w  #0x0206, 0x3A(%a1)      | HOP 2, OP 6 (XOR)
        move.b  #5, 0x3D(%a1)           | skew 5
        bra.w   go

vbl:
        rte

| Job 8's routine, copied to $4000, and what the blit copies over it.
routine:
        move.b  #0x80, 0x3C(%a1)
        nop
        move.w  #0xBAD1, RESULT+2.w
        jmp     (%a2)
routine_end:
replacement:
        move.b  #0x80, 0x3C(%a1)
        nop
        move.w  #0x600D, RESULT+2.w
        jmp     (%a2)

buserror:
        move.w  #0xBAD0, RESULT+2.w
        bra.w   idle

        .fill   0x400 - (. - base), 1, 0xFF
