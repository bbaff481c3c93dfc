// The frame end of the scheduler, in its fixed order: render, scope and messages, screen copy
// and present, sound, recorders, input, the rebase by one frame, the next frame's screen copy.
#include <algorithm>
#include <cstring>

#include "board/st_memory.h"
#include "cpu/cpu.h"
#include "machine/devices.h"
#include "machine/host.h"
#include "machine/host_keys.h"
#include "machine/memory_maps.h"
#include "machine/profile.h"
#include "machine/scheduler.h"
#include "machine/screen_copy.h"
#include "machine/settings.h"
#include "machine/sound_mix.h"

namespace {

constexpr int32_t kSamplesAt50Hz = kSampleRate / 50;
constexpr int32_t kSamplesAt60Hz = kSampleRate / 60;

// Writes the end marker into the record at the log's write position (kept inside the buffer).
void EndLog(RegWriteLog& log, RegWriteRecord* buffer, int32_t records, uint32_t marker) {
    RegWriteRecord* last = buffer + records;
    if (log.next < buffer || log.next > last) log.next = last;
    log.next->delta = marker;
}

// Fast forward: one frame in 16 is shown while Right Ctrl is down. True when this one is skipped.
bool FastForwardSkips() {
    g_FastForward = HostKeyDown(kKeyRightCtrl) ? 1 : 0;
    if (!g_FastForward) return false;
    const bool skip = g_FastForwardPhase != 0;
    g_FastForwardPhase = (g_FastForwardPhase + 1) & 15;
    return skip;
}

void CopyScreen() {
    const ScreenLock lock = DisplayLockScreen();
    if (!lock.bits) return;
    CopyFrameToSurface(lock.copy, GetFrameBuffer(), lock.bits, lock.pitchBytes);
    DisplayUnlockScreen();
}

struct SoundPlan {
    int32_t count;
    bool paced;
};

SoundPlan PlanSound() {
    const bool recording = SoundRecorderRunning() || MovieRecorderRunning();
    if (recording) return {kSamplesAt50Hz, true};
    const bool fullScreen = DisplayFullScreen();
    const bool unpaced = g_FastForward || (g_ForceVBLSync && fullScreen) || (g_FullSpeed && !fullScreen);
    if (unpaced) return {AudioOutPlayed(), false};
    return {g_FrameSyncMode ? kSamplesAt50Hz : kSamplesAt60Hz, true};
}

// The keyboard processor and its catch-up were brought up to the frame's end by the scheduler.
void Rebase() {
    g_Cpu.elapsedCycles -= kFrameCycles;
    // HBLs the frame did not reach (the CPU away in a long blit) fall into one, due at once.
    g_NextHbl = std::max(g_NextHbl - kFrameCycles, kHblLineCycle - kLineCycles);
    g_IkbdNextCatchUp -= kFrameCycles;
    g_IkbdTime -= kIkbdFrameUnits;
    g_LineStart = LineJitterAt(g_FrameCount);
    g_NextVbl = 80;
    g_FrameCount = g_FrameCount >= kFrameCountWrap - 1 ? 0 : g_FrameCount + 1;
    g_FrameVideoBase = NextFrameVideoBase();
    RegWriteLogRestart(g_YmLog, g_YmLogBuffer);
    RegWriteLogRestart(g_VideoLog, g_VideoLogBuffer);
    g_Line = 0;
}

}  // namespace

void TakeScreenCopy(uint32_t base) {
    const uint32_t first = std::min<uint32_t>(kScreenCopyBytes, kStRamBytes - base);
    std::memcpy(g_ScreenCopy, g_StRamHost + base, first);
    std::memcpy(g_ScreenCopy + first, g_StRamHost, kScreenCopyBytes - first);
    g_ScreenCopyBase = base;
    MoveLoggedWriteWindow(base);
}

void RunFrameEnd() {
    ProfileScope frameEnd(kProfileFrameEnd);
    const bool skipped = FastForwardSkips();
    EndLog(g_VideoLog, g_VideoLogBuffer, kVideoLogRecords, kVideoLogEnd);
    {
        ProfileScope video(kProfileVideo);
        ShifterRenderFrame(g_ScreenCopy);
    }
    if (g_bSoundDebug) DrawSoundScope(g_MixSampleCount);
    if (g_bProfile) OsdDrawAll();
    else OsdDrawNotices();
    if (!skipped) {
        CopyScreen();
        DisplayPresent();
    }
    EndLog(g_YmLog, g_YmLogBuffer, kYmLogRecords, kYmLogEnd);
    const SoundPlan sound = PlanSound();
    {
        ProfileScope mix(kProfileSound);
        DmaSoundEndFrame();
        if (sound.count >= 1 && sound.count <= kMixMaxSamples) {
            MixFrameSound(sound.count);
            if (SoundRecorderRunning()) SoundRecorderAddSamples(g_MixOutput, sound.count);
            AudioOutWrite(g_MixOutput, sound.count * 4, sound.paced);
        }
    }
    if (MovieRecorderRunning()) MovieRecorderAddFrame(g_MixOutput, sound.count);
    HostInputPollJoystick();
    PollIkbdInput();
    Rebase();
    DmaSoundNewFrame();
    TakeScreenCopy(g_FrameVideoBase & (kStRamBytes - 2));
    ResetLineWindows();
}
