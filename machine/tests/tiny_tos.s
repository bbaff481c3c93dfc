| A tiny TOS image for the machine tests: sets the stack, points the VBL vector at a routine
| that adds 1 to the long at $1000, lowers the interrupt mask to 3 and waits on STOP.
| Linked at $FC0000.

        .set    COUNTER, 0x1000
        .set    VBLVEC, 0x70

        .include "tos_header.inc"

start:
        move.w  #0x2700, %sr
        lea     0x7000.w, %sp
        clr.l   COUNTER.w
        lea     vbl(%pc), %a0
        movem.l %a0, VBLVEC.w
        move.w  #0x2300, %sr
idle:
        stop    #0x2300
        bra.s   idle

vbl:
        addq.l  #1, COUNTER.w
        rte

        .fill   0x100 - (. - base), 1, 0xFF
