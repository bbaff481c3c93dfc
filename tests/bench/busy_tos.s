| The busy machine of the benchmark (an STE TOS image): the background colour changes on every
| display line through Timer B counting line ends, the VBL starts a blitter copy of 4,000 words
| into the screen, the YM2149 plays a tone with noise on channel A and the DMA sound loops a
| 64 KB sample frame, while the CPU fills memory in its main loop.
| Linked at $FC0000.

        .set    SCREEN, 0x10000
        .set    SAMPLES, 0x30000
        .set    SAMPLES_END, 0x40000
        .set    BLIT_SOURCE, 0x50000
        .set    TIMERB_VEC, 0x120       | MFP vector base $40, channel 8
        .set    VBL_VEC, 0x70
        .set    MFP, 0xFFFA00
        .set    BLITTER, 0xFF8A00

        .include "tos_header.inc"

start:
        move.w  #0x2700, %sr
        lea     0x8000, %sp
        move.b  #SCREEN >> 16, 0xFF8201 | screen at SCREEN, low resolution
        move.b  #(SCREEN >> 8) & 0xFF, 0xFF8203
        clr.b   0xFF8260
        lea     0xFF8240, %a0           | a grey ramp in the palette
        moveq   #15, %d0
palette:
        move.w  %d0, %d1
        mulu    #0x111, %d1
        move.w  %d1, (%a0)+
        dbra    %d0, palette

        lea     SAMPLES, %a0            | a saw wave for the DMA sound
        moveq   #0, %d0
samples:
        move.b  %d0, (%a0)+
        addq.b  #3, %d0
        cmp.l   #SAMPLES_END, %a0
        blt.s   samples

        lea     0xFF8800, %a0           | YM: channel A tone and noise, full volume
        move.b  #0, (%a0)
        move.b  #0x40, 2(%a0)
        move.b  #1, (%a0)
        move.b  #0x01, 2(%a0)
        move.b  #6, (%a0)
        move.b  #0x10, 2(%a0)
        move.b  #7, (%a0)
        move.b  #0x36, 2(%a0)
        move.b  #8, (%a0)
        move.b  #15, 2(%a0)

        lea     0xFF8900, %a0           | DMA sound: the frame, stereo 25 kHz, looping
        move.b  #SAMPLES >> 16, 3(%a0)
        move.b  #(SAMPLES >> 8) & 0xFF, 5(%a0)
        move.b  #SAMPLES & 0xFF, 7(%a0)
        move.b  #SAMPLES_END >> 16, 0x0F(%a0)
        move.b  #(SAMPLES_END >> 8) & 0xFF, 0x11(%a0)
        move.b  #SAMPLES_END & 0xFF, 0x13(%a0)
        move.b  #2, 0x21(%a0)
        move.b  #3, 1(%a0)

        lea     BLITTER, %a1            | the copy the VBL starts: 40 lines of 100 words
        move.w  #2, 0x20(%a1)
        move.w  #2, 0x22(%a1)
        move.w  #0xFFFF, 0x28(%a1)
        move.w  #0xFFFF, 0x2A(%a1)
        move.w  #0xFFFF, 0x2C(%a1)
        move.w  #2, 0x2E(%a1)
        move.w  #2, 0x30(%a1)
        move.w  #0x0203, 0x3A(%a1)

        lea     timerb(%pc), %a0
        move.l  %a0, TIMERB_VEC.w
        lea     vbl(%pc), %a0
        move.l  %a0, VBL_VEC.w
        lea     MFP, %a0
        move.b  #0x40, 0x17(%a0)        | vector base $40, automatic end of interrupt
        clr.b   0x1B(%a0)
        move.b  #1, 0x21(%a0)           | Timer B: one line end per interrupt
        move.b  #8, 0x1B(%a0)           | event count
        bset    #0, 0x07(%a0)
        bset    #0, 0x13(%a0)
        move.w  #0x2300, %sr

        lea     BLIT_SOURCE, %a2        | the main loop fills memory
        moveq   #0, %d2
work:
        move.w  #999, %d0
fill:
        move.l  %d2, (%a2)+
        addq.l  #1, %d2
        dbra    %d0, fill
        lea     BLIT_SOURCE, %a2
        bra.s   work

timerb:
        add.w   #0x123, 0xFF8240
        rte

vbl:
        move.l  %a1, -(%sp)
        clr.w   0xFF8240
        lea     BLITTER, %a1
        move.l  #BLIT_SOURCE, 0x24(%a1)
        move.l  #SCREEN, 0x32(%a1)
        move.w  #100, 0x36(%a1)
        move.w  #40, 0x38(%a1)
        move.b  #0x80, 0x3C(%a1)        | the copy runs inside this write
        move.l  (%sp)+, %a1
        rte

        .fill   0x400 - (. - base), 1, 0xFF
