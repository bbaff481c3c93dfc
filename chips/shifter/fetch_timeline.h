// The one timeline of a display line's fetch, which the video counter, the renderer's replay and
// the frame end all follow. A line fetches its words while its display window runs, two bytes
// every four cycles (a scrolled line's extra group as its window starts), and the skip (the line
// offset's words, the extra group, a border trick's change of length) is added as its window
// ends. A CPU access at cycle t meets the fetch at t + kCounterReadAhead: that is what a counter
// read gives, and where a counter or line offset written at t takes effect. So a line's
// fetch ends, for the CPU, at its line cycle CpuFetchEndCycle: a counter read from then on gives
// the next line's start, a counter written from then on is where the next line starts (no skip
// added), and a line offset written from then on counts from the next line's end.
#pragma once

#include <algorithm>
#include <cstdint>

#include "chips/shifter/shifter_interface.h"

constexpr int32_t kCounterReadAhead = 20;

// The line cycle at which a window's fetch ends (its skip added), kept inside the line.
inline int32_t FetchEndCycle(const LineWindow& w) { return std::clamp(w.end, 1, kLineCycles); }

// The CPU's line cycle from which the fetch of a window is over.
inline int32_t CpuFetchEndCycle(const LineWindow& w) { return FetchEndCycle(w) - kCounterReadAhead; }

// The bytes a window fetches between its line cycles f and h, rounded down to whole words.
inline int32_t WindowBytes(const LineWindow& w, int32_t f, int32_t h) {
    if (h <= w.start || f >= w.end) return 0;
    const int32_t halfCycles = (std::min(h, w.end) - std::max(f, w.start)) / 2;
    return halfCycles & ~1;
}

// The bytes a line has fetched before its fetch position p (a line cycle), the extra group of a
// scrolled line (extraBytes) counted from the window's start on; the skip is not among them.
inline int32_t FetchedBytes(const LineWindow& w, int32_t p, int32_t extraBytes) {
    p = std::clamp(p, 0, FetchEndCycle(w));
    return WindowBytes(w, 0, p) + (p > w.start ? extraBytes : 0);
}
