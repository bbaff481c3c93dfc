| A tiny TOS image that plays two DMA sound buffers in turn, as a double-buffered player does:
| while one buffer plays, the other's start and end are written, and each Timer A event (event
| count mode, its pending bit polled) queues the buffer that has just ended. Buffer B lies below
| buffer A. The program keeps reading the frame address counter; it counts the Timer A events
| at $3000 and the counter reads outside both buffers at $3002, the first of them at $3004.
| Linked at $FC0000.

        .set    DMA, 0xFF8900
        .set    MFP, 0xFFFA00
        .set    BUFA, 0x20000
        .set    BUFB, 0x10000
        .set    LEN, 0x100              | 256 mono samples at 50 kHz: 40,960 cycles a buffer
        .set    EVENTS, 0x3000
        .set    OUTSIDE, 0x3002
        .set    FIRSTOUT, 0x3004

        .include "tos_header.inc"

start:
        move.w  #0x2700, %sr
        lea     0x7000.w, %sp
        lea     MFP, %a1
        clr.b   0x19(%a1)               | Timer A stopped
        move.b  #1, 0x1F(%a1)           | an event each buffer end
        move.b  #8, 0x19(%a1)           | event count mode
        bset    #5, 0x07(%a1)           | enabled (masked: only its pending bit is watched)
        lea     DMA, %a0
        move.l  #BUFA, %d0
        bsr.s   setframe
        move.b  #0x83, 0x21(%a0)        | mono, 50 kHz
        move.b  #3, 0x01(%a0)           | play, repeat
        move.l  #BUFB, %d0
        bsr.s   setframe                | B plays after A
        move.l  #BUFA, %d5              | and A after B
loop:
        moveq   #0, %d1
        move.b  0x09(%a0), %d1
        lsl.l   #8, %d1
        move.b  0x0B(%a0), %d1
        lsl.l   #8, %d1
        move.b  0x0D(%a0), %d1
        move.l  %d1, %d2
        sub.l   #BUFA, %d2
        cmp.l   #LEN, %d2
        bcs.s   inside
        move.l  %d1, %d2
        sub.l   #BUFB, %d2
        cmp.l   #LEN, %d2
        bcs.s   inside
        tst.w   OUTSIDE.w
        bne.s   counted
        move.l  %d1, FIRSTOUT.w
counted:
        addq.w  #1, OUTSIDE.w
inside:
        btst    #5, 0x0B(%a1)           | Timer A pending?
        beq.s   loop
        move.b  #0xDF, 0x0B(%a1)        | clears that bit only
        addq.w  #1, EVENTS.w
        move.l  %d5, %d0
        bsr.s   setframe
        eor.l   #(BUFA ^ BUFB), %d5
        bra.s   loop

| The frame start and end registers of the buffer at d0.
setframe:
        move.l  %d0, %d1
        lea     0x03(%a0), %a2
        bsr.s   setaddress
        add.l   #LEN, %d1
        lea     0x0F(%a0), %a2
| The address in d1 into the register bytes at (a2), 2(a2) and 4(a2).
setaddress:
        swap    %d1
        move.b  %d1, (%a2)
        swap    %d1
        move.w  %d1, %d2
        lsr.w   #8, %d2
        move.b  %d2, 2(%a2)
        move.b  %d1, 4(%a2)
        rts

        .fill   0x200 - (. - base), 1, 0xFF
