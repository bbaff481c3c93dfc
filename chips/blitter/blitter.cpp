// The register image, the start of a blit from a register write, and the reset.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "board/chip_settings.h"
#include "chips/blitter/blitter.h"
#include "chips/blitter/blitter_interface.h"
#include "cpu/cpu.h"

uint8_t g_BlitterRegs[256];

// The whole transfer runs inside the write that left BUSY set; the CPU pays for it afterwards.
void BlitterRun() {
    if (!IsSte() || !(g_BlitterRegs[kBltControl] & kBltBusy)) return;
    BlitJob job = ReadBlitJob(g_BlitterRegs);
    if (job.yCount != 0) {
        RunBlitTransfer(job);
        WriteBlitResult(job, g_BlitterRegs);
    }
    g_BlitterRegs[kBltControl] &= static_cast<uint8_t>(~kBltBusy);
    // Inside a run one instruction starts at most one blit; between runs (the debugger's memory
    // editing) blits may follow each other on a budget the next run replaces.
    const int64_t left = static_cast<int64_t>(g_CpuCyclesLeft) - static_cast<int64_t>(BlitCost(job));
    g_CpuCyclesLeft = static_cast<int32_t>(std::max<int64_t>(left, INT32_MIN));
}

void BlitterReset() { std::memset(g_BlitterRegs, 0, sizeof g_BlitterRegs); }
