// The STE DMA sound and its Microwire registers: state shared by its files and its
// tests. What the machine core calls is declared in dma_sound_interface.h.
#pragma once

#include <cstdint>

#include "board/reg_write_log.h"
#include "board/timing.h"
#include "chips/sound/dma_sound_interface.h"

constexpr uint32_t kDmaSoundFrameCycles = kFrameCycles;  // unsigned, as the sound counts
// Sample positions in a frame at the fastest rate: 1,001 or 1,002, as the sample clock runs on
// across frames.
constexpr int32_t kDmaSoundMaxSamples = 1002;
constexpr uint32_t kDmaSoundAddressMask = 0x3FFFFF;
constexpr int32_t kDmaSoundSampleScale = 128;  // a sample byte's value in the mix, mono and stereo

// Register offsets in the $FF89 page.
constexpr uint32_t kDmaControl = 0x01;
constexpr uint32_t kDmaFrameStart = 0x03;  // high, middle, low at $03, $05, $07
constexpr uint32_t kDmaCounter = 0x09;     // $09, $0B, $0D
constexpr uint32_t kDmaFrameEnd = 0x0F;    // $0F, $11, $13
constexpr uint32_t kDmaMode = 0x21;
constexpr uint32_t kMicrowireData = 0x22;
constexpr uint32_t kMicrowireMask = 0x24;

struct DmaSoundPair {
    int32_t left;
    int32_t right;
};

extern uint8_t g_DmaSoundRegs[256];
extern uint32_t g_DmaSoundFrameStart;
// The end the address is compared with; an end written while playing waits in the registers.
extern uint32_t g_DmaSoundFrameEnd;
extern uint32_t g_DmaSoundAddress;
extern const uint32_t g_DmaSoundRateCycles[4];
extern uint32_t g_DmaSoundCyclesPerSample;
extern uint32_t g_DmaSoundPhase;
extern uint32_t g_DmaSoundCycles;
// The next log record to apply, and the frame cycle of the record before it: a record falls
// due at that cycle plus its delta, however far the sound has run meanwhile.
extern const RegWriteRecord* g_DmaSoundReplay;
extern uint32_t g_DmaSoundReplayCycle;
extern DmaSoundPair g_DmaSoundSamples[kDmaSoundMaxSamples];
extern int32_t g_DmaSoundSampleCount;
extern uint8_t g_DmaSoundFrameStarted;

// The log's write position, or its buffer's start when that lies outside the buffer.
const RegWriteRecord* DmaSoundLogEnd();
// The address ((high & $3F) << 16) | (middle << 8) | (low & $FE) of three register bytes.
uint32_t DmaSoundAddress(uint32_t firstOffset);
void DmaSoundStoreCounter();
// The address := the frame start, the frame end := the end registers (held while playing).
void DmaSoundRestartFrame();
void DmaSoundRun(uint32_t cycle);
void DmaSoundCatchUp(int32_t cycle);
// A register write was logged: the scheduler looks at the sound after the instruction.
void DmaSoundWritten();
void DmaSoundApplyWrite();
void DmaSoundFetchSample(DmaSoundPair& pair);

// The register handlers of the page, by offset.
void DmaSoundRegWriteByte(uint32_t offset, uint32_t value, int32_t cycle);
void DmaSoundRegWriteWord(uint32_t offset, uint32_t value, int32_t cycle);
uint32_t DmaSoundRegReadByte(uint32_t offset, int32_t cycle);
uint32_t DmaSoundRegReadWord(uint32_t offset, int32_t cycle);
uint32_t DmaSoundCounterRead(uint32_t offset, int32_t cycle, bool word);
// The Microwire data and mask ($22-$25) as they read while a transfer shifts them.
uint32_t MicrowireRead(uint32_t offset, int32_t cycle, bool word);
