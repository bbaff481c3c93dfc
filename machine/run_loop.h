// The run-state loop, one pass at a time: the Windows main loop and machine_run call RunLoopPass
// until it returns false.
#pragma once

#include <cstdint>
#include <string>

// Page shown on entering the stopped state (a PageIndex of host.h).
extern int32_t g_StopPage;

// The halts of the CPU the running state met since the program started. A halt is answered with
// the crash log and a cold reset; one that comes again before a frame has completed since would
// only do the same in every pass, so it stops the machine instead (no second log) with a notice.
// A crash log that cannot be written is told in a notice. Entering the running state starts
// afresh: its first halt is answered again.
struct HaltRecord {
    int64_t count;              // 64 bits: a program may halt the CPU every other frame for years
    uint32_t pc;                // the last one's, bit 0 set as the halted CPU keeps it
    bool stopped;               // the last one stopped the machine
    std::string crashLogError;  // why the last one's crash log was not written; empty when it was
};
extern HaltRecord g_Halts;

// The message line's notice when a halt stopped the machine.
constexpr const char* kHaltStopNotice = "Stopped: the CPU halted again right after reset";
// Begin the notices of a crash log or a Pause screenshot not written; the reason follows.
constexpr const char* kCrashLogNotWritten = "No crash log: ";
constexpr const char* kScreenshotNotWritten = "No screenshot: ";

constexpr uint32_t kStoppedSleepMs = 50;
constexpr uint32_t kResetKeySleepMs = 10;

// One pass: pumps the messages once and acts on g_RunState. False when the loop is to end; a quit
// message that ends it while the machine runs first captures the screen, as F12 does.
bool RunLoopPass();

// One frame of the running state; false when the CPU run ended abnormally.
bool RunFrame();
