// The register image, the start of a blit from a register write, its lines as time passes, and
// the reset.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "board/chip_settings.h"
#include "chips/blitter/blitter.h"
#include "chips/blitter/blitter_interface.h"
#include "cpu/cpu.h"

uint8_t g_BlitterRegs[256];
BlitProgress g_BlitProgress;

namespace {

void ChargeCpu(int64_t cycles) {
    g_CpuCyclesLeft = static_cast<int32_t>(std::max<int64_t>(g_CpuCyclesLeft - cycles, INT32_MIN));
}

// Runs the next lines whose cycles fit in budget, at least minLines of them, and returns the
// time they took. Their accesses happen from `start` cycles after the bus's time now. The last
// line ends the blit.
int64_t RunLinesWithin(int64_t budget, uint32_t minLines, int64_t start) {
    BlitJob job = ReadBlitJob(g_BlitterRegs);
    uint32_t owed = g_BlitProgress.owedCycles;
    uint32_t lines = 0;
    int64_t cycles = 0, words = 0;
    while (lines < job.yCount) {
        const uint32_t cost = BlitLineCost(owed, job.yCount - lines);
        const bool fits = cycles + cost <= budget && words + job.xCount <= kBltMaxWordsPerCycle * budget;
        if (lines >= minLines && !fits) break;
        cycles += cost;
        words += job.xCount;
        owed -= cost;
        ++lines;
    }
    if (lines != 0) {
        BlitShifter shifter{g_BlitProgress.shifterBits};
        BlitClock clock{start, g_BlitProgress.owedCycles};
        RunBlitLines(job, shifter, lines, clock);
        WriteBlitResult(job, g_BlitterRegs);
        g_BlitProgress.owedCycles = owed;
        g_BlitProgress.shifterBits = shifter.bits;
    }
    if (job.yCount == 0) {
        g_BlitterRegs[kBltControl] &= static_cast<uint8_t>(~kBltBusy);
        g_BlitProgress = {};
    }
    return std::max(cycles, (words + kBltMaxWordsPerCycle - 1) / kBltMaxWordsPerCycle);
}

}  // namespace

// The write that leaves BUSY set starts a blit. The lines that fit in the rest of the CPU's slice
// run inside the write and are paid from its budget; a blit that does not end there holds the bus:
// the CPU's run ends after this instruction and the machine gives the following slices to the
// blitter until its last line is done.
void BlitterRun() {
    if (!IsSte()) return;
    if (g_BlitProgress.running) {
        g_BlitterRegs[kBltControl] |= kBltBusy;  // a store while it runs changes its registers only
        return;
    }
    if (!(g_BlitterRegs[kBltControl] & kBltBusy)) return;
    const BlitJob job = ReadBlitJob(g_BlitterRegs);
    const uint64_t cost = BlitCost(job);
    if (job.yCount == 0) {
        g_BlitterRegs[kBltControl] &= static_cast<uint8_t>(~kBltBusy);
        ChargeCpu(static_cast<int64_t>(cost));
        return;
    }
    g_BlitProgress = {true, static_cast<uint32_t>(cost - kBltStartCost), 0};
    const int64_t inWrite = RunLinesWithin(static_cast<int64_t>(g_CpuCyclesLeft) - kBltStartCost, 0, kBltStartCost);
    ChargeCpu(kBltStartCost + inWrite);
    if (g_BlitProgress.running) CpuEndRun();
}

bool BlitterHoldsBus() { return g_BlitProgress.running && IsSte(); }

int32_t BlitterRunFor(int32_t cycles) {
    if (!BlitterHoldsBus()) return 0;
    return static_cast<int32_t>(RunLinesWithin(cycles, 1, 0));
}

void BlitterReset() {
    std::memset(g_BlitterRegs, 0, sizeof g_BlitterRegs);
    g_BlitProgress = {};
}
