| A test TOS image that sounds: a YM2149 tone on channel A (period 284, about 441 Hz, volume 15)
| and, for an STE, a DMA sound loop of a square wave of 100 samples at 50,066 Hz mono (about
| 501 Hz). Then it waits on STOP. Linked at $FC0000.

        .set    SAMPLE, 0x10000
        .set    PERIODS, 10
        .set    YM_SELECT, 0xFFFF8800
        .set    YM_DATA, 0xFFFF8802
        .set    DMA_CONTROL, 0xFFFF8901
        .set    DMA_START, 0xFFFF8903
        .set    DMA_END, 0xFFFF890F
        .set    DMA_MODE, 0xFFFF8921

        .include "tos_header.inc"

start:
        move.w  #0x2700, %sr
        lea     0x7000.w, %sp
        lea     ym_writes(%pc), %a0
        moveq   #ym_count - 1, %d0
ym:     move.b  (%a0)+, YM_SELECT
        move.b  (%a0)+, YM_DATA
        dbra    %d0, ym

        lea     SAMPLE, %a0
        moveq   #PERIODS - 1, %d1
period: moveq   #49, %d0
high:   move.b  #64, (%a0)+
        dbra    %d0, high
        moveq   #49, %d0
low:    move.b  #-64, (%a0)+
        dbra    %d0, low
        dbra    %d1, period

        move.b  #(SAMPLE >> 16), DMA_START
        move.b  #(SAMPLE >> 8) & 0xFF, DMA_START + 2
        move.b  #SAMPLE & 0xFF, DMA_START + 4
        move.l  #SAMPLE + PERIODS * 100, %d0
        swap    %d0
        move.b  %d0, DMA_END
        swap    %d0
        move.w  %d0, %d1
        lsr.w   #8, %d1
        move.b  %d1, DMA_END + 2
        move.b  %d0, DMA_END + 4
        move.b  #0x83, DMA_MODE         | mono, 50,066 Hz
        move.b  #3, DMA_CONTROL         | play, loop
idle:
        stop    #0x2700
        bra.s   idle

ym_writes:
        .byte   0, 284 & 0xFF
        .byte   1, 284 >> 8
        .byte   7, 0x3E                 | tone A only
        .byte   8, 15
        .set    ym_count, (. - ym_writes) / 2

        .fill   0x200 - (. - base), 1, 0xFF
