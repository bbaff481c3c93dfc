| A test TOS image for colour changes timed by Timer B: the screen at $10000 (all colour 0), the
| frame rate the byte at $F00 gives ($00 60 Hz, $02 50 Hz) written to $FF820A, Timer B counting
| display-line ends with a count of 1. At every line's end its handler waits into the next line's
| display and writes colour 0, $700 and $000 in turn; the VBL starts each frame with $000. The
| program waits on STOP between them.
| $600D at $EFE once the interrupts run.
| Linked at $FC0000.
        .set    RATE, 0xF00
        .set    DONE, 0xEFE

        .include "tos_header.inc"
        .include "low_res_screen.inc"
        .include "timer_b_lines.inc"

start:
        low_res_screen
        move.b  RATE.w, 0xFFFF820A.w
        lea     0x10000, %a0
        move.w  #32000 / 4 - 1, %d0
1:      clr.l   (%a0)+
        dbra    %d0, 1b

        timer_b_lines count=1
        move.w  #0x0700, %d7
        move.w  #0x2300, %sr
        move.w  #0x600D, DONE.w
idle:   stop    #0x2300
        bra.s   idle

vbl:    clr.b   TBCR.w
        move.w  #0x0000, 0xFFFF8240.w
        move.w  #0x0700, %d7
        move.b  #8, TBCR.w              | event count: display-line ends
        rte

timerb: moveq   #20, %d0                | into the next line's display
1:      dbra    %d0, 1b
        move.w  %d7, 0xFFFF8240.w
        eori.w  #0x0700, %d7
        rte

palette:
        .word   0x000, 0x700, 0x070, 0x007, 0x770, 0x707, 0x077, 0x777
        .word   0x300, 0x030, 0x003, 0x330, 0x303, 0x742, 0x274, 0x444
