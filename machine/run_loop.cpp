#include "machine/run_loop.h"

#include "cpu/cpu.h"
#include "machine/debug_run.h"
#include "machine/devices.h"
#include "machine/host.h"
#include "machine/host_keys.h"
#include "machine/machine_control.h"
#include "machine/memory_files.h"
#include "machine/profile.h"
#include "machine/scheduler.h"
#include "machine/settings.h"
#include "machine/slice_run.h"
#include "host_files/replace_file.h"

int32_t g_StopPage = kPageDiskBrowser;
HaltRecord g_Halts = {};
CrashLogWriter g_CrashLog(ReplaceFileSafely);

namespace {

// The frame count at the halt last answered with a reset, while the running state lasts.
bool g_haltAnswered = false;
int32_t g_haltFrame = 0;

// True the first pass after the state changed (its entry actions are due).
bool Entering() {
    if (g_RunStateSeen == g_RunState) return false;
    g_RunStateSeen = g_RunState;
    return true;
}

void ResetFromKey(int32_t nextState) {
    ResetMachine(HostKeyHitWithShift(kKeyF11));
    DisplayClear(true);
    SetRunState(nextState);
}

void AnswerHalt() {
    ++g_Halts.count;
    g_Halts.pc = g_Cpu.pc;
    g_Halts.stopped = g_haltAnswered && g_haltFrame == g_FrameCount;
    if (g_Halts.stopped) {
        HostNotice(kHaltStopNotice);
        StopToPages();
        return;
    }
    g_haltAnswered = true;
    g_haltFrame = g_FrameCount;
    // The disk may be slow: the writer's thread writes the log while the machine runs on.
    g_CrashLog.Post(kCrashLogPath, CrashLogText());
    ResetMachine(true);
}

// The crash logs written since the last pass; each not written is told with its reason.
void TellCrashLogOutcomes() {
    std::string error;
    while (g_CrashLog.TakeOutcome(error)) {
        if (!error.empty()) HostNotice((kCrashLogNotWritten + error).c_str());
        g_Halts.crashLogError = std::move(error);
    }
}

bool PassStopped() {
    if (Entering()) {
        DisplayClear(true);
        ShowPage(g_StopPage);
    } else {
        HostSleep(kStoppedSleepMs);
    }
    return true;
}

bool PassRunning() {
    if (Entering()) {
        DisplayClear(true);
        g_haltAnswered = false;
    }
    if (HostKeyHit(kKeyF11)) {
        ResetFromKey(kRunWaitResetKey);
        return true;
    }
    if (HostKeyHit(kKeyF12)) {
        if (g_OptAutorun) return false;
        ScreenShotCapture();
        StopToPages();
        return true;
    }
    if (HostKeyHit(kKeyPause)) {
        ScreenShotCapture();
        std::string error;
        if (!ScreenShotSave(nullptr, true, error)) HostNotice((kScreenshotNotWritten + error).c_str());
    }
    if (!RunFrame()) AnswerHalt();
    return true;
}

bool PassWaitResetKey(int32_t nextState) {
    Entering();
    HostKeysPoll();
    if (HostKeyDown(kKeyF11)) HostSleep(kResetKeySleepMs);
    else SetRunState(nextState);
    return true;
}

bool PassDebug() {
    Entering();
    static const DebugRunSteps kMachineSteps = {
        ScheduleNextSlice,
        ServiceIrq,
        RunSlice,
        MfpCatchUp,
        HostKeyHit,
        ScreenShotCapture,
        StopToPages,
        [] { ResetMachine(true); },
        [] { ResetFromKey(kRunWaitResetKeyDebug); },
        CpuWaitsForBus,
    };
    DebugRunPass(kMachineSteps);
    return true;
}

}  // namespace

bool RunFrame() {
    for (int32_t n = ScheduleNextSlice(); n != -1; n = ScheduleNextSlice()) {
        if (n == 0) continue;
        if (RunSlice(n) != kCpuRunNormal) return false;
        ProfileScope mfp(kProfileMfp);
        MfpSliceEnd(g_Cpu.elapsedCycles);
    }
    return true;
}

void FinishCrashLogs() {
    g_CrashLog.WaitUntilWritten();
    TellCrashLogOutcomes();
}

bool RunLoopPass() {
    TellCrashLogOutcomes();
    if (PumpMessages()) {
        // The window closed while the machine ran: its screen is taken as F12 takes it, so the
        // exit keeps the machine as the default snapshot.
        if (g_RunState != kRunStopped && g_RunState != kRunShutDown) ScreenShotCapture();
        return false;
    }
    switch (g_RunState) {
        case kRunStopped: return PassStopped();
        case kRunRunning: return PassRunning();
        case kRunWaitResetKey: return PassWaitResetKey(kRunRunning);
        case kRunWaitResetKeyDebug: return PassWaitResetKey(kRunDebug);
        case kRunDebug: return PassDebug();
        default: return true;
    }
}
