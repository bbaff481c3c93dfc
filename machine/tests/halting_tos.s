| Bad programs for the tests of the CPU's halts: each one makes the CPU halt on a double fault
| soon after its reset. Program k starts at $FC0000 + $100 * k; the image starts the first, and
| a test starts another by writing its address as the reset PC into a copy of the image.
| Linked at $FC0000.

        .include "tos_header.inc"

start:
        bra.w   odd_vector

| 1: the address-error vector odd, then a word read at an odd address.
        .org    0x100, 0xFF
odd_vector:
        move.l  #ROMBASE + 0x101, 0x0C.w
        lea     0x7000.w, %sp
        tst.w   0x1001.w
        bra.s   .

| 2: the stack in unmapped space, then a bus error: its frame cannot be stored.
        .org    0x200, 0xFF
unmapped_stack:
        move.l  #0xA00000, %sp
        tst.w   (%sp)
        bra.s   .

| 3: an odd supervisor stack, then an illegal instruction.
        .org    0x300, 0xFF
odd_stack:
        lea     0x7001.w, %sp
        illegal

| 4: a jump into an I/O page without a device, the bus-error vector pointing there too: each
| bus error stores its frame lower, until the stack reaches the ROM's first bytes.
        .org    0x400, 0xFF
empty_io_page:
        lea     0x7000.w, %sp
        move.l  #0xFF9000, 0x08.w
        jmp     0xFF9000

| 5: endless recursion: the return addresses run down the stack into the ROM's first bytes.
        .org    0x500, 0xFF
recursion:
        lea     0x7000.w, %sp
1:      bsr.s   1b

| 6: frames pass first: about two frames of counting down, then as 3.
        .org    0x600, 0xFF
after_frames:
        move.l  #20000, %d0
1:      subq.l  #1, %d0
        bne.s   1b
        lea     0x7001.w, %sp
        illegal

        .fill   0x700 - (. - base), 1, 0xFF
