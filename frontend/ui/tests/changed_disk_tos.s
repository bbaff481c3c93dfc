| A test TOS image for the message box test: it writes sector 2 of track 0 of drive A, side 0
| (zeros), so that the disk in the drive holds changes, then shows the whole screen in colour 0,
| turned magenta ($707) once the write is done, and stops with every interrupt masked. Each FDC
| command is waited for on its interrupt line (MFP GPIP bit 5).
        .set    SCREEN, 0x10000
        .set    FDCACCESS, 0xFF8604
        .set    DMAMODE, 0xFF8606
        .set    DMAHIGH, 0xFF8609
        .set    DMAMID, 0xFF860B
        .set    DMALOW, 0xFF860D
        .set    GPIP, 0xFFFA01
        .set    YMSELECT, 0xFF8800
        .set    YMDATA, 0xFF8802

        .include "tos_header.inc"
        .include "low_res_screen.inc"

start:
        low_res_screen
        lea     SCREEN, %a0
        move.w  #7999, %d0
clear:  clr.l   (%a0)+
        dbra    %d0, clear

        move.b  #14, YMSELECT           | port A: side 0 (bit 0 high), drive A (bit 1 low)
        move.b  #0x05, YMDATA
        move.w  #0x80, DMAMODE          | restore, 3 ms steps
        move.w  #0x03, FDCACCESS
        bsr.s   wait

        move.l  #SCREEN, %d0            | sector 2 from the cleared screen
        move.b  %d0, DMALOW
        lsr.l   #8, %d0
        move.b  %d0, DMAMID
        lsr.l   #8, %d0
        move.b  %d0, DMAHIGH
        move.w  #0x90, DMAMODE          | the direction toggled: the DMA starts afresh
        move.w  #0x190, DMAMODE
        move.w  #1, FDCACCESS           | one sector
        move.w  #0x184, DMAMODE
        move.w  #2, FDCACCESS           | sector register
        move.w  #0x180, DMAMODE
        move.w  #0xA0, FDCACCESS        | write sector
        bsr.s   wait

        move.w  #0x707, 0xFFFF8240.w    | the disk is changed
idle:   stop    #0x2700
        bra.s   idle

| Waits for the interrupt line to go low, then reads the status, which ends the interrupt.
wait:   btst    #5, GPIP
        bne.s   wait
        move.w  #0x80, DMAMODE
        move.w  FDCACCESS, %d0
        rts

palette:
        .fill   16, 2, 0

        .fill   0x200 - (. - base), 1, 0xFF
