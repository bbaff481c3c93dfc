#include "machine/debug_run.h"

#include <algorithm>

#include "cpu/cpu.h"
#include "machine/debug_stops.h"
#include "machine/host.h"
#include "machine/scheduler.h"

namespace {

constexpr int32_t kOneInstruction = 4;

// The stops at an address compare the 24 bits the 68000 puts on its address bus (no run-to
// address, $FFFFFFFF, is odd there: never a PC).
uint32_t BusAddress(uint32_t address) { return address & 0xFFFFFF; }

bool AtRunToAddress(uint32_t pc) { return BusAddress(pc) == BusAddress(g_RunToAddress); }

bool AtBreakpoint(uint32_t pc) {
    const int32_t count = std::clamp(g_BreakpointCount, int32_t(0), kMaxBreakpoints);
    return std::find(g_Breakpoints, g_Breakpoints + count, BusAddress(pc)) != g_Breakpoints + count;
}

bool BreaksOnEvent(int32_t kind) { return kind >= 0 && kind < 8 && g_BreakOnIrq[kind]; }

DebugPassEnd Stop(const DebugRunSteps& s, DebugPassEnd end) {
    s.stop();
    return end;
}

DebugPassEnd StopWithPreview(const DebugRunSteps& s, DebugPassEnd end) {
    s.capturePreview();
    return Stop(s, end);
}

}  // namespace

DebugPassEnd DebugRunPass(const DebugRunSteps& s) {
    const int32_t slice = s.scheduleNextSlice();
    if (slice == -1) return DebugPassEnd::kFrameEnd;
    if (slice == 0) {
        const bool taken = s.serviceIrq();
        if (BreaksOnEvent(g_EventKind)) return Stop(s, DebugPassEnd::kIrqBreak);
        // The PC stands on the handler's first instruction: its stops hold before it runs.
        if (taken && AtRunToAddress(g_Cpu.pc)) return StopWithPreview(s, DebugPassEnd::kRunToAddress);
        if (taken && AtBreakpoint(g_Cpu.pc)) return Stop(s, DebugPassEnd::kBreakpoint);
    }
    // A pass the blitter takes runs no instruction: the stops at the PC wait for one that does.
    const bool pcMoves = !s.cpuWaits();
    if (s.cpuRun(kOneInstruction) != kCpuRunNormal) {
        s.resetCold();
        return DebugPassEnd::kCrashReset;
    }
    s.mfpCatchUp(g_Cpu.elapsedCycles);
    if (s.keyHit(kKeyF12)) return StopWithPreview(s, DebugPassEnd::kF12);
    if (pcMoves && AtRunToAddress(g_Cpu.pc)) return StopWithPreview(s, DebugPassEnd::kRunToAddress);
    if (s.keyHit(kKeyF11)) {
        s.resetFromKey();
        return DebugPassEnd::kF11;
    }
    if (g_CycleTarget > 0 && g_Cpu.elapsedCycles >= g_CycleTarget) {
        g_CycleTarget = -1;
        return Stop(s, DebugPassEnd::kCycleTarget);
    }
    if (pcMoves && AtBreakpoint(g_Cpu.pc)) return Stop(s, DebugPassEnd::kBreakpoint);
    return DebugPassEnd::kRanOn;
}
