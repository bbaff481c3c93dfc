| AUTO\CLOCK.PRG of the boot test: makes the folder A:\CLOCKDIR (Dcreate), reads GEMDOS's date
| (Tgetdate), sets the clock (XBIOS Settime) to 2026-12-17 12:34:56, waits 100 VBLs (Vsync) and
| reads the clock back (XBIOS Gettime). It writes to the new file A:\CLOCK.BIN, big-endian:
| Dcreate's result (long), Tgetdate's date (word), the time set (long), Gettime's (long).

        .include "prg.inc"

        .equ    set_time, 0x5D91645C            | 2026-12-17 12:34:56 as DOS date and time
        .equ    wait_vbls, 100

        .text
header:
        prg_header

text:
        pea     hello(%pc)
        bsr     cconws

        pea     folder(%pc)                     | Dcreate(folder)
        move.w  #0x39, -(%sp)
        trap    #1
        addq.l  #6, %sp
        lea     made(%pc), %a0
        move.l  %d0, (%a0)

        move.w  #0x2A, -(%sp)                   | Tgetdate
        trap    #1
        addq.l  #2, %sp
        lea     date(%pc), %a0
        move.w  %d0, (%a0)

        move.l  set(%pc), -(%sp)                | Settime(set)
        move.w  #22, -(%sp)
        trap    #14
        addq.l  #6, %sp

        move.w  #wait_vbls - 1, %d6
wait:
        move.w  #37, -(%sp)                     | Vsync
        trap    #14
        addq.l  #2, %sp
        dbra    %d6, wait

        move.w  #23, -(%sp)                     | Gettime
        trap    #14
        addq.l  #2, %sp
        lea     got(%pc), %a0
        move.l  %d0, (%a0)

        write_line
        bra     finish

        prg_routines

hello:       .asciz  "CLOCK.PRG: folder, date, clock\r\n"
written:     .asciz  "CLOCK.PRG: A:\\CLOCK.BIN written\r\n"
not_written: .asciz  "CLOCK.PRG: A:\\CLOCK.BIN not written\r\n"
folder:      .asciz  "A:\\CLOCKDIR"
name:        .asciz  "A:\\CLOCK.BIN"
        .even
line:
made:        .long   0
date:        .word   0
set:         .long   set_time
got:         .long   0
line_end:
text_end:
        .long   0                               | no relocation
