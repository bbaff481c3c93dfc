| A tiny TOS image that drives the blitter through its register page. The word at $F00 picks
| the job (set by the test after the reset): 0 copies four words from $1000 to $2000, 1 runs the
| largest blit there is on one word. Afterwards the control byte is copied to $3000 and $600D
| written to $3002; a bus error writes $BAD0 there instead. Then the CPU waits on STOP.
| Built for $FC0000; only PC-relative and absolute references, so as + objcopy suffice.

        .set    BLITTER, 0xFF8A00
        .set    JOB, 0xF00
        .set    RESULT, 0x3000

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
        tst.w   JOB.w
        beq.s   go
        clr.w   0x20(%a1)               | the largest: nothing moves, 65535 x 65535 words
        clr.w   0x22(%a1)
        clr.w   0x2E(%a1)
        clr.w   0x30(%a1)
        move.w  #0xFFFF, 0x36(%a1)
        move.w  #0xFFFF, 0x38(%a1)
go:
        move.w  #0x0203, 0x3A(%a1)      | HOP 2 (source), OP 3 (copy)
        move.b  #0x80, 0x3C(%a1)        | BUSY: the blit runs inside this write
        move.b  0x3C(%a1), RESULT.w
        move.w  #0x600D, RESULT+2.w
idle:
        stop    #0x2700
        bra.s   idle

buserror:
        move.w  #0xBAD0, RESULT+2.w
        bra.s   idle

        .fill   0x200 - (. - base), 1, 0xFF
