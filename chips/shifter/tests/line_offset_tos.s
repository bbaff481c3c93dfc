| A test TOS image for the STE line offset: screen at $10000, low resolution at 50 Hz. Each of
| the 200 display lines is laid out as the 160 bytes shown (group g in colour g mod 16) followed
| by V words of $FFFF, V the word at $F00 that the test sets after the reset. V is then written
| to $FF820F and $600D to $F02. Only a shifter that skips V words at every line end shows the
| groups as straight bars. Then the CPU stops with every interrupt masked.
| Linked at $FC0000.
        .set    SCREEN, 0x10000
        .set    SKIP, 0xF00
        .set    DONE, 0xF02

        .include "tos_header.inc"
        .include "low_res_screen.inc"

start:
        low_res_screen ste=1

        move.w  SKIP.w, %d4
        lea     SCREEN, %a1
        move.w  #199, %d7               | lines left
line:   moveq   #0, %d6                 | group
group:  move.w  %d6, %d0
        moveq   #3, %d5                 | four planes, plane 0 first
plane:  moveq   #0, %d1
        lsr.w   #1, %d0
        bcc.s   2f
        moveq   #-1, %d1
2:      move.w  %d1, (%a1)+
        dbra    %d5, plane
        addq.w  #1, %d6
        cmp.w   #20, %d6
        bne.s   group
        move.w  %d4, %d5                | the words the shifter skips
        bra.s   4f
3:      move.w  #-1, (%a1)+
4:      dbra    %d5, 3b
        dbra    %d7, line

        move.b  SKIP+1.w, 0xFFFF820F.w
        move.w  #0x600D, DONE.w
idle:   stop    #0x2700
        bra.s   idle

palette:
        .word   0x000, 0x700, 0x070, 0x007, 0x770, 0x707, 0x077, 0x777
        .word   0x300, 0x030, 0x003, 0x330, 0x303, 0x033, 0x742, 0x444

        .fill   0x200 - (. - base), 1, 0xFF
