| A tiny TOS image that drives the blitter through its register page. The word at $F00 picks
| the job (set by the test after the reset): 0 copies four words from $1000 to $2000, 1 runs the
| largest blit there is on one word, 2 the largest there is over memory: all ones from $80000 on,
| word after word, through the screen at $100000, 3 one of some frames: 64 lines of 4096 words
| from $40000 to $100000, skewed by 5, XOR. Afterwards the control byte is copied to $3000 and $600D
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
        move.w  #0x0203, 0x3A(%a1)      | HOP 2 (source), OP 3 (copy)
        move.w  JOB.w, %d0
        beq.s   go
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

buserror:
        move.w  #0xBAD0, RESULT+2.w
        bra.s   idle

        .fill   0x200 - (. - base), 1, 0xFF
