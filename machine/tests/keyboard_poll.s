| A TOS image for the keyboard test. It resets the keyboard processor with RESET, sets the
| keyboard ACIA up (master reset, then /64, 8 data bits, 1 stop bit, no interrupts), keeps what
| arrives for about 0.4 s (the power-up answer), sends the reset command $80 $01 and from then
| on keeps every byte received. Everything is polled with interrupts masked.
| Counts are longs at POWERUP and RECEIVED, the bytes follow them.

        .set    ACIACTRL, 0xFC00                | $FFFC00 as an absolute short
        .set    ACIADATA, 0xFC02
        .set    POWERUP, 0x1000
        .set    RECEIVED, 0x1100
        .set    BUFFERBYTES, 0xF0

        .include "tos_header.inc"

start:
        move.w  #0x2700, %sr
        lea     0x7000.w, %sp
        reset
        move.b  #0x03, ACIACTRL.w
        move.b  #0x16, ACIACTRL.w

        clr.l   POWERUP.w
        clr.l   RECEIVED.w
        lea     POWERUP.w, %a0
        move.l  #40000, %d1                     | about 80 cycles a pass
drain:
        bsr.s   take
        subq.l  #1, %d1
        bne.s   drain

        move.b  #0x80, %d0
        bsr.s   send
        moveq   #0x01, %d0
        bsr.s   send
        lea     RECEIVED.w, %a0
keep:
        bsr.s   take
        bra.s   keep

| A received byte, if any, appended to the buffer at (a0): count long, then the bytes.
take:
        btst    #0, ACIACTRL.w
        beq.s   1f
        move.l  (%a0), %d2
        cmp.l   #BUFFERBYTES, %d2
        bhs.s   1f
        move.b  ACIADATA.w, 4(%a0,%d2.l)
        addq.l  #1, (%a0)
1:      rts

| d0 sent once the transmit register is empty.
send:
        btst    #1, ACIACTRL.w
        beq.s   send
        move.b  %d0, ACIADATA.w
        rts

        .fill   0x100 - (. - base), 1, 0xFF
