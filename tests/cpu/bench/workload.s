| Mixed workload for cpu_bench and its test: every pass makes a few thousand pseudo-random
| words, takes their CRC-32, sorts them and searches a text for a few patterns. Each routine
| checks itself; the results go to a fixed block at $400 (below), then after the last pass
| the program executes STOP. Position-independent code; load it at an even address from
| $1000 to $7000 (the work areas start at $8000) and enter at its first word.
|
|   cpu_bench workload.bin --load 0x1000 --entry 0x1000 --cycles 1000000000
|
| A pass is about 7.6 million cycles (under a second of the machine); 100 passes run.
|
| The pass count is the long at offset 4 of the image. Any exception stores the stacked PC
| at RES_FAULT_PC, sets RES_FAULT and stops.

        .equ    WORDS, 3000                     | words sorted per pass
        .equ    SEED, 0x2B1D
        .equ    MAX_POSITIONS, 14               | positions recorded per pattern

        .equ    CRC_TABLE, 0x8000               | work areas
        .equ    SKIP_TABLE, 0x8400
        .equ    BUFFER, 0x10000                 | the words, 4 bytes more for the CRC check

        .equ    RESULTS, 0x400                  | $400-$4FF, cleared at the start (longs)
        .equ    RES_PASSES, 0x400               | passes completed
        .equ    RES_FAULT, 0x404                | 1 after an exception
        .equ    RES_FAULT_PC, 0x408             | the long at 2(sp) of its frame
        .equ    RES_CRC, 0x40C                  | CRC-32 of the unsorted words, big-endian
        .equ    RES_CRC_CHECK, 0x410            | self-check words, ORed over the passes
        .equ    RES_SORT_SUM, 0x414
        .equ    RES_SORT_CHECK, 0x418
        .equ    RES_SEARCH_CHECK, 0x41C
        .equ    RES_TEXT, 0x420                 | address of the text searched
        .equ    RES_TEXT_LENGTH, 0x424
        .equ    RES_PATTERN_COUNT, 0x428
        .equ    RES_PATTERNS, 0x430             | 32 bytes a pattern: match count (long),
                                                | then the first positions (words)

        .text
        .globl  start
start:
        bra.w   main
passes:
        .long   100

main:
        lea     fault(%pc),%a0
        lea     8.w,%a1
        move.w  #253,%d0                        | vectors 2-255
1:      move.l  %a0,(%a1)+
        dbra    %d0,1b
        lea     RESULTS.w,%a1
        moveq   #63,%d0
2:      clr.l   (%a1)+
        dbra    %d0,2b
        lea     text(%pc),%a0
        move.l  %a0,RES_TEXT.w
        move.l  #text_end-text,RES_TEXT_LENGTH.w
        move.l  passes(%pc),%d7
        beq.s   done

pass:
        bsr.s   make_words
        lea     BUFFER,%a0
        move.l  #WORDS*2,%d0
        lea     CRC_TABLE,%a1
        bsr     crc32_check
        move.l  %d0,RES_CRC.w
        or.l    %d1,RES_CRC_CHECK.w

        move.w  #WORDS,%d0
        bsr     shellsort_check
        move.l  %d0,RES_SORT_SUM.w
        or.l    %d1,RES_SORT_CHECK.w

        bsr.s   search_all
        addq.l  #1,RES_PASSES.w
        subq.l  #1,%d7
        bne.s   pass
done:
        stop    #0x2700
        bra.s   done

fault:
        move.l  2(%sp),RES_FAULT_PC.w
        move.l  #1,RES_FAULT.w
        bra.s   done

| WORDS words from a 16-bit linear congruential generator: x = x * 25173 + 13849.
make_words:
        lea     BUFFER,%a0
        move.w  #WORDS-1,%d1
        move.w  #SEED,%d0
1:      mulu.w  #25173,%d0
        add.w   #13849,%d0
        move.w  %d0,(%a0)+
        dbra    %d1,1b
        rts

| Every pattern of the list over the text; changes d0-d2, d6 and a0-a4.
search_all:
        lea     patterns(%pc),%a4
        lea     RES_PATTERNS+4.w,%a2
        lea     SKIP_TABLE,%a3
        moveq   #0,%d6
1:      moveq   #0,%d1
        move.b  (%a4)+,%d1
        beq.s   2f
        move.l  %a4,%a1
        adda.w  %d1,%a4
        lea     text(%pc),%a0
        move.l  #text_end-text,%d0
        moveq   #MAX_POSITIONS,%d2
        bsr     strsearch_check
        move.l  %d0,-4(%a2)
        or.l    %d1,RES_SEARCH_CHECK.w
        lea     32(%a2),%a2
        addq.l  #1,%d6
        bra.s   1b
2:      move.l  %d6,RES_PATTERN_COUNT.w
        rts

        .include "crc32.s"
        .include "sort.s"
        .include "strsearch.s"

| Length-prefixed patterns, 0 ends the list: several matches, one byte, overlapping
| matches, one near the end, none.
patterns:
        .byte   4
        .ascii  "the "
        .byte   5
        .ascii  "cycle"
        .byte   1
        .ascii  "e"
        .byte   2
        .ascii  "ss"
        .byte   5
        .ascii  "sssss"
        .byte   7
        .ascii  "(end)\n."
        .byte   9
        .ascii  "blitterzq"
        .byte   0
        .even

text:
        .rept   3
        .ascii  "The processor fetches each instruction one word at a time, and every bus cycle "
        .ascii  "takes four clock cycles unless the shifter holds the bus. Programs that count "
        .ascii  "cycles to change the border colour at the right moment depend on the exact "
        .ascii  "timing of the slowest instructions, such as the divide and the multiply, and "
        .ascii  "on the order in which the processor reads and writes the words of a long. "
        .ascii  "A sorted table of sprites, the checksum of a sector and the search for a "
        .ascii  "name in a directory of the floppy disk are the kind of work the machine does "
        .ascii  "all day.\n"
        .endr
        .ascii  "sssssssss ssssss (end)\n."
text_end:
        .even
