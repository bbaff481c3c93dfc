| Boyer-Moore-Horspool search of a text for a pattern. Self-check: a naive search counts the
| same matches, and every recorded position holds the pattern.
|
| strsearch_check   a0 = text, d0.l = text length, a1 = pattern, d1.w = pattern length
|                   (1..255), a2 = where the first positions go (words, offsets into the
|                   text, below 64 KB), d2.w = how many positions to record at most,
|                   a3 = 256-byte work area for the skip table.
|                   Returns d0.l = match count, d1.l = 0 when the self-check passed
|                   (bit 0: the counts differ, bit 1: a recorded position does not hold
|                   the pattern). Other registers are kept.

strsearch_check:
        movem.l %d2-%d7/%a0-%a6,-(%sp)
        bsr.s   horspool
        move.l  %d3,-(%sp)
        bsr     naive_count
        move.l  (%sp)+,%d3
        moveq   #0,%d5
        cmp.l   %d3,%d4
        beq.s   1f
        moveq   #1,%d5
1:      lsr.w   #1,%d7                  | recorded positions
        bra.s   4f
2:      moveq   #0,%d6
        move.w  (%a2)+,%d6
        lea     0(%a0,%d6.l),%a4
        move.l  %a1,%a5
        move.w  %d1,%d4
        subq.w  #1,%d4
3:      cmpm.b  (%a5)+,(%a4)+
        dbne    %d4,3b
        beq.s   4f
        moveq   #2,%d4
        or.l    %d4,%d5
4:      dbra    %d7,2b
        move.l  %d3,%d0
        move.l  %d5,%d1
        movem.l (%sp)+,%d2-%d7/%a0-%a6
        rts

| Returns d3.l = matches, d7.w = bytes of positions recorded; changes d4-d6 and a4-a6.
horspool:
        moveq   #0,%d3                  | every byte skips the whole pattern ...
        move.b  %d1,%d3
        move.w  %d3,%d4
        lsl.w   #8,%d4
        or.w    %d4,%d3
        move.w  %d3,%d4
        swap    %d3
        or.w    %d4,%d3
        move.l  %a3,%a4
        moveq   #63,%d4
1:      move.l  %d3,(%a4)+
        dbra    %d4,1b
        move.l  %a1,%a4                 | ... but the pattern's bytes before its last
        move.w  %d1,%d4
        subq.w  #1,%d4
        beq.s   3f
        moveq   #0,%d3
2:      move.b  (%a4)+,%d3
        move.b  %d4,0(%a3,%d3.w)
        subq.w  #1,%d4
        bne.s   2b
3:      moveq   #0,%d3
        moveq   #0,%d7
        moveq   #0,%d5
        move.w  %d1,%d5
        move.l  %d0,%d6
        sub.l   %d5,%d6
        bmi.s   8f
        add.l   %a0,%d6                 | the last start
        move.l  %a0,%a4
4:      cmpa.l  %d6,%a4
        bhi.s   8f
        lea     0(%a4,%d1.w),%a5        | compare from the end
        lea     0(%a1,%d1.w),%a6
        move.w  %d1,%d4
        subq.w  #1,%d4
5:      move.b  -(%a5),%d5
        cmp.b   -(%a6),%d5
        dbne    %d4,5b
        bne.s   7f
        cmp.w   %d2,%d3
        bcc.s   6f
        move.l  %a4,%d5
        sub.l   %a0,%d5
        move.w  %d5,0(%a2,%d7.w)
        addq.w  #2,%d7
6:      addq.l  #1,%d3
7:      moveq   #0,%d5
        move.b  -1(%a4,%d1.w),%d5
        move.b  0(%a3,%d5.w),%d5
        adda.w  %d5,%a4
        bra.s   4b
8:      rts

| Returns d4.l = matches; changes d3, d5, d6 and a4-a6.
naive_count:
        moveq   #0,%d4
        moveq   #0,%d5
        move.w  %d1,%d5
        move.l  %d0,%d6
        sub.l   %d5,%d6                 | starts - 1
        bmi.s   4f
        move.l  %a0,%a4
1:      move.l  %a4,%a5
        move.l  %a1,%a6
        move.w  %d1,%d3
        subq.w  #1,%d3
2:      cmpm.b  (%a6)+,(%a5)+
        dbne    %d3,2b
        bne.s   3f
        addq.l  #1,%d4
3:      addq.l  #1,%a4
        subq.l  #1,%d6
        bcc.s   1b
4:      rts
