#include "machine/debug_run.h"

#include <algorithm>

#include "cpu/cpu.h"
#include "machine/debug_stops.h"
#include "machine/host.h"
#include "machine/scheduler.h"

namespace {

constexpr int32_t kOneInstruction = 4;

bool AtBreakpoint(uint32_t pc) {
    const int32_t count = std::clamp(g_BreakpointCount, int32_t(0), kMaxBreakpoints);
    return std::find(g_Breakpoints, g_Breakpoints + count, pc & 0xFFFFFF) != g_Breakpoints + count;
}

bool BreaksOnEvent(int32_t kind) { return kind >= 0 && kind < 8 && g_BreakOnIrq[kind]; }

}  // namespace

DebugPassEnd DebugRunPass(const DebugRunSteps& s) {
    const int32_t slice = s.scheduleNextSlice();
    if (slice == -1) return DebugPassEnd::kFrameEnd;
    if (slice == 0) {
        s.serviceIrq();
        if (BreaksOnEvent(g_EventKind)) {
            s.stop();
            return DebugPassEnd::kIrqBreak;
        }
    }
    if (s.cpuRun(kOneInstruction) != kCpuRunNormal) {
        s.resetCold();
        return DebugPassEnd::kCrashReset;
    }
    s.mfpCatchUp(g_Cpu.elapsedCycles);
    if (s.keyDown(kKeyF12)) {
        s.capturePreview();
        s.stop();
        return DebugPassEnd::kF12;
    }
    if (g_Cpu.pc == g_RunToAddress) {
        s.capturePreview();
        s.stop();
        return DebugPassEnd::kRunToAddress;
    }
    if (s.keyDown(kKeyF11)) {
        s.resetFromKey();
        return DebugPassEnd::kF11;
    }
    if (g_CycleTarget > 0 && g_Cpu.elapsedCycles >= g_CycleTarget) {
        g_CycleTarget = -1;
        s.stop();
        return DebugPassEnd::kCycleTarget;
    }
    if (AtBreakpoint(g_Cpu.pc)) {
        s.stop();
        return DebugPassEnd::kBreakpoint;
    }
    return DebugPassEnd::kRanOn;
}
