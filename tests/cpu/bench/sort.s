| Shell sort of unsigned words with the gaps 1, 4, 13, 40, ... (h = 3h + 1). Self-check: the
| result is in order and its sum is the sum before sorting.
|
| shellsort_check   a0 = array, d0.w = element count (1..32767).
|                   Returns d0.l = sum of the elements, d1.l = 0 when the self-check passed
|                   (bit 0: out of order, bit 1: the sum changed). Other registers are kept.

shellsort_check:
        movem.l %d2-%d7/%a1-%a3,-(%sp)
        move.w  %d0,%d7
        bsr.s   word_sum
        move.l  %d2,%d6
        bsr.s   shellsort
        bsr.s   word_sum
        moveq   #0,%d1
        cmp.l   %d2,%d6
        beq.s   1f
        moveq   #2,%d1
1:      move.l  %a0,%a1
        move.w  %d7,%d3
        subq.w  #2,%d3                  | n - 1 neighbour pairs
        bmi.s   3f
2:      move.w  (%a1)+,%d4
        cmp.w   (%a1),%d4
        dbhi    %d3,2b
        bls.s   3f
        moveq   #1,%d4
        or.l    %d4,%d1
3:      move.l  %d6,%d0
        movem.l (%sp)+,%d2-%d7/%a1-%a3
        rts

| a0 = array, d7.w = count. Returns d2.l = sum; changes d3, d4 and a1.
word_sum:
        moveq   #0,%d2
        moveq   #0,%d4
        move.l  %a0,%a1
        move.w  %d7,%d3
        subq.w  #1,%d3
1:      move.w  (%a1)+,%d4
        add.l   %d4,%d2
        dbra    %d3,1b
        rts

| a0 = array, d7.w = count. Changes d1-d5 and a1-a3.
shellsort:
        moveq   #0,%d2
        move.w  %d7,%d2
        divu.w  #3,%d2                  | the largest gap is the last below n / 3
        moveq   #1,%d1
1:      cmp.w   %d2,%d1
        bcc.s   2f
        mulu.w  #3,%d1
        addq.l  #1,%d1
        bra.s   1b
2:      moveq   #0,%d4                  | each gap: insertion sort of every h-th element
        move.w  %d1,%d4
        add.w   %d4,%d4                 | the gap in bytes
        lea     0(%a0,%d4.w),%a3        | a[i], i = h
        move.w  %d7,%d3
        sub.w   %d1,%d3
        subq.w  #1,%d3
        bmi.s   6f
3:      move.l  %a3,%a1                 | a[j], j = i
        move.w  (%a1),%d5
        move.l  %a1,%a2
        suba.w  %d4,%a2                 | a[j - h]
4:      cmpa.l  %a0,%a2
        bcs.s   5f
        move.w  (%a2),%d2
        cmp.w   %d5,%d2
        bls.s   5f
        move.w  %d2,(%a1)
        move.l  %a2,%a1
        suba.w  %d4,%a2
        bra.s   4b
5:      move.w  %d5,(%a1)
        addq.l  #2,%a3
        dbra    %d3,3b
6:      divu.w  #3,%d1
        swap    %d1
        clr.w   %d1                     | drop the remainder
        swap    %d1
        tst.w   %d1
        bne.s   2b
        rts
