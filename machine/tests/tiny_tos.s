| A tiny TOS image for the machine tests: sets the stack, points the VBL vector at a routine
| that adds 1 to the long at $1000, lowers the interrupt mask to 3 and waits on STOP.
| Built for $FC0000; only PC-relative and absolute-short references, so as + objcopy suffice.

        .set    ROMBASE, 0xFC0000
        .set    COUNTER, 0x1000
        .set    VBLVEC, 0x70

        .text
base:
        bra.s   start                   | $602E: a TOS image by its first word
        .word   0x0100                  | version
        .long   ROMBASE + (start - base) | reset PC
        .long   ROMBASE                 | base of the image
        .fill   0x30 - (. - base), 1, 0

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
