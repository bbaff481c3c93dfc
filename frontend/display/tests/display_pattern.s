| A test TOS image for the display tests: a known picture, low resolution at 50 Hz, screen at
| $10000. The border and colour 0 are $742; of the 20 groups of 16 pixels on each line, group g
| shows colour g mod 16 on the top 100 lines and 15 - (g mod 16) on the bottom 100. Then the CPU
| stops with every interrupt masked.
        .set    SCREEN, 0x10000

        .include "tos_header.inc"
        .include "low_res_screen.inc"

start:
        low_res_screen

        lea     SCREEN, %a1
        move.w  #199, %d7               | lines left
line:   moveq   #0, %d6                 | group
group:  move.w  %d6, %d0
        and.w   #15, %d0
        cmp.w   #100, %d7
        bcc.s   2f
        eor.w   #15, %d0                | bottom half: 15 - colour
2:      moveq   #3, %d5                 | four planes, plane 0 first
plane:  moveq   #0, %d1
        lsr.w   #1, %d0
        bcc.s   3f
        moveq   #-1, %d1
3:      move.w  %d1, (%a1)+
        dbra    %d5, plane
        addq.w  #1, %d6
        cmp.w   #20, %d6
        bne.s   group
        dbra    %d7, line

idle:   stop    #0x2700
        bra.s   idle

palette:
        .word   0x742, 0x700, 0x070, 0x007, 0x770, 0x707, 0x077, 0x777
        .word   0x300, 0x030, 0x003, 0x330, 0x303, 0x033, 0x000, 0x444

        .fill   0x200 - (. - base), 1, 0xFF
