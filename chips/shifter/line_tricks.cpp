// Sync-mode and shift-mode writes: the frame and line cycles at which they come tell the tricks
// that open the borders or change a line's length. A trick is logged for the renderer and
// changes the display window of its line, which the video counter and the scheduler read.
#include "chips/shifter/shifter.h"

LineWindow g_LineWindows[kFrameLines];
int32_t g_DisplayEnable;
int32_t g_TopBorderOpen;
int32_t g_BottomBorderOpen;
int32_t g_DisplayEndLine = kDisplayEndLine;

namespace {

struct DefaultWindows {
    DefaultWindows() { ResetLineWindows(); }
} g_defaultWindows;

struct BeamPosition {
    int32_t line;       // 0-312
    int32_t lineCycle;  // 0-511
    LineWindow* window;
};

// The line of a position inside the frame; null window for a position outside it (a CPU run
// may end a little past the frame, a reset in mid-frame restarts the count).
BeamPosition Beam(int32_t now) {
    if (now < 0 || now >= kFrameCycles) return {-1, -1, nullptr};
    const int32_t line = now / kLineCycles;
    return {line, now % kLineCycles, &g_LineWindows[line]};
}

bool IsHighRes(uint8_t v) { return v >= 2; }

}  // namespace

int32_t DisplayEndLine() { return g_BottomBorderOpen ? kDisplayEndLineBottomOpen : g_DisplayEndLine; }

void ResetLineWindows() {
    for (LineWindow& w : g_LineWindows) w = kDefaultLineWindow;
    g_DisplayEnable = g_TopBorderOpen = g_BottomBorderOpen = 0;
    g_DisplayEndLine = kDisplayEndLine;
    RestartVideoCounter();
    ForgetLineRegisterWrites();
}

void SyncModeWrite(uint8_t v, int32_t now) {
    v &= 3;
    g_ShifterRegs[kRegSyncMode] = v;
    if (v & 2) return;  // 50 Hz
    // A display that already ended at 60 Hz has no bottom border to open.
    if (now >= 133924 && now <= 134752 && g_DisplayEndLine == kDisplayEndLine) g_DisplayEnable = g_BottomBorderOpen = 1;
    if (now >= 17184 && now <= 17424) g_DisplayEnable = g_TopBorderOpen = 1;
    const BeamPosition beam = Beam(now);
    if (beam.line == kDisplayStartLine) g_DisplayEnable = 1;
    // With the external-sync bit set the borders open but no line trick is made.
    if (g_DisplayEnable != 1 || v != 0 || !beam.window) return;
    const int32_t lc = beam.lineCycle;
    if (lc == 40) {
        VideoLogAppend(now, kEventBlankLine, 0);
    } else if (lc == 52) {
        beam.window->end += 4;
        VideoLogAppend(now, kEventLinePlus2, 0);
    } else if (lc >= 160 && lc <= 384) {
        beam.window->end -= 4;
        VideoLogAppend(now, kEventLineEndSync, 0);
    } else if (lc == 388 || lc == 392) {
        beam.window->end += 88;
        VideoLogAppend(now, kEventRightBorderOpen, 0);
    }
}

void ShiftModeWrite(uint8_t v, int32_t now) {
    v &= 3;
    g_ShifterRegs[kRegShiftMode] = v;
    const BeamPosition beam = Beam(now);
    if (beam.line == kDisplayStartLine) g_DisplayEnable = 1;
    const int32_t lc = beam.lineCycle;
    if (g_DisplayEnable == 1 && beam.window) {
        if (v == 1 && lc == 24) {
            VideoLogAppend(now, kEventMedResStart, 1);
            return;
        }
        if (v == 0 && lc >= 32 && lc <= 44 && lc % 4 == 0) {
            VideoLogAppend(now, kEventMedResEnd, static_cast<uint32_t>(lc - 32));
            return;
        }
        if (IsHighRes(v) && lc >= 8 && lc <= 16 && lc % 4 == 0) {
            beam.window->start -= 52;
            VideoLogAppend(now, kEventLeftBorderOpen, 0);
            return;
        }
        if (IsHighRes(v) && lc >= 164 && lc <= 176 && lc % 4 == 0) {
            beam.window->end -= 212;
            VideoLogAppend(now, kEventLineEndHiRes, 0);
            return;
        }
    }
    VideoLogAppend(now, kEventResolution, v);
}
