// The STE's Microwire: the data word written to $FF8922 is shifted out, most significant bit
// first, and its bits under the mask at $FF8924 make the LMC1992's command. While the bits shift
// out the data register shifts left, zeros coming in, and the mask rotates; after, the data reads
// 0 (TOS waits for that) and the mask as written (what programs commonly wait for).
#pragma once

#include <cstdint>

constexpr int32_t kMicrowireBitCycles = 8;  // one bit a microsecond
constexpr int32_t kMicrowireShiftCycles = 16 * kMicrowireBitCycles;

// The frame cycle at which the last transfer began; kMicrowireIdle (or earlier) when none runs.
extern int32_t g_MicrowireShiftStart;
constexpr int32_t kMicrowireIdle = -kMicrowireShiftCycles;

// A data write taking effect at a frame cycle: the transfer starts and sends its command.
void MicrowireSend(uint32_t data, uint32_t mask, uint32_t frameCycle);
// The bits under the mask, in order; the last 11 of them when there are more, kMicrowireNoCommand
// when fewer.
constexpr uint32_t kMicrowireNoCommand = UINT32_MAX;
uint32_t MicrowireCommandBits(uint32_t data, uint32_t mask);
// The data or mask word (offset kMicrowireData or kMicrowireMask) as read at a cycle of the frame.
uint32_t MicrowireReadBack(uint32_t offset, uint32_t value, int32_t cycle);
void MicrowireReset();
// The frame's end: a transfer's start counts from the next frame.
void MicrowireNewFrame();
