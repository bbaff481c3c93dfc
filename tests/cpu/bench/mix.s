| Mixed workload for cpu_bench: position-independent, runs until the cycle budget ends.
| Each block below is one kind of work; add a block (and its branch in the main loop)
| as more instruction groups exist. Only MOVEQ and the relative branches are used so far.
|
|   cpu_bench mix.bin --load 0x1000 --entry 0x1000 --cycles 80000000

        .text
        .globl  start
start:
main_loop:
        bra.w   constants               | BRA.w
constants_done:
        bra.s   conditions              | BRA.b
conditions_done:
        bra.w   main_loop

| Register loads: MOVEQ across the whole data range and all eight registers.
constants:
        moveq   #0,%d0
        moveq   #1,%d1
        moveq   #-1,%d2
        moveq   #127,%d3
        moveq   #-128,%d4
        moveq   #42,%d5
        moveq   #-42,%d6
        moveq   #7,%d7
        bra.w   constants_done

| Condition codes set by MOVEQ, tested by taken and not-taken Bcc of both sizes.
conditions:
        moveq   #0,%d0                  | Z set
        beq.s   1f                      | taken
        bra.s   conditions              | never
1:      bne.s   conditions              | not taken
        moveq   #-5,%d1                 | N set
        bmi.w   2f                      | taken, word form
        bra.s   conditions
2:      bpl.w   conditions              | not taken, word form
        moveq   #5,%d2                  | N and Z clear, V and C cleared
        bgt.s   3f                      | taken
        bra.s   conditions
3:      bvs.s   conditions              | not taken
        bcc.s   4f                      | taken
        bra.s   conditions
4:      bhi.w   5f                      | taken
        bra.s   conditions
5:      bls.s   conditions              | not taken
        bge.s   6f                      | taken
        bra.s   conditions
6:      blt.w   conditions              | not taken
        ble.s   conditions              | not taken
        bra.w   conditions_done
