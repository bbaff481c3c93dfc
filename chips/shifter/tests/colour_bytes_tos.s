| A test TOS image for colour byte writes: the screen at $10000 (all colour 0), Timer B counting
| display-line ends with a count of 1. The VBL sets colour 0 with the word $0FFF; at the 100th
| display-line end the Timer B handler writes the byte 7 to $FF8240, at the 150th the byte 0 to
| $FF8241. So the top border shows the word, the bottom border what both bytes made of it. The
| program waits on STOP between them.
| $600D at $EFE once the interrupts run.
| Linked at $FC0000.
        .set    DONE, 0xEFE

        .include "tos_header.inc"
        .include "low_res_screen.inc"
        .include "timer_b_lines.inc"

start:
        low_res_screen
        lea     0x10000, %a0
        move.w  #32000 / 4 - 1, %d0
1:      clr.l   (%a0)+
        dbra    %d0, 1b

        timer_b_lines count=1
        moveq   #0, %d6
        move.w  #0x2300, %sr
        move.w  #0x600D, DONE.w
idle:   stop    #0x2300
        bra.s   idle

vbl:    clr.b   TBCR.w
        move.w  #0x0FFF, 0xFFFF8240.w
        moveq   #0, %d6                 | display-line ends counted
        move.b  #8, TBCR.w              | event count: display-line ends
        rte

timerb: addq.w  #1, %d6
        cmpi.w  #100, %d6
        bne.s   1f
        move.b  #7, 0xFFFF8240.w
1:      cmpi.w  #150, %d6
        bne.s   2f
        move.b  #0, 0xFFFF8241.w
2:      rte

palette:
        .word   0x000, 0x700, 0x070, 0x007, 0x770, 0x707, 0x077, 0x777
        .word   0x300, 0x030, 0x003, 0x330, 0x303, 0x742, 0x274, 0x444
