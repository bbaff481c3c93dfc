// The $FF8000-$FFFFFF I/O page dispatch: one constant table of 128 pages, each with its four
// handlers, reached through the I/O entries of the memory maps.
#pragma once

#include <array>
#include <cstdint>

#include "cpu/cpu.h"

struct IoPage {
    IoReadHandler readByte;
    IoWriteHandler writeByte;
    IoReadHandler readWord;
    IoWriteHandler writeWord;
};

extern const std::array<IoPage, 128> g_IoPages;
extern uint8_t g_MmuConfig;
extern uint32_t g_YmWaitCount;

uint32_t IoDispatchReadByte(uint32_t address, const MemRegion* region, int32_t cycle);
uint32_t IoDispatchReadWord(uint32_t address, const MemRegion* region, int32_t cycle);
void IoDispatchWriteByte(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
void IoDispatchWriteWord(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);

// The blitter's word accesses: as the CPU's, with no wait state (the blit's cost holds their
// time). A bus error is signalled as for the CPU; the blitter's wiring takes it back.
uint32_t IoDispatchBlitterReadWord(uint32_t address, int32_t cycle);
void IoDispatchBlitterWriteWord(uint32_t address, uint32_t value, int32_t cycle);

// The chips' reset that the RESET instruction also makes (OnResetInstruction, ResetMachine): the
// parts' own IoResets of the MFP, the shifter and the YM2149, and FdcReset.
void IoReset();
