// The run-state loop, one pass at a time: the Windows main loop and machine_run call RunLoopPass
// until it returns false.
#pragma once

#include <cstdint>

// Page shown on entering the stopped state: 0 debugger, 1 disk browser, 2 options, 3 tools.
extern int32_t g_StopPage;

constexpr uint32_t kStoppedSleepMs = 50;
constexpr uint32_t kResetKeySleepMs = 10;

// One pass: pumps the messages once and acts on g_RunState. False when the loop is to end.
bool RunLoopPass();

// One frame of the running state; false when the CPU run ended abnormally.
bool RunFrame();
