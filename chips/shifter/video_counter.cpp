// The video counter: the address the shifter fetches at a given position, counted line by line
// through the display windows from where the previous read stopped.
#include <algorithm>

#include "chips/shifter/shifter.h"

uint32_t g_VideoCounter;

namespace {

constexpr int32_t kReadAhead = 20;
constexpr int32_t kNextFrameFrom = 158720;  // line 310: counting from the next frame's base
// Past the frame nothing more is counted (the counter has moved to the next base), so the
// count never runs beyond this.
constexpr int64_t kCountLimit = 2 * static_cast<int64_t>(kFrameCycles);

struct CounterState {
    int64_t position;  // frame cycle counted up to
    int32_t lastNow;
    int32_t bytes;
    int32_t line;
    int32_t firstLine;
    int32_t endLine;  // not included
    bool nextBase;    // counting from g_VideoBase: a step began on line 310 or later
    bool restart;
};

CounterState g_counter = {0, 0, 0, 0, 63, kDisplayEndLine, false, true};

// The bytes fetched between line cycles f and h of a window, rounded down to whole words.
int32_t WindowBytes(const LineWindow& w, int32_t f, int32_t h) {
    if (h <= w.start || f >= w.end) return 0;
    const int32_t halfCycles = (std::min(h, w.end) - std::max(f, w.start)) / 2;
    return halfCycles & ~1;
}

}  // namespace

void RestartVideoCounter() { g_counter.restart = true; }

uint32_t ShifterVideoCounter(int32_t now) {
    CounterState& s = g_counter;
    const int64_t target = std::min<int64_t>(static_cast<int64_t>(now) + kReadAhead, kCountLimit);
    if (now <= s.lastNow || s.restart) s = {0, now, 0, 0, 63, kDisplayEndLine, false, false};
    s.lastNow = now;
    if (s.position < target) {
        if (g_TopBorderOpen) s.firstLine = 34;
        s.endLine = DisplayEndLine();
    }
    while (s.position < target) {
        const auto f = static_cast<int32_t>(s.position % kLineCycles);
        const int64_t e = s.position + std::min<int64_t>(kLineCycles - f, target - s.position);
        const int32_t h = e % kLineCycles ? static_cast<int32_t>(e % kLineCycles) : kLineCycles;
        if (s.line >= s.firstLine && s.line < s.endLine && s.line < kFrameLines)
            s.bytes += WindowBytes(g_LineWindows[s.line], f, h);
        if (s.position >= kNextFrameFrom) {
            s.nextBase = true;
            s.bytes = 0;
        }
        s.position = e;
        s.line = static_cast<int32_t>(s.position / kLineCycles);
    }
    g_VideoCounter = (s.nextBase ? g_VideoBase : g_FrameVideoBase) + static_cast<uint32_t>(s.bytes);
    return g_VideoCounter;
}
