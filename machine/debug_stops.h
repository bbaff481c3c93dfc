// The debugger page's stop conditions, read by debug running in the run-state loop.
#pragma once

#include <cstdint>

constexpr int32_t kMaxBreakpoints = 256;

extern int32_t g_BreakOnIrq[8];  // by g_EventKind 0-7
extern uint32_t g_RunToAddress;  // 0xFFFFFFFF: none
extern int32_t g_CycleTarget;    // <= 0: none
extern uint32_t g_Breakpoints[kMaxBreakpoints];
extern int32_t g_BreakpointCount;  // 0-256
