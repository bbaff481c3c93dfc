| A tiny TOS image that times a border trick by Timer B counting display lines: the screen at
| $10000, Timer B in event count mode with data 50, restarted by each VBL, so that it interrupts
| at the ends of display lines 50, 100, 150 and 200. At each of the first three its handler waits
| into the next line's display, writes 60 Hz and 50 Hz there (the line ends 2 bytes early) and
| sets colour 0; at the fourth, the last display line's end, it writes 60 Hz and then 50 Hz,
| which opens the bottom border. The Timer B interrupts are counted at LINES, the frames at FRAMES.
| Linked at $FC0000.
        .set    LINES, 0x1000
        .set    FRAMES, 0x1004

        .include "tos_header.inc"
        .include "low_res_screen.inc"
        .include "timer_b_lines.inc"

start:
        low_res_screen
        lea     0x10000, %a0
        move.w  #32000 / 4 - 1, %d0
1:      move.l  %d0, (%a0)+
        dbra    %d0, 1b
        clr.l   LINES.w
        clr.l   FRAMES.w
        timer_b_lines
        moveq   #0, %d6
        move.w  #0x2300, %sr
idle:   stop    #0x2300
        bra.s   idle

vbl:    clr.b   TBCR.w
        move.b  #50, TBDR.w
        move.b  #8, TBCR.w              | event count: display-line ends
        moveq   #0, %d6
        addq.l  #1, FRAMES.w
        rte

timerb: addq.l  #1, LINES.w
        addq.b  #1, %d6
        cmpi.b  #4, %d6
        beq.s   bottom
        moveq   #30, %d0                | into the next line's display
1:      dbra    %d0, 1b
        clr.b   0xFFFF820A.w            | 60 Hz in mid-line
        move.b  #2, 0xFFFF820A.w
        move.w  %d6, 0xFFFF8240.w
        rte
bottom: clr.b   0xFFFF820A.w            | 60 Hz at the last display line's end
        moveq   #10, %d0
1:      dbra    %d0, 1b
        move.b  #2, 0xFFFF820A.w
        rte

palette:
        .word   0x000, 0x700, 0x070, 0x007, 0x770, 0x707, 0x077, 0x777
        .word   0x300, 0x030, 0x003, 0x330, 0x303, 0x742, 0x274, 0x444
