// The blitter's internals, shared by its files and its tests: where each register sits in
// g_BlitterRegs, the job a transfer is made of, the logic operations and the cost.
#pragma once

#include <cstdint>

#include "board/st_memory.h"

// Offsets in g_BlitterRegs (the low byte of the register address); words have their high byte
// first.
constexpr uint32_t kBltHalftone = 0x00;  // 16 words
constexpr uint32_t kBltSrcXInc = 0x20, kBltSrcYInc = 0x22, kBltSrcAddr = 0x24;
constexpr uint32_t kBltEndMask1 = 0x28, kBltEndMask2 = 0x2A, kBltEndMask3 = 0x2C;
constexpr uint32_t kBltDstXInc = 0x2E, kBltDstYInc = 0x30, kBltDstAddr = 0x32;
constexpr uint32_t kBltXCount = 0x36, kBltYCount = 0x38, kBltHop = 0x3A, kBltOp = 0x3B;
constexpr uint32_t kBltControl = 0x3C;  // line number (bits 0-3), smudge, HOG, BUSY
constexpr uint32_t kBltSkew = 0x3D;     // skew (bits 0-3), NFSR, FXSR
constexpr uint8_t kBltBusy = 0x80, kBltHog = 0x40, kBltSmudge = 0x20, kBltLineMask = 0x0F;
constexpr uint8_t kBltFxsr = 0x80, kBltNfsr = 0x40, kBltSkewMask = 0x0F;

// Addresses are 24 bits and even, also while they advance.
constexpr uint32_t kBltAddressMask = 0xFFFFFE;

// Every write that starts a blit costs this much, transfer or not.
constexpr uint64_t kBltStartCost = 8;
// A blit's cost saturates here (134 s of the machine's time), so that its cycles still owed fit
// the CPU's 32-bit cycle counts.
constexpr uint64_t kBltMaxCost = 1u << 30;

// A blit never moves more words than this in a cycle of the time it takes. A blit the registers
// start moves at most four (the saturated cost spread over 65535 x 65535 words); lines restored
// with fewer cycles owed than their words (a snapshot, the debugger) take this time instead, so
// that the host's work always follows the machine's time.
constexpr int64_t kBltMaxWordsPerCycle = 8;

// A transfer as the registers describe it: when it starts, and between its lines.
struct BlitJob {
    uint32_t srcAddr, dstAddr;
    int32_t srcXInc, srcYInc, dstXInc, dstYInc;
    uint32_t xCount, yCount;
    uint16_t endMask[3];
    uint16_t halftone[16];
    uint32_t line;  // the halftone line number: one on after each line, one back if dstYInc < 0
    uint32_t hop, op;
    uint32_t skew;  // where the operand is taken from the source shift register
    bool fxsr;      // one extra source read at the start of every line
    bool nfsr;      // no source read for the last word of a line
    bool smudge;    // the halftone word chosen by the operand's low four bits

    bool UsesSource() const { return (hop & 2) != 0; }
    // The source words read per line: one a word, one more with FXSR, one fewer with NFSR.
    uint64_t SourceReadsPerLine() const {
        if (!UsesSource() || xCount == 0) return 0;
        return uint64_t{xCount} + (fxsr ? 1 : 0) - (nfsr ? 1 : 0);
    }
};

// The 32-bit source shift register. A source word enters at the low end while the source X
// increment is positive or 0, at the high end while it is negative, the other half moving on;
// a line's skipped last read (NFSR) moves it on with zeros. The operand is the 16 bits at the
// skew.
struct BlitShifter {
    uint32_t bits = 0;

    void Feed(uint16_t word, bool descending) {
        bits = descending ? (bits >> 16) | (uint32_t{word} << 16) : (bits << 16) | word;
    }
    uint16_t Operand(uint32_t skew) const { return static_cast<uint16_t>(bits >> skew); }
};

// What a blit carried over several steps keeps beside the registers, which hold its addresses,
// line number and lines left between its lines.
struct BlitProgress {
    bool running;          // BUSY stays set until its last line is done
    uint32_t owedCycles;   // for the lines left, at most kBltMaxCost
    uint32_t shifterBits;  // the source shift register
};
extern BlitProgress g_BlitProgress;

BlitJob ReadBlitJob(const uint8_t* regs);
// Stores the advanced addresses (top byte 0), the line number and the lines left.
void WriteBlitResult(const BlitJob& job, uint8_t* regs);

// The operations read the destination word for the end masks anyway; only these are charged for
// it.
constexpr bool BlitOpChargesDestinationRead(uint32_t op) {
    return !(op == 0 || op == 3 || op == 5 || op == 12 || op == 15);
}

// The cycles the whole transfer takes, start included, saturated at kBltMaxCost.
uint64_t BlitCost(const BlitJob& job);

// The next line's share of the cycles still owed for the lines left (at least 1): each line of
// an unsaturated blit costs the same; a saturated one spreads its cost over its lines.
constexpr uint32_t BlitLineCost(uint32_t owed, uint32_t linesLeft) { return owed / linesLeft; }

// When the accesses of a step happen, in cycles after the bus's time at the step's start: each
// line takes its share of the cycles still owed, starting where the line before ended; inside it
// every access the cost counts takes 4 cycles, never past the line's end.
struct BlitClock {
    int64_t lineStart;  // of the next line
    uint32_t owed;      // for the lines left
};

// Carries out the next `lines` lines of the transfer (at most those left) over ST memory: the
// job's addresses and line number move on, its Y count goes down. The shift register carries on;
// the clock moves on by the lines' cost.
void RunBlitLines(BlitJob& job, BlitShifter& shifter, uint32_t lines, BlitClock& clock);

// A word outside the machine's RAM (at or above g_RamBytes), accessed `at` cycles after the bus's
// time now: the TOS window (g_RomBase, 256 KB) is read only; the I/O page $FF8000-$FFFFFF is
// reached through the machine's link, as the CPU's access there would be, except that a bus error
// only reads $FFFF and writes nothing; every other address, the 4 MB RAM area above the RAM's
// size included, reads $FFFF and takes no write, as the CPU's reads and writes there.
constexpr bool BlitInIoPage(uint32_t address) { return address >= kIoBase; }
uint16_t BlitReadOutsideRam(uint32_t address, int32_t at);
void BlitWriteOutsideRam(uint32_t address, uint16_t w, int32_t at);
