| A TOS image for the whole-machine floppy test. With drive A and side 0 selected through the
| YM2149's port A it restores the head, reads the boot sector by DMA and checks its geometry,
| seeks to track 2, reads sectors 3 and 4 there in one multi-sector command, and writes sector 5
| from a pattern in RAM. Each command is waited for on the FDC interrupt line (MFP GPIP bit 5),
| as TOS does. RESULT (long) ends as 1, or $100 + the number of the step that failed; STATUS
| holds the status of each command in turn. When the long `longblit` ($FC03FC) is not 0 (a test
| or the benchmark writes it into a copy of the image), it then starts the largest blit there is
| over memory, whatever the result: an STE runs it; an ST, which has no blitter, takes a bus
| error at the first register, and BUSERROR (long) ends as 1.
| Linked at $FC0000.

        .set    FDCACCESS, 0xFF8604
        .set    DMAMODE, 0xFF8606
        .set    DMAHIGH, 0xFF8609
        .set    DMAMID, 0xFF860B
        .set    DMALOW, 0xFF860D
        .set    GPIP, 0xFFFA01
        .set    YMSELECT, 0xFF8800
        .set    YMDATA, 0xFF8802
        .set    RESULT, 0x1000
        .set    BUSERROR, 0x1008
        .set    STATUS, 0x1010
        .set    BOOT, 0x8000
        .set    SECTORS, 0x10000
        .set    PATTERN, 0x20000

        .include "tos_header.inc"

start:
        move.w  #0x2700, %sr
        lea     0x7000.w, %sp
        clr.l   RESULT.w
        clr.l   BUSERROR.w
        lea     STATUS.w, %a5
        move.b  #14, YMSELECT           | port A: side 0 (bit 0 high), drive A (bit 1 low)
        move.b  #0x05, YMDATA

        moveq   #1, %d7                 | restore, 3 ms steps
        move.w  #0x80, DMAMODE
        move.w  #0x03, FDCACCESS
        bsr     wait
        cmp.b   #0xA4, %d0
        bne     fail

        moveq   #2, %d7                 | the boot sector: track 0, sector 1
        move.l  #BOOT, %d0
        bsr     setdma
        move.w  #1, %d0
        moveq   #1, %d1
        bsr     readsectors
        cmp.b   #0x80, %d0
        bne     fail
        moveq   #3, %d7                 | 512 bytes a sector, 10 sectors a track, 2 sides
        cmp.b   #0x00, BOOT + 11
        bne     fail
        cmp.b   #0x02, BOOT + 12
        bne     fail
        cmp.b   #10, BOOT + 24
        bne     fail
        cmp.b   #2, BOOT + 26
        bne     fail
        moveq   #4, %d7                 | the DMA address moved on by the sector
        bsr     getdma
        cmp.l   #BOOT + 512, %d0
        bne     fail

        moveq   #5, %d7                 | seek to track 2
        move.w  #0x86, DMAMODE
        move.w  #2, FDCACCESS
        move.w  #0x80, DMAMODE
        move.w  #0x13, FDCACCESS
        bsr     wait
        cmp.b   #0xA0, %d0
        bne     fail
        move.w  #0x82, DMAMODE
        move.w  FDCACCESS, %d0
        cmp.b   #2, %d0
        bne     fail

        moveq   #6, %d7                 | sectors 3 and 4 in one command
        move.l  #SECTORS, %d0
        bsr     setdma
        move.w  #2, %d0
        moveq   #3, %d1
        bsr     readsectors
        cmp.b   #0x80, %d0
        bne     fail
        bsr     getdma
        cmp.l   #SECTORS + 1024, %d0
        bne     fail

        moveq   #7, %d7                 | sector 5 from the pattern: $1234, $1335, $1436 ...
        lea     PATTERN, %a0
        move.w  #255, %d1
        move.w  #0x1234, %d2
fill:
        move.w  %d2, (%a0)+
        add.w   #0x0101, %d2
        dbra    %d1, fill
        move.l  #PATTERN, %d0
        bsr     setdma
        move.w  #0x90, DMAMODE          | the direction toggled: the DMA starts afresh
        move.w  #0x190, DMAMODE
        move.w  #1, FDCACCESS
        move.w  #0x184, DMAMODE
        move.w  #5, FDCACCESS
        move.w  #0x180, DMAMODE
        move.w  #0xA0, FDCACCESS
        bsr     wait
        cmp.b   #0x80, %d0
        bne     fail

        moveq   #1, %d0
        move.l  %d0, RESULT.w
done:
        tst.l   longblit
        beq.s   idle
        move.l  #nobus, 8.w             | the bus error vector
        lea     0xFF8A20, %a1           | increments 2, 65535 x 65535 words of ones from $80000 on
        moveq   #2, %d0
        move.w  %d0, (%a1)+
        move.w  %d0, (%a1)+
        moveq   #-1, %d1
        move.w  %d1, 0x28 - 0x24(%a1)           | end masks
        move.w  %d1, 0x2A - 0x24(%a1)
        move.w  %d1, 0x2C - 0x24(%a1)
        move.w  %d0, 0x2E - 0x24(%a1)
        move.w  %d0, 0x30 - 0x24(%a1)
        move.l  #0x80000, 0x32 - 0x24(%a1)
        move.w  #0xFFFF, 0x36 - 0x24(%a1)
        move.w  #0xFFFF, 0x38 - 0x24(%a1)
        move.w  #0x000F, 0x3A - 0x24(%a1)
        move.b  #0x80, 0x3C - 0x24(%a1)
idle:
        stop    #0x2700
        bra.s   idle

nobus:
        moveq   #1, %d0
        move.l  %d0, BUSERROR.w
        bra.s   idle

fail:
        add.l   #0x100, %d7
        move.l  %d7, RESULT.w
        bra.s   done

| Reads d0.w sectors from sector d1.w of the current track to the DMA address; status in d0.
readsectors:
        move.w  #0x190, DMAMODE         | the direction toggled: the DMA starts afresh
        move.w  #0x90, DMAMODE
        move.w  %d0, FDCACCESS          | sector count
        move.w  #0x84, DMAMODE
        move.w  %d1, FDCACCESS          | sector register
        move.w  #0x80, DMAMODE
        move.w  #0x90, FDCACCESS        | read sector, multiple; then wait (below)

| Waits for the interrupt line to go low, then reads the status into d0 and keeps it.
wait:
        btst    #5, GPIP
        bne.s   wait
        move.w  #0x80, DMAMODE
        move.w  FDCACCESS, %d0
        move.b  %d0, (%a5)+
        rts

setdma:
        move.b  %d0, DMALOW
        lsr.l   #8, %d0
        move.b  %d0, DMAMID
        lsr.l   #8, %d0
        move.b  %d0, DMAHIGH
        rts

getdma:
        moveq   #0, %d0
        move.b  DMAHIGH, %d0
        lsl.l   #8, %d0
        move.b  DMAMID, %d0
        lsl.l   #8, %d0
        move.b  DMALOW, %d0
        rts

        .fill   0x3FC - (. - base), 1, 0xFF
longblit:
        .long   0
