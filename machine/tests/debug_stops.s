| A test TOS for the debug run's stops, each place at a fixed address: sets the stack and the VBL
| vector, branches to its loop and waits there on STOP; the VBL handler counts in D7.
| Linked at $FC0000.

        .include "tos_header.inc"

start:
        move.w  #0x2700, %sr
        lea     0x7000.w, %sp
        move.l  #ROMBASE + 0x100, 0x70.w
        moveq   #0, %d7
        bra.w   wait

| $FC0080: the loop, a branch target; $FC0084: the instruction after its STOP.
        .org    0x80, 0xFF
wait:
        stop    #0x2300
        bra.s   wait

| $FC0100: the VBL handler.
        .org    0x100, 0xFF
vbl:
        addq.l  #1, %d7
        rte

        .fill   0x200 - (. - base), 1, 0xFF
