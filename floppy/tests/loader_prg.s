| AUTO\LOADER.PRG of the loader test: drives the floppy controller as a game's loader does, with
| interrupts masked and the floppy lock set, each command written and its end polled on GPIP bit 5
| with a time-out of its own: a restore, three Read Address commands into one DMA transfer, then
| a Read Track of track 0 into another, ended by a forced interrupt ($D0) when it times out. Then
| it writes A:\LOADER.TXT through GEMDOS and waits for ever.
| Its findings, in the user vectors from $200 (TOS does not use them): the mark at $200 ("CMDS"
| once the commands are done, then "DONE" once the file is written, "FAIL" when it is not); for
| command i (0-4) the status at $210 + 2i (-1 when it timed out), the poll loops left at
| $220 + 4i, the DMA address after it at $240 + 4i, the sector register after it at $254 + 2i;
| the two DMA buffers' addresses at $260 and $264 (filled with $55 before the commands); the
| write's result at $270 (0, or negative when it failed).

        .set    FDCACCESS, 0xFF8604
        .set    DMAMODE, 0xFF8606
        .set    DMAHIGH, 0xFF8609
        .set    DMAMID, 0xFF860B
        .set    DMALOW, 0xFF860D
        .set    GPIP, 0xFFFA01
        .set    YMSELECT, 0xFF8800
        .set    YMDATA, 0xFF8802
        .set    FLOCK, 0x43E
        .set    MARK, 0x200
        .set    STATUSES, 0x210
        .set    LOOPS, 0x220
        .set    ADDRESSES, 0x240
        .set    SECTORREGS, 0x254
        .set    BUFFERS, 0x260
        .set    WRITTEN, 0x270
        .set    POLLS, 500000                   | about 3 s of polling at 8 MHz
        .set    ADDRESSBYTES, 512
        .set    TRACKSECTORS, 14                | 7,168 bytes: more than a track holds
        .set    TRACKBYTES, TRACKSECTORS * 512

        .include "prg.inc"

        .text
header:
        prg_header

text:
        clr.l   -(%sp)                          | Super(0): supervisor to the end
        move.w  #0x20, -(%sp)
        trap    #1
        addq.l  #6, %sp

        lea     buffers(%pc), %a3               | the DMA buffers after the program, word aligned
        move.l  %a3, %d0
        addq.l  #1, %d0
        and.b   #0xFE, %d0
        move.l  %d0, %a3
        move.l  %a3, BUFFERS.w
        lea     ADDRESSBYTES(%a3), %a4
        move.l  %a4, BUFFERS + 4.w
        move.l  %a3, %a0
        move.w  #(ADDRESSBYTES + TRACKBYTES) / 4 - 1, %d0
fill:
        move.l  #0x55555555, (%a0)+
        dbra    %d0, fill

        move.w  %sr, -(%sp)
        move.w  #0x2700, %sr
        st      FLOCK.w
        move.b  #14, YMSELECT                   | port A: side 0 (bit 0 high), drive A (bit 1 low)
        move.b  YMSELECT, %d0
        and.b   #0xF8, %d0
        or.b    #0x05, %d0
        move.b  %d0, YMDATA

        moveq   #0, %d6                         | restore, 3 ms steps
        move.w  #0x03, %d0
        bsr     command
        moveq   #1, %d6
        move.l  %a3, %d1                        | three Read Address commands, one transfer
        moveq   #1, %d2
        bsr     setdma
        moveq   #2, %d5
addresses:
        move.w  #0xC0, %d0
        bsr     command
        addq.w  #1, %d6
        dbra    %d5, addresses

        move.l  %a4, %d1                        | Read Track of track 0
        moveq   #TRACKSECTORS, %d2
        bsr     setdma
        move.w  #0xE0, %d0
        bsr     command
        tst.w   %d0
        bpl.s   commands_done
        move.w  #0x80, DMAMODE                  | timed out: a forced interrupt ends it
        move.w  #0xD0, FDCACCESS
        moveq   #100, %d0                       | the chip takes a moment to take it
settle:
        dbra    %d0, settle
commands_done:
        sf      FLOCK.w
        move.w  (%sp)+, %sr
        move.l  #0x434D4453, MARK.w             | "CMDS"

        write_line
        move.l  %d0, WRITTEN.w
        move.l  #0x444F4E45, %d6                | "DONE"
        tst.l   %d0
        beq.s   marked
        move.l  #0x4641494C, %d6                | "FAIL"
marked:
        move.l  %d6, MARK.w
idle:
        move.w  #37, -(%sp)                     | Vsync, for ever
        trap    #14
        addq.l  #2, %sp
        bra.s   idle

| The DMA address D1, its FIFO cleared, reading, D2 sectors counted.
setdma:
        move.b  %d1, DMALOW
        lsr.l   #8, %d1
        move.b  %d1, DMAMID
        lsr.l   #8, %d1
        move.b  %d1, DMAHIGH
        move.w  #0x190, DMAMODE                 | a turn of the direction clears the FIFO
        move.w  #0x090, DMAMODE
        move.w  %d2, FDCACCESS
        rts

| Command D0 as number D6 of the findings: written, its end polled on GPIP bit 5; D0 ends as its
| status, or -1 when it did not end in time.
command:
        move.w  #0x80, DMAMODE
        move.w  %d0, FDCACCESS
        move.l  #POLLS, %d2
poll:
        btst    #5, GPIP
        beq.s   ended
        subq.l  #1, %d2
        bne.s   poll
        moveq   #-1, %d0
        bra.s   found
ended:
        move.w  FDCACCESS, %d0
        and.w   #0xFF, %d0
found:
        move.w  %d6, %d1
        add.w   %d1, %d1
        lea     STATUSES.w, %a0
        move.w  %d0, (%a0, %d1.w)
        lea     SECTORREGS.w, %a0
        move.w  #0x84, DMAMODE
        move.w  FDCACCESS, (%a0, %d1.w)
        and.w   #0xFF, (%a0, %d1.w)
        add.w   %d1, %d1
        lea     LOOPS.w, %a0
        move.l  %d2, (%a0, %d1.w)
        lea     ADDRESSES.w, %a0
        moveq   #0, %d3
        move.b  DMAHIGH, %d3
        lsl.l   #8, %d3
        move.b  DMAMID, %d3
        lsl.l   #8, %d3
        move.b  DMALOW, %d3
        move.l  %d3, (%a0, %d1.w)
        move.w  #0x80, DMAMODE
        rts

        prg_routines

written:     .asciz  "LOADER.PRG: A:\\LOADER.TXT written\r\n"
not_written: .asciz  "LOADER.PRG: A:\\LOADER.TXT not written\r\n"
name:        .asciz  "A:\\LOADER.TXT"
line:        .ascii  "A FILE WRITTEN AFTER THE TRACK COMMANDS\r\n"
line_end:
        .even
text_end:
        .long   0                               | no relocation
buffers:
