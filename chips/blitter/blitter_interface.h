// What the machine calls of the STE blitter: its register page, the run after each store into
// it, reset and the "BLT!" chunk.
#pragma once

#include <cstdint>

#include "board/snapshot_stream.h"
#include "cpu/cpu.h"

// The register page $FF8A00-$FF8AFF in ST byte order.
extern uint8_t g_BlitterRegs[256];
// The page's handlers (the machine bars them on an ST): every byte is storage, and every store
// calls BlitterRun.
uint32_t BlitterReadByte(uint32_t address, const MemRegion* region, int32_t cycle);
uint32_t BlitterReadWord(uint32_t address, const MemRegion* region, int32_t cycle);
void BlitterWriteByte(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
void BlitterWriteWord(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
// After every store into the page: on an STE with BUSY set, the whole blit runs now and its
// cycles are taken from g_CpuCyclesLeft.
void BlitterRun();
void BlitterReset();
// The "BLT!" body; a load that returns false changes nothing.
bool SaveBlitterChunk(SnapshotStream& file);
bool LoadBlitterChunk(SnapshotStream& file);
