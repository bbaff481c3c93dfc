// The order of debug running's stop tests, over a fake scheduler and CPU; then debug runs of the
// whole machine that stop where they are told to.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "cpu/cpu.h"
#include "machine/debug_run.h"
#include "machine/debug_stops.h"
#include "machine/host.h"
#include "machine/rom_list.h"
#include "machine/run_loop.h"
#include "machine/scheduler.h"
#include "machine/tests/machine_fixture.h"

namespace {

// What the fakes answer and what they saw.
struct Script {
    // Picks the pass's path: negative ends the frame, 0 has an interrupt due, and a positive value
    // goes straight to the CPU run.
    int32_t slice = 100;
    // Index into g_BreakOnIrq, where a case ticks the interrupt's box; it counts only when the
    // slice is 0.
    int32_t eventKind = 8;
    bool irqTaken = true;
    uint32_t pcAfterIrq = 0x2000;  // the handler's first instruction
    uint32_t runResult = kCpuRunNormal;
    // One two-byte instruction past the 0x1000 each case starts from, so a stop at 0x1002 is seen
    // only after the run.
    uint32_t pcAfterRun = 0x1002;
    // The clock the cycle target is held against: a target of 1000 stops, 1001 does not.
    int32_t cyclesAfterRun = 1000;
    bool cpuWaits = false;  // the blitter holds the bus: the run leaves the PC
    std::set<int32_t> keysDown;
    std::string calls;
};
Script g_script;

void Call(const char* name) { g_script.calls += g_script.calls.empty() ? name : std::string(" ") + name; }

// The fakes share g_script and write their names to its calls, so one string compare checks which
// steps ran and in what order. The entries are positional and must follow the order of
// DebugRunSteps' members.
const DebugRunSteps kFakeSteps = {
    [] {
        Call("schedule");
        // The kind reaches the pass through this global, not through the returned slice.
        g_EventKind = g_script.eventKind;
        return g_script.slice;
    },
    [] {
        Call("irq");
        // A refused interrupt leaves the PC at 0x1000, which is how a case tells a stop at the
        // handler from one at the old PC.
        if (g_script.irqTaken) g_Cpu.pc = g_script.pcAfterIrq;
        return g_script.irqTaken;
    },
    [](int32_t cycles) {
        // Any budget other than 4 cycles is logged as "run?", which makes the calls differ from
        // the expected string.
        Call(cycles == 4 ? "run4" : "run?");
        if (!g_script.cpuWaits) g_Cpu.pc = g_script.pcAfterRun;
        // Time moves on even when the blitter holds the bus, so such a pass can reach a cycle
        // target while its PC stays put.
        g_Cpu.elapsedCycles = g_script.cyclesAfterRun;
        return g_script.runResult;
    },
    [](int32_t cycle) { Call(cycle == g_script.cyclesAfterRun ? "mfp" : "mfp?"); },
    [](int32_t key) { return g_script.keysDown.count(key) > 0; },
    [] { Call("preview"); },
    [] { Call("stop"); },
    [] { Call("cold"); },
    [] { Call("f11"); },
    [] { return g_script.cpuWaits; },
};

struct Case {
    const char* what;
    void (*arrange)();
    DebugPassEnd end;
    const char* calls;
    // The target is set back to -1 only by the stop it causes. A pass ended by F11 with a target
    // of 500 keeps 500, although the clock stands at 1000.
    int32_t cycleTargetAfter;
};

// Read together, the cases fix the order. After an interrupt is taken: its box, the run-to
// address, a breakpoint, all before the instruction. After the run: an abnormal result, F12, the
// run-to address, F11, the cycle target, a breakpoint. Where two conditions hold at once, the
// expected end names the earlier one. The preview is made for F12 and the run-to address only.
const Case kCases[] = {
    {"a frame end does nothing more", [] { g_script.slice = -1; }, DebugPassEnd::kFrameEnd, "schedule", -1},
    {"an interrupt without its box runs on", [] { g_script.slice = 0, g_script.eventKind = 0; }, DebugPassEnd::kRanOn,
     "schedule irq run4 mfp", -1},
    {"an interrupt with its box stops before the instruction",
     [] { g_script.slice = 0, g_script.eventKind = 3, g_BreakOnIrq[3] = 1; }, DebugPassEnd::kIrqBreak,
     "schedule irq stop", -1},
    {"an interrupt taken stops on a breakpoint at its handler before the instruction",
     [] { g_script.slice = 0, g_BreakpointCount = 1, g_Breakpoints[0] = 0x2000; }, DebugPassEnd::kBreakpoint,
     "schedule irq stop", -1},
    {"an interrupt taken stops on the run-to address at its handler before the instruction",
     [] { g_script.slice = 0, g_RunToAddress = 0x2000; }, DebugPassEnd::kRunToAddress, "schedule irq preview stop", -1},
    {"the run-to address before a breakpoint at the handler",
     [] { g_script.slice = 0, g_RunToAddress = 0x2000, g_BreakpointCount = 1, g_Breakpoints[0] = 0x2000; },
     DebugPassEnd::kRunToAddress, "schedule irq preview stop", -1},
    {"the interrupt's box before the stops at its handler",
     [] { g_script.slice = 0, g_script.eventKind = 0, g_BreakOnIrq[0] = 1, g_RunToAddress = 0x2000; },
     DebugPassEnd::kIrqBreak, "schedule irq stop", -1},
    {"a breakpoint at the handler takes its 24 bits",
     [] { g_script.slice = 0, g_script.pcAfterIrq = 0xAB002000, g_BreakpointCount = 1, g_Breakpoints[0] = 0x2000; },
     DebugPassEnd::kBreakpoint, "schedule irq stop", -1},
    {"an interrupt held back by the mask leaves a breakpoint at the PC to the run",
     [] {
         // The PC is still 0x1000 here, where both stops lie. The pass runs to 0x1002 and matches
         // neither; a test before the run would stop it without executing anything.
         g_script.slice = 0, g_script.irqTaken = false, g_BreakpointCount = 1, g_Breakpoints[0] = 0x1000,
         g_RunToAddress = 0x1000;
     },
     DebugPassEnd::kRanOn, "schedule irq run4 mfp", -1},
    {"F12 and the cycle target wait for the instruction after an interrupt",
     [] { g_script.slice = 0, g_script.keysDown = {kKeyF12}, g_CycleTarget = 1; }, DebugPassEnd::kF12,
     "schedule irq run4 mfp preview stop", 1},
    {"a box without an interrupt raised does not stop", [] { g_script.eventKind = 3, g_BreakOnIrq[3] = 1; },
     DebugPassEnd::kRanOn, "schedule run4 mfp", -1},
    {"an abnormal run resets cold and goes on",
     [] { g_script.runResult = kCpuRunHalted, g_script.keysDown = {kKeyF12}; }, DebugPassEnd::kCrashReset,
     "schedule run4 cold", -1},
    {"F12 before the run-to address",
     [] {
         // Three stops hold at once; F12 wins, and the missing "f11" shows that F11's action is
         // not run as well.
         g_script.keysDown = {kKeyF12, kKeyF11}, g_RunToAddress = 0x1002;
     },
     DebugPassEnd::kF12, "schedule run4 mfp preview stop", -1},
    {"the run-to address before F11", [] { g_script.keysDown = {kKeyF11}, g_RunToAddress = 0x1002; },
     DebugPassEnd::kRunToAddress, "schedule run4 mfp preview stop", -1},
    {"the run-to address takes its 24 bits", [] { g_RunToAddress = 0xFF001002; }, DebugPassEnd::kRunToAddress,
     "schedule run4 mfp preview stop", -1},
    {"the run-to address on the PC's 24 bits", [] { g_script.pcAfterRun = 0xAB001002, g_RunToAddress = 0x1002; },
     DebugPassEnd::kRunToAddress, "schedule run4 mfp preview stop", -1},
    {"a run-to address at the handler takes its 24 bits",
     [] { g_script.slice = 0, g_script.pcAfterIrq = 0xAB002000, g_RunToAddress = 0xCD002000; },
     DebugPassEnd::kRunToAddress, "schedule irq preview stop", -1},
    {"F11 before the cycle target", [] { g_script.keysDown = {kKeyF11}, g_CycleTarget = 500; }, DebugPassEnd::kF11,
     "schedule run4 mfp f11", 500},
    {"the cycle target before a breakpoint, then cleared",
     [] { g_CycleTarget = 1000, g_BreakpointCount = 1, g_Breakpoints[0] = 0x1002; }, DebugPassEnd::kCycleTarget,
     "schedule run4 mfp stop", -1},
    {"a cycle target not reached", [] { g_CycleTarget = 1001; }, DebugPassEnd::kRanOn, "schedule run4 mfp", 1001},
    {"a cycle target of 0 never stops", [] { g_CycleTarget = 0; }, DebugPassEnd::kRanOn, "schedule run4 mfp", 0},
    {"a negative cycle target never stops", [] { g_CycleTarget = -20, g_script.cyclesAfterRun = -10; },
     DebugPassEnd::kRanOn, "schedule run4 mfp", -20},
    {"a breakpoint on the PC's 24 bits",
     [] { g_script.pcAfterRun = 0xAB001002, g_BreakpointCount = 2, g_Breakpoints[1] = 0x1002; },
     DebugPassEnd::kBreakpoint, "schedule run4 mfp stop", -1},
    {"a breakpoint past the count is not one", [] { g_BreakpointCount = 1, g_Breakpoints[1] = 0x1002; },
     DebugPassEnd::kRanOn, "schedule run4 mfp", -1},
    {"a damaged negative count is no breakpoint", [] { g_BreakpointCount = -1, g_Breakpoints[0] = 0x1002; },
     DebugPassEnd::kRanOn, "schedule run4 mfp", -1},
    {"a pass the blitter takes leaves a breakpoint and the run-to address at the PC",
     [] { g_script.cpuWaits = true, g_BreakpointCount = 1, g_Breakpoints[0] = 0x1000, g_RunToAddress = 0x1000; },
     DebugPassEnd::kRanOn, "schedule run4 mfp", -1},
    {"a pass the blitter takes stops at F12 and at the cycle target",
     [] { g_script.cpuWaits = true, g_CycleTarget = 1000; }, DebugPassEnd::kCycleTarget, "schedule run4 mfp stop", -1},
    {"a damaged count above the table reads the table only",
     [] { g_BreakpointCount = 100000, g_Breakpoints[kMaxBreakpoints - 1] = 0x1002; }, DebugPassEnd::kBreakpoint,
     "schedule run4 mfp stop", -1},
};

// Each case is one pass from the same cleared state, checked by its end, its calls and the cycle
// target it leaves.
TEST(DebugRunPass, StopConditionsAreTestedInTheirOrder) {
    for (const Case& c : kCases) {
        // A fresh Script also empties calls, which would otherwise grow from case to case.
        g_script = Script{};
        std::memset(g_BreakOnIrq, 0, sizeof g_BreakOnIrq);
        // The whole table is cleared, not just the count: an entry 0 of 0x1002 left by an earlier
        // case would stop the "past the count" case, whose count is 1.
        std::memset(g_Breakpoints, 0, sizeof g_Breakpoints);
        g_BreakpointCount = 0;
        // 0xFFFFFFFF stands for no run-to address, as -1 below does for no cycle target.
        g_RunToAddress = 0xFFFFFFFF;
        g_CycleTarget = -1;
        g_Cpu.pc = 0x1000;
        // Runs after the defaults, so a case sets only what it differs in.
        c.arrange();
        EXPECT_EQ(DebugRunPass(kFakeSteps), c.end) << c.what;
        EXPECT_EQ(g_script.calls, c.calls) << c.what;
        EXPECT_EQ(g_CycleTarget, c.cycleTargetAfter) << c.what;
    }
    // These globals outlive the test, and later tests in the same program would stop on them.
    std::memset(g_BreakOnIrq, 0, sizeof g_BreakOnIrq);
    g_BreakpointCount = 0;
    g_RunToAddress = 0xFFFFFFFF;
    g_CycleTarget = -1;
}

// The table's entries stay as they are; with a count of 0 none of them is a breakpoint.
void ClearStops() {
    std::memset(g_BreakOnIrq, 0, sizeof g_BreakOnIrq);
    g_BreakpointCount = 0;
    g_RunToAddress = 0xFFFFFFFF;
    g_CycleTarget = -1;
}

// debug_stops.s: its loop (reached first by a BRA.W), the instruction after the loop's STOP, the
// VBL handler.
constexpr uint32_t kBranchTarget = 0xFC0080;
// Four bytes past the loop's start, the length of a STOP with its immediate word.
constexpr uint32_t kAfterStop = 0xFC0084;
constexpr uint32_t kVblHandler = 0xFC0100;

// Each run starts at the image's reset, the first VBL due once the CPU waits on its STOP, and
// stops the first time the PC reaches its place: the VBL handler (which counts in D7) has not run.
TEST_F(MachineTest, DebugRunsStopWithThePcWhereTheyAreTold) {
    const struct {
        const char* what;
        bool runTo;
        uint32_t address;
    } cases[] = {
        {"a breakpoint at a branch target", false, kBranchTarget},
        {"a breakpoint at the instruction after a STOP", false, kAfterStop},
        {"a breakpoint at an interrupt handler's first instruction", false, kVblHandler},
        {"a run-to address at an interrupt handler's entry", true, kVblHandler},
    };
    // Bounds the loop below at one frame's worth of 4-cycle passes, so a stop that is missed fails
    // the run-state check instead of looping forever.
    constexpr int32_t kPassesInAFrame = kFrameCycles / 4;
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadTosImage(KOVRA_DEBUG_STOPS));
        PowerOnMachine();
        g_NextVbl = 10 * kLineCycles;
        // Drops the previous case's stop, so that only the one set next can end the run.
        ClearStops();
        if (c.runTo) {
            g_RunToAddress = c.address;
        } else {
            g_Breakpoints[0] = c.address;
            g_BreakpointCount = 1;
        }
        // Assigned directly so that SetRunState sees a change from stopped to debug, whatever
        // state the machine was in.
        g_RunState = kRunStopped;
        SetRunState(kRunDebug);
        for (int32_t i = 0; i < kPassesInAFrame && g_RunState == kRunDebug; ++i) ASSERT_TRUE(RunLoopPass());
        EXPECT_EQ(g_RunState, kRunStopped) << c.what;
        // Compares all 32 bits, so the PC must be exactly the address, neither one instruction
        // later nor with other high bits.
        EXPECT_EQ(g_Cpu.pc, c.address) << c.what;
        EXPECT_EQ(g_Cpu.d[7], 0u) << c.what;
    }
    ClearStops();
}

}  // namespace
