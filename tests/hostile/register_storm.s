| A hostile TOS image for the long runs: bytes and words of random values written to random
| registers of $FF8000-$FFFFFF (mostly the device pages), the interrupt mask lowered now and then
| (while it is low, every interrupt returns at once, so fast timers may keep the 68000 in their
| handler for a long while), and every bus and address error recovered from.
| The generator's seed is the long at `seed` ($FC01FC); a test writes it into a copy of the image.
| Linked at $FC0000.
|
| Registers: d7 the generator, d6 the interrupts let in before the mask goes up again, d5 the
| writes left in this round; the others are scratch.

        .set    STACK, 0x7000
        .set    VECTORS, 256

        .include "tos_header.inc"

start:
        move.w  #0x2700, %sr
        move.l  seed(%pc), %d7
        bne.s   round
        moveq   #1, %d7

| Each round puts the stack and every vector back (a DMA transfer may have written over them).
round:
        move.w  #0x2700, %sr
        lea     STACK.w, %sp
        lea     0.w, %a0
        lea     taken(%pc), %a1
        move.w  #VECTORS - 1, %d1
1:      move.l  %a1, (%a0)+
        dbf     %d1, 1b
        lea     recover(%pc), %a1
        move.l  %a1, 0x08.w                     | bus error
        move.l  %a1, 0x0C.w                     | address error
        move.w  #255, %d5

| One write: bits 0-7 the offset in the page, 8-11 the page, 12 byte or word, 16-31 the value.
write:
        bsr.w   random
        move.w  %d0, %d2
        lsr.w   #7, %d2
        andi.w  #0x1E, %d2
        lea     pages(%pc), %a1
        move.w  (%a1, %d2.w), %d3
        bne.s   1f
        move.w  %d7, %d3                        | any page of $FF8000-$FFFFFF
        ori.w   #0x8000, %d3
1:      move.b  %d0, %d3                        | the offset
        movea.w %d3, %a0                        | sign-extended: $FFxxxx
        move.l  %d0, %d2
        swap    %d2
        btst    #12, %d0
        beq.s   2f
        move.w  %d2, (%a0)                      | an odd offset: an address error
        bra.s   letIn
2:      move.b  %d2, (%a0)

| Every 16th write lowers the mask to a random level for a while.
letIn:
        move.w  %d5, %d1
        andi.w  #15, %d1
        bne.s   next
        bsr.w   random
        move.w  %d0, %d6
        andi.w  #0x0FFF, %d6
        addq.w  #1, %d6
        swap    %d0
        andi.w  #0x0700, %d0
        ori.w   #0x2000, %d0
        move.w  %d0, %sr
        moveq   #63, %d1
3:      dbf     %d1, 3b
        move.w  #0x2700, %sr
next:
        dbf     %d5, write
        bra.w   round

| A bus or address error: a fresh stack, the mask up, on with the next write.
recover:
        lea     STACK.w, %sp
        move.w  #0x2700, %sr
        bra.s   next

| Any other exception (interrupts among them) returns; the last one let in raises the mask.
taken:
        subq.w  #1, %d6
        bne.s   1f
        ori.w   #0x0700, (%sp)
1:      rte

| xorshift32 of d7, also in d0.
random:
        move.l  %d7, %d0
        moveq   #13, %d1
        lsl.l   %d1, %d0
        eor.l   %d0, %d7
        move.l  %d7, %d0
        moveq   #17, %d1
        lsr.l   %d1, %d0
        eor.l   %d0, %d7
        move.l  %d7, %d0
        lsl.l   #5, %d0
        eor.l   %d0, %d7
        move.l  %d7, %d0
        rts

| The pages written, by bits 8-11 of the random word; 0: any page.
pages:
        .word   0x8000, 0x8200, 0x8200, 0x8600, 0x8800, 0x8900, 0x8A00, 0x9200
        .word   0xFA00, 0xFA00, 0xFA00, 0xFA00, 0xFC00, 0xFC00, 0x0000, 0x0000

        .org    0x1FC, 0xFF
seed:   .long   1
