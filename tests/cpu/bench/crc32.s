| CRC-32 as zip and Ethernet use it (reflected polynomial $EDB88320, start and final XOR all
| ones), table driven. Self-check: the CRC over the data followed by its own CRC, low byte
| first, is the fixed residue $2144DF1C.
|
| crc32_check   a0 = data, d0.l = length in bytes (the 4 bytes after the data are
|               overwritten), a1 = 1 KB work area for the table.
|               Returns d0.l = CRC-32 of the data, d1.l = 0 when the self-check passed.
|               Other registers are kept.

        .equ    CRC32_RESIDUE, 0x2144DF1C

crc32_check:
        movem.l %d2-%d5/%a0/%a2,-(%sp)
        move.l  %a0,%a2
        move.l  %d0,%d4
        bsr.s   crc32_table
        move.l  %a2,%a0
        move.l  %d4,%d0
        bsr.s   crc32_update
        move.l  %d1,%d5
        move.l  %a2,%a0                 | append the CRC, low byte first
        adda.l  %d4,%a0
        moveq   #3,%d2
1:      move.b  %d1,(%a0)+
        lsr.l   #8,%d1
        dbra    %d2,1b
        move.l  %a2,%a0
        move.l  %d4,%d0
        addq.l  #4,%d0
        bsr.s   crc32_update
        sub.l   #CRC32_RESIDUE,%d1
        move.l  %d5,%d0
        movem.l (%sp)+,%d2-%d5/%a0/%a2
        rts

| a1 = table. Changes d0-d3 and a0.
crc32_table:
        move.l  %a1,%a0
        move.l  #0xEDB88320,%d2
        moveq   #0,%d0
2:      move.l  %d0,%d1
        moveq   #7,%d3
3:      lsr.l   #1,%d1
        bcc.s   4f
        eor.l   %d2,%d1
4:      dbra    %d3,3b
        move.l  %d1,(%a0)+
        addq.b  #1,%d0
        bne.s   2b
        rts

| a0 = data, d0.l = length, a1 = table. Returns d1.l = CRC; changes d0, d2, d3 and a0.
crc32_update:
        moveq   #-1,%d1
        move.w  #0xFF,%d3
        bra.s   6f
5:      move.b  (%a0)+,%d2
        eor.b   %d1,%d2
        and.w   %d3,%d2
        add.w   %d2,%d2
        add.w   %d2,%d2
        lsr.l   #8,%d1
        move.l  0(%a1,%d2.w),%d2
        eor.l   %d2,%d1
6:      subq.l  #1,%d0
        bcc.s   5b
        not.l   %d1
        rts
