| A test TOS image for the STE scroll: screen at $10000, low resolution at 50 Hz. Each of the 200
| display lines is 160 + 2W bytes, W the word at $F02 (at least 8), N the word at $F00 (0-15),
| both set by the test after the reset. A line holds colour 15 throughout, then its first 20
| groups, and with N > 0 the extra group the STE fetches as its 21st, in colours 1-12 in turn;
| then markers: pixel N (the first the STE shows) in colour 13, pixel 319 + N (the last, in the
| extra group when N > 0) in colour 14, and with N > 0 pixels N - 1 and 320 + N (the ones around
| what it shows) in colour 15. The line offset is then set to W - 4 words when N > 0, else W,
| N written to $FF8265 and $600D to $F04. Then the CPU stops with every interrupt masked.
| Linked at $FC0000.
        .set    SCREEN, 0x10000
        .set    SCROLL, 0xF00
        .set    WIDTH, 0xF02
        .set    DONE, 0xF04

        .include "tos_header.inc"
        .include "low_res_screen.inc"

start:
        low_res_screen ste=1

        move.w  SCROLL.w, %d6           | N
        move.w  WIDTH.w, %d4
        add.w   #80, %d4                | words per line
        lea     SCREEN, %a1
        move.w  #199, %d7               | lines left
line:   move.l  %a1, %a0                | the whole line in colour 15
        move.w  %d4, %d0
        subq.w  #1, %d0
2:      move.w  #-1, (%a0)+
        dbra    %d0, 2b

        moveq   #20, %d3                | the groups shown, with N > 0 the extra one
        tst.w   %d6
        beq.s   3f
        moveq   #21, %d3
3:      move.l  %a1, %a0
        moveq   #1, %d1                 | colour
group:  moveq   #0, %d0                 | plane
plane:  moveq   #0, %d2
        btst    %d0, %d1
        beq.s   4f
        moveq   #-1, %d2
4:      move.w  %d2, (%a0)+
        addq.w  #1, %d0
        cmp.w   #4, %d0
        bne.s   plane
        addq.w  #1, %d1
        cmp.w   #13, %d1
        bne.s   5f
        moveq   #1, %d1
5:      subq.w  #1, %d3
        bne.s   group

        move.w  %d6, %d0                | the first pixel shown
        moveq   #13, %d1
        bsr.s   setpixel
        move.w  %d6, %d0                | the last pixel shown
        add.w   #319, %d0
        moveq   #14, %d1
        bsr.s   setpixel
        tst.w   %d6
        beq.s   6f
        move.w  %d6, %d0                | the last pixel skipped
        subq.w  #1, %d0
        moveq   #15, %d1
        bsr.s   setpixel
        move.w  %d6, %d0                | the first pixel past the shown ones
        add.w   #320, %d0
        moveq   #15, %d1
        bsr.s   setpixel
6:      move.w  %d4, %d0
        add.w   %d0, %d0
        add.w   %d0, %a1
        dbra    %d7, line

        move.w  WIDTH.w, %d0
        tst.w   %d6
        beq.s   7f
        subq.w  #4, %d0                 | the extra group takes 4 of the words
7:      move.b  %d0, 0xFFFF820F.w
        move.b  %d6, 0xFFFF8265.w
        move.w  #0x600D, DONE.w
idle:   stop    #0x2700
        bra.s   idle

| Pixel d0 of the line at a1 in colour d1 (d2, d3, d5 and a2 change).
setpixel:
        move.w  %d0, %d2
        lsr.w   #4, %d2
        lsl.w   #3, %d2
        lea     0(%a1,%d2.w), %a2       | its group
        move.w  %d0, %d3
        not.w   %d3
        and.w   #15, %d3                | its bit: 15 - pixel mod 16
        moveq   #0, %d2                 | plane
8:      move.w  (%a2), %d5
        bclr    %d3, %d5
        btst    %d2, %d1
        beq.s   9f
        bset    %d3, %d5
9:      move.w  %d5, (%a2)+
        addq.w  #1, %d2
        cmp.w   #4, %d2
        bne.s   8b
        rts

palette:
        .word   0x000, 0x700, 0x070, 0x007, 0x770, 0x707, 0x077, 0x777
        .word   0x300, 0x030, 0x003, 0x330, 0x303, 0x742, 0x274, 0x444

        .fill   0x200 - (. - base), 1, 0xFF
