| A test TOS image for STE screen splits: screen at $10000, 50 Hz, the words of $20000-$4FFFF
| each holding half their address (low 16 bits). The test lays out the plan at $F00 after the
| reset: the VBL entry (long counter, byte line offset, byte scroll, byte Timer B lines, byte
| resolution), then one 12-byte entry per split (long counter, byte line offset, byte scroll,
| byte Timer B lines to the next split, byte NOPs, byte mode: 0 in the border, 1 in mid-line;
| the last entry's lines are 0: no more splits). Each frame the VBL writes its counter, line
| offset, scroll and resolution and starts Timer B on display-line ends. At each Timer B
| interrupt the program waits for a line's end as STE programs do: it polls $FF8209 until the
| value changes, then until two reads in a row agree (the fetch has ended). In the border (mode
| 0) it waits the entry's NOPs, writes the counter with MOVEP.L to $FF8203-$FF8209, reads it
| back, then writes $FF820F and $FF8265. In mid-line (mode 1) it waits into the next line's
| fetch, writes the counter there, polls to that line's fetch end, reads the counter back and
| writes $FF820F and $FF8265. The counters read back go to $1000 on, one long each, in split
| order. $600D at $EFE once the data is laid out and the interrupts run; $EFC counts frames.
| Linked at $FC0000.
        .set    PLAN, 0xF00
        .set    READBACK, 0x1000
        .set    FRAMES, 0xEFC
        .set    DONE, 0xEFE
        .set    NEXT, 0xEF8             | the next split's entry
        .set    RESULT, 0xEF4           | where the next counter read back goes

        .include "tos_header.inc"
        .include "low_res_screen.inc"
        .include "timer_b_lines.inc"

start:
        low_res_screen ste=1

        lea     0x20000, %a0            | the words: half their address
        move.l  #0x00000001, %d0
        move.w  #(0x30000 / 4) - 1, %d7
1:      move.l  %d0, (%a0)+
        addq.w  #2, %d0
        swap    %d0
        addq.w  #2, %d0
        swap    %d0
        dbra    %d7, 1b

        timer_b_lines
        clr.w   FRAMES.w
        move.w  #0x2300, %sr
        move.w  #0x600D, DONE.w
idle:   bra.s   idle

vbl:    movem.l %d0/%a0-%a1, -(%sp)
        clr.b   TBCR.w
        lea     PLAN.w, %a1
        lea     0xFFFF8203.w, %a0
        move.l  (%a1)+, %d0
        movep.l %d0, 0(%a0)
        move.b  (%a1)+, 0xFFFF820F.w
        move.b  (%a1)+, 0xFFFF8265.w
        move.b  (%a1)+, TBDR.w
        move.b  (%a1)+, 0xFFFF8260.w
        move.b  #8, TBCR.w              | event count: display-line ends
        move.l  %a1, NEXT.w
        move.l  #READBACK, RESULT.w
        addq.w  #1, FRAMES.w
        movem.l (%sp)+, %d0/%a0-%a1
        rte

timerb: movem.l %d0-%d5/%a0-%a5, -(%sp)
        move.l  NEXT.w, %a1
        clr.b   TBCR.w                  | the next split's line counted from here
        move.b  6(%a1), TBDR.w
        beq.s   2f
        move.b  #8, TBCR.w
2:      move.l  (%a1), %d0              | everything at hand before the line's end
        move.b  4(%a1), %d4
        move.b  5(%a1), %d5
        lea     midline(%pc), %a5      | where to go at the line's end
        tst.b   8(%a1)
        bne.s   3f
        moveq   #0, %d3                 | in the border: after the NOPs
        move.b  7(%a1), %d3
        add.w   %d3, %d3
        lea     nopsend(%pc), %a5
        suba.w  %d3, %a5
3:      lea     0xFFFF8203.w, %a0
        lea     0xFFFF8209.w, %a2
        lea     0xFFFF820F.w, %a3
        lea     0xFFFF8265.w, %a4
        move.l  RESULT.w, %a1
        move.b  (%a2), %d1
4:      cmp.b   (%a2), %d1              | until the counter moves
        beq.s   4b
5:      move.b  (%a2), %d1              | until two reads agree: the fetch has ended
        cmp.b   (%a2), %d1
        bne.s   5b
        jmp     (%a5)
        .rept   15
        nop
        .endr
nopsend:
        movep.l %d0, 0(%a0)
        movep.l 0(%a0), %d1
        move.b  %d4, (%a3)
        move.b  %d5, (%a4)
        bra.s   done

midline:
        move.w  #20, %d2                | into the next line's fetch
6:      dbra    %d2, 6b
        movep.l %d0, 0(%a0)
7:      move.b  (%a2), %d2              | until that line's fetch has ended
        cmp.b   (%a2), %d2
        bne.s   7b
        movep.l 0(%a0), %d1
        move.b  %d4, (%a3)
        move.b  %d5, (%a4)

done:   and.l   #0xFFFFFF, %d1
        move.l  %d1, (%a1)+
        move.l  %a1, RESULT.w
        add.l   #12, NEXT.w
        movem.l (%sp)+, %d0-%d5/%a0-%a5
        rte

palette:
        .word   0x000, 0x700, 0x070, 0x007, 0x770, 0x707, 0x077, 0x777
        .word   0x300, 0x030, 0x003, 0x330, 0x303, 0x742, 0x274, 0x444

        .fill   0x200 - (. - base), 1, 0xFF
