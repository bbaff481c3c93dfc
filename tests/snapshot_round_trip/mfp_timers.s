| A tiny TOS image that keeps three MFP timers interrupting: Timer A in delay mode (/10, data
| 123), Timer C (/50, data 77) and Timer D (/16, data 9), vector base $40, automatic end of
| interrupt. Each handler counts its interrupts (longs at COUNTS: A, C, D); every 16th Timer C
| interrupt switches Timer A between /10 and /64 and gives it a new data value and copies the
| memory configuration ($FF8001, set to $0A at the start) to MMU. The main loop keeps copying
| Timer A's and Timer C's data registers into a ring at SAMPLES.
| Linked at $FC0000.

        .set    MFP, 0xFFFA00
        .set    COUNTS, 0x1000
        .set    MMU, 0x100C
        .set    SAMPLES, 0x2000
        .set    SAMPLES_END, 0x6000
        .set    TIMERA_VEC, 0x134       | vector base $40, channel 13
        .set    TIMERC_VEC, 0x114       | channel 5
        .set    TIMERD_VEC, 0x110       | channel 4

        .include "tos_header.inc"

start:
        move.w  #0x2700, %sr
        lea     0x7000.w, %sp
        clr.l   COUNTS.w
        clr.l   COUNTS + 4.w
        clr.l   COUNTS + 8.w
        move.b  #0x0A, 0xFF8001
        lea     timera(%pc), %a0
        move.l  %a0, TIMERA_VEC.w
        lea     timerc(%pc), %a0
        move.l  %a0, TIMERC_VEC.w
        lea     timerd(%pc), %a0
        move.l  %a0, TIMERD_VEC.w
        lea     MFP, %a1
        move.b  #0x40, 0x17(%a1)        | vector base $40, automatic end of interrupt
        clr.b   0x19(%a1)               | timers stopped
        clr.b   0x1D(%a1)
        move.b  #123, 0x1F(%a1)
        move.b  #77, 0x23(%a1)
        move.b  #9, 0x25(%a1)
        move.b  #0x20, 0x07(%a1)        | Timer A enabled and unmasked
        move.b  #0x20, 0x13(%a1)
        move.b  #0x30, 0x09(%a1)        | Timers C and D enabled and unmasked
        move.b  #0x30, 0x15(%a1)
        move.b  #2, 0x19(%a1)           | Timer A: delay, /10
        move.b  #0x43, 0x1D(%a1)        | Timer C /50, Timer D /16
        move.w  #0x2300, %sr

ring:
        lea     SAMPLES.w, %a2
copy:
        move.b  0x1F(%a1), (%a2)+
        move.b  0x23(%a1), (%a2)+
        cmpa.w  #SAMPLES_END, %a2
        blt.s   copy
        bra.s   ring

timera:
        addq.l  #1, COUNTS.w
        rte

timerc:
        addq.l  #1, COUNTS + 4.w
        move.l  %d0, -(%sp)
        move.l  COUNTS + 4.w, %d0
        andi.w  #15, %d0
        bne.s   1f
        eori.b  #7, 0x19(%a1)           | /10 (2) and /64 (5) in turn
        addq.b  #7, 0x1F(%a1)
        move.b  0xFF8001, MMU.w
1:      move.l  (%sp)+, %d0
        rte

timerd:
        addq.l  #1, COUNTS + 8.w
        rte

        .fill   0x200 - (. - base), 1, 0xFF
