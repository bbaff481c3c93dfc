| AUTO\CLOSE.PRG of the run command's close test: writes a known line to the new file
| A:\CLOSE.TXT, then shows it on the screen for the test watching from outside: every colour
| magenta ($707) once the file is written, red ($700) when it could not be. Then it waits for
| ever, so the screen stays so until Kovra is closed.

        .include "prg.inc"

        .text
header:
        prg_header

text:
        write_line
        move.w  #0x0707, %d6                    | magenta: written
        tst.l   %d0
        beq.s   paint
        move.w  #0x0700, %d6                    | red: not written
paint:
        lea     palette(%pc), %a3
        moveq   #15, %d5
fill:
        move.w  %d6, (%a3)+
        dbra    %d5, fill
        pea     palette(%pc)                    | Setpalette(palette), taken at the next VBL
        move.w  #6, -(%sp)
        trap    #14
        addq.l  #6, %sp
wait:
        bra.s   wait

        prg_routines

written:     .asciz  "CLOSE.PRG: A:\\CLOSE.TXT written\r\n"
not_written: .asciz  "CLOSE.PRG: A:\\CLOSE.TXT not written\r\n"
name:        .asciz  "A:\\CLOSE.TXT"
line:        .ascii  "KOVRA RUN COMMAND CLOSE: RESULT OK\r\n"
line_end:
        .even
palette:     .space  32
text_end:
        .long   0                               | no relocation
