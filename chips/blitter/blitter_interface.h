// What the machine calls of the STE blitter: its register page, the run after each store into
// it, reset and the "BLT!" chunk.
#pragma once

#include <cstdint>

#include "board/snapshot_stream.h"

// The register page $FF8A00-$FF8AFF in ST byte order.
extern uint8_t g_BlitterRegs[256];
// After every store into the page: on an STE with BUSY set, the whole blit runs now and its
// cycles are taken from g_CpuCyclesLeft.
void BlitterRun();
void BlitterReset();
// The "BLT!" body; a load that returns false changes nothing.
bool SaveBlitterChunk(SnapshotStream& file);
bool LoadBlitterChunk(SnapshotStream& file);
