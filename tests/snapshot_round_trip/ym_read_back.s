| A tiny TOS image that keeps the YM2149 sounding and reads its registers back: channel A plays a
| tone, channel B a tone under a repeating envelope of about 26 frames, channel C noise. The VBL
| adds 1 to register 0 as it reads it back (a read-modify-write, as programs do with the mixer),
| and restarts the envelope every 32nd frame; the main loop, every 2,000 cycles or so, adds 3 to
| register 2 read back and flips channel C's noise in the mixer read back, and keeps what it read
| in a ring at SAMPLES, so that a register read back wrongly shows in RAM too.
| Linked at $FC0000.

        .set    YM, 0xFF8800
        .set    VBL_VEC, 0x70
        .set    FRAMES, 0x1000
        .set    SAMPLES, 0x2000
        .set    SAMPLES_END, 0x4000

        .include "tos_header.inc"

start:
        move.w  #0x2700, %sr
        lea     0x7000.w, %sp
        clr.l   FRAMES.w
        lea     YM, %a0
        lea     setup(%pc), %a1
        moveq   #13, %d0                | registers 0-13
1:      move.b  (%a1)+, (%a0)
        move.b  (%a1)+, 2(%a0)
        dbra    %d0, 1b
        lea     vbl(%pc), %a1
        move.l  %a1, VBL_VEC.w
        move.w  #0x2300, %sr

ring:
        lea     SAMPLES.w, %a2
loop:
        move.w  #160, %d1
2:      dbra    %d1, 2b
        move.w  #0x2700, %sr            | no VBL between a select and its data
        move.b  #2, (%a0)               | register 2 read back, plus 3
        move.b  (%a0), %d0
        addq.b  #3, %d0
        move.b  %d0, 2(%a0)
        move.b  %d0, (%a2)+
        move.b  #7, (%a0)               | the mixer read back, channel C's noise flipped
        move.b  (%a0), %d0
        eori.b  #0x20, %d0
        move.b  %d0, 2(%a0)
        move.b  %d0, (%a2)+
        move.w  #0x2300, %sr
        cmpa.w  #SAMPLES_END, %a2
        blt.s   loop
        bra.s   ring

vbl:
        movem.l %d0/%a0, -(%sp)
        lea     YM, %a0
        addq.l  #1, FRAMES.w
        move.b  #0, (%a0)               | register 0 read back, plus 1
        move.b  (%a0), %d0
        addq.b  #1, %d0
        move.b  %d0, 2(%a0)
        move.l  FRAMES.w, %d0
        andi.w  #31, %d0
        bne.s   1f
        move.b  #13, (%a0)              | the envelope restarted
        move.b  #0x0E, 2(%a0)
1:      movem.l (%sp)+, %d0/%a0
        rte

| Register, value: A's tone period $180, B's $0C0, C silent but for noise of period 8; the mixer
| tones A and B, noise C (ports out); A at 12, B under the envelope, C at 10; the envelope's
| period $0800, shape $0E (a triangle, repeating).
setup:
        .byte   0, 0x80, 1, 0x01, 2, 0xC0, 3, 0x00, 4, 0x00, 5, 0x00, 6, 0x08
        .byte   7, 0xDC, 8, 0x0C, 9, 0x10, 10, 0x0A, 11, 0x00, 12, 0x08, 13, 0x0E

        .fill   0x200 - (. - base), 1, 0xFF
