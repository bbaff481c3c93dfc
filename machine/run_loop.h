// The run-state loop, one pass at a time: the Windows main loop and machine_run call RunLoopPass
// until it returns false.
#pragma once

#include <cstdint>
#include <string>

#include "machine/crash_log_writer.h"

// Page shown on entering the stopped state (a PageIndex of host.h).
extern int32_t g_StopPage;

// The halts of the CPU the running state met since the program started. A halt is answered with
// the crash log and a cold reset; one that comes again before a frame has completed since would
// only do the same in every pass, so it stops the machine instead (no second log) with a notice.
// The crash log is written by g_CrashLog's thread while the machine runs on; one that could not
// be written is told in a notice at the next pass. Entering the running state starts afresh: its
// first halt is answered again.
struct HaltRecord {
    int64_t count;              // 64 bits: a program may halt the CPU every other frame for years
    uint32_t pc;                // the last one's, bit 0 set as the halted CPU keeps it
    bool stopped;               // the last one stopped the machine
    std::string crashLogError;  // why the last log the writer finished failed; empty when written
};
extern HaltRecord g_Halts;

constexpr const char* kCrashLogPath = "crashLog.txt";
// Writes the crash logs; its write is host_files' safe replace.
extern CrashLogWriter g_CrashLog;
// Waits until every crash log handed over is on disk (or failed) and tells the failures, as each
// pass does: at exit, and where a report needs each halt's log (machine_run).
void FinishCrashLogs();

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
