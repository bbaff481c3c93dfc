// What the machine calls of the STE DMA sound and Microwire: the register page, reset, the
// scheduler's event, the frame's start, end and mix, the LMC1992's pass over the mix, and the
// "DAC!" chunk.
#pragma once

#include <cstdint>

#include "board/snapshot_stream.h"
#include "cpu/cpu.h"

uint32_t DmaSoundReadByte(uint32_t address, const MemRegion* region, int32_t cycle);
uint32_t DmaSoundReadWord(uint32_t address, const MemRegion* region, int32_t cycle);
void DmaSoundWriteByte(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
void DmaSoundWriteWord(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
void DmaSoundReset();
// The frame cycle at which the scheduler next runs the sound up to its cycle (DmaSoundEventDue):
// the next end of the sample frame, which counts Timer A's event input there; 0 (at once) after
// a register write; kDmaSoundNoEvent when none falls in the frame.
constexpr int32_t kDmaSoundNoEvent = 2147483647;
extern int32_t g_DmaSoundNextEvent;
void DmaSoundEventDue(int32_t cycle);
void DmaSoundEndFrame();
void DmaSoundNewFrame();
void DmaSoundMix(int32_t* stereo, int32_t count);
// The frame's output: the YM's mono sum (weighted as the LMC1992's mix says) and the DMA sound's
// stereo pairs, through its tone controls and volumes into count stereo pairs, each command
// taking effect from the output sample at its cycle.
void Lmc1992Mix(const int32_t* ymMono, const int32_t* dmaStereo, int32_t* out, int32_t count);
bool SaveDacChunk(SnapshotStream& file);
bool LoadDacChunk(SnapshotStream& file);
