// The blitter's internals, shared by its files and its tests: where each register sits in
// g_BlitterRegs, the job a transfer is made of, the logic operations and the cost.
#pragma once

#include <cstdint>

// Offsets in g_BlitterRegs (the low byte of the register address); words have their high byte
// first.
constexpr uint32_t kBltHalftone = 0x00;  // 16 words
constexpr uint32_t kBltSrcXInc = 0x20, kBltSrcYInc = 0x22, kBltSrcAddr = 0x24;
constexpr uint32_t kBltEndMask1 = 0x28, kBltEndMask2 = 0x2A, kBltEndMask3 = 0x2C;
constexpr uint32_t kBltDstXInc = 0x2E, kBltDstYInc = 0x30, kBltDstAddr = 0x32;
constexpr uint32_t kBltXCount = 0x36, kBltYCount = 0x38, kBltHop = 0x3A, kBltOp = 0x3B;
constexpr uint32_t kBltControl = 0x3C;  // line number (bits 0-3), smudge, HOG, BUSY
constexpr uint32_t kBltSkew = 0x3D;     // skew (bits 0-3), NFSR, FXSR
constexpr uint8_t kBltBusy = 0x80;
constexpr uint8_t kBltFxsr = 0x80;

// Addresses are 24 bits and even, also while they advance.
constexpr uint32_t kBltAddressMask = 0xFFFFFE;

// Every write that finds BUSY set costs this much, transfer or not.
constexpr uint64_t kBltStartCost = 8;
// A blit's cost saturates here: with it the CPU's 32-bit cycle counts keep half their range
// for the slice around the blit and for the frames the scheduler then catches up.
constexpr uint64_t kBltMaxCost = 1u << 30;

// One transfer as the registers describe it when it starts.
struct BlitJob {
    uint32_t srcAddr, dstAddr;
    int32_t srcXInc, srcYInc, dstXInc, dstYInc;
    uint32_t xCount, yCount;
    uint16_t endMask[3];
    uint16_t halftone;  // the halftone word of the line number
    uint32_t hop, op;
    bool fxsr;

    bool UsesSource() const { return (hop & 2) != 0; }
};

BlitJob ReadBlitJob(const uint8_t* regs);
// Stores the advanced addresses (top byte 0) and a Y count of 0.
void WriteBlitResult(const BlitJob& job, uint8_t* regs);

// The operations read the destination word for the end masks anyway; only these are charged for
// it.
constexpr bool BlitOpChargesDestinationRead(uint32_t op) {
    return !(op == 0 || op == 3 || op == 5 || op == 12 || op == 15);
}

// The cycles the whole transfer takes, start included, saturated at kBltMaxCost.
uint64_t BlitCost(const BlitJob& job);

// Carries out the transfer over ST memory and leaves the job's addresses where it ends.
void RunBlitTransfer(BlitJob& job);
