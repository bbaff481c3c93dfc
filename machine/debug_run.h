// One pass of debug running (one instruction), over the steps it takes, so that the order of its
// stop tests can be followed over a fake scheduler and CPU. The run-state loop passes the real
// machine's steps. An interrupt taken puts the PC on its handler, where the run-to address and the
// breakpoints stop the run before that instruction; after it every stop is tested as in any pass.
#pragma once

#include <cstdint>

struct DebugRunSteps {
    int32_t (*scheduleNextSlice)();
    bool (*serviceIrq)();  // true when the CPU took an interrupt (the PC is on its handler)
    uint32_t (*cpuRun)(int32_t cycles);
    void (*mfpCatchUp)(int32_t cycle);
    bool (*keyHit)(int32_t key);  // held at the last poll or pressed since the one before
    void (*capturePreview)();
    void (*stop)();          // to the pages, the devices stopped and released
    void (*resetCold)();     // after an abnormal run; debug running goes on
    void (*resetFromKey)();  // F11: reset (cold with Shift), clear the display, wait for the key
    bool (*cpuWaits)();      // true while the blitter holds the bus: a run moves no PC
};

// How a pass ended: it ran on, or the first condition that held. The order of the tests: frame
// end, interrupt box, (an interrupt taken:) run-to address and breakpoint at its handler, abnormal
// run, F12, run-to address, F11, cycle target, breakpoint.
enum class DebugPassEnd {
    kRanOn,
    kFrameEnd,
    kIrqBreak,
    kCrashReset,
    kF12,
    kRunToAddress,
    kF11,
    kCycleTarget,
    kBreakpoint,
};

DebugPassEnd DebugRunPass(const DebugRunSteps& steps);
