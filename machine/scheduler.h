// The frame and event scheduler: between CPU runs it performs what is due at the CPU's cycle
// position, raises at most one interrupt, and says how far the CPU may run.
#pragma once

#include <cstdint>

#include "board/timing.h"  // kFrameCycles, kLineCycles

enum EventKind : int32_t {
    kEventVbl = 0,
    kEventHbl = 1,
    kEventTimerA = 2,
    kEventTimerB = 3,  // also the end of a display line
    kEventTimerC = 4,
    kEventTimerD = 5,
    kEventAcia = 6,  // also the keyboard processor's catch-up
    kEventFdc = 7,
    kEventNone = 8,
};

// The HBL's place in every line (the frame is a whole number of lines, so it keeps its phase).
constexpr int32_t kHblLineCycle = 16;

// The frame count runs modulo this multiple of the line jitter's 33 frames: it never overflows,
// and the jitter runs on across the wrap.
constexpr int32_t kFrameCountWrap = 33 * (INT32_MAX / 33);

extern int32_t g_EventKind;
extern int32_t g_IkbdNextCatchUp;
extern int32_t g_NextVbl;
extern int32_t g_NextHbl;
extern int32_t g_FrameCount;
extern int32_t g_Line;
extern int32_t g_LineStart;
extern uint8_t g_FastForward;
extern int32_t g_FastForwardPhase;

extern const int32_t g_LineJitter[33];
// g_LineJitter at an index that may be negative (from a frame count loaded from a snapshot),
// folded into 0-32.
int32_t LineJitterAt(int32_t index);

// Power-on: the first frame's event times, line and count; the frame's display window and
// borders as a frame starts (ResetLineWindows).
void ResetScheduler();

// -1: the frame ended (the frame-end sequence ran); 0: one interrupt was made pending;
// n > 0: run the CPU n cycles (a multiple of 4, at least 4).
int32_t ScheduleNextSlice();

// The frame-end sequence (frame_end.cpp).
void RunFrameEnd();
// The 64 KB at base (even, below 4 MB; wrapping there) into g_ScreenCopy, and the logged-write
// window over them: each frame end at the next frame's video base, a snapshot load at the one the
// snapshot's machine had.
void TakeScreenCopy(uint32_t base);
