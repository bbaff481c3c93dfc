// The video counter: the address the shifter fetches at a given position, counted line by line
// through the display windows from where the previous read stopped, with the words the line
// offset skips at each line end and the group a scrolled line fetches more at its start.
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

// A register the count takes line by line: the lines before `keptLines` count with the value it
// had when a write replaced it, the later ones with the register as it is.
struct LineRegister {
    uint8_t kept[kFrameLines];
    int32_t keptLines;

    void Replacing(int32_t fromLine, uint8_t old) {
        for (const int32_t end = std::min(fromLine, kFrameLines); keptLines < end; ++keptLines) kept[keptLines] = old;
    }
    uint8_t At(int32_t line, uint8_t now) const { return line < keptLines ? kept[line] : now; }
};

LineRegister g_lineOffsetWrites, g_hScrollWrites;

// The line whose count a write at now reaches first: its own when it comes before the line
// cycle `from` (clamped into the line), else the next one.
int32_t FirstLineReached(int32_t now, int32_t from) {
    if (now < 0) return 0;
    if (now >= kFrameCycles) return kFrameLines;
    const int32_t line = now / kLineCycles;
    return now % kLineCycles < from ? line : line + 1;
}

// The bytes fetched between line cycles f and h of a window, rounded down to whole words.
int32_t WindowBytes(const LineWindow& w, int32_t f, int32_t h) {
    if (h <= w.start || f >= w.end) return 0;
    const int32_t halfCycles = (std::min(h, w.end) - std::max(f, w.start)) / 2;
    return halfCycles & ~1;
}

int32_t WindowEnd(const LineWindow& w) { return std::clamp(w.end, 1, kLineCycles); }

// What a display line fetches between its cycles f and h: the window's words, the extra group
// of a scrolled line as its window starts, the words the line offset skips as it ends.
int32_t LineBytes(int32_t line, int32_t f, int32_t h) {
    const LineWindow& w = g_LineWindows[line];
    int32_t bytes = WindowBytes(w, f, h);
    const int32_t start = std::clamp(w.start, 0, kLineCycles - 1), end = WindowEnd(w);
    if (f <= start && start < h) {
        const int32_t pixels = HScrollPixels(g_hScrollWrites.At(line, g_ShifterRegs[kRegHScroll + 1]));
        bytes += HScrollExtraBytes(pixels, (g_ShifterRegs[kRegShiftMode] & 1) != 0);
    }
    if (f < end && end <= h) bytes += LineOffsetBytes(g_lineOffsetWrites.At(line, g_ShifterRegs[kRegLineOffset + 1]));
    return bytes;
}

}  // namespace

void RestartVideoCounter() { g_counter.restart = true; }

void ForgetLineRegisterWrites() { g_lineOffsetWrites.keptLines = g_hScrollWrites.keptLines = 0; }

void NoteLineOffsetWrite(int32_t now) {
    const int32_t line = now >= 0 && now < kFrameCycles ? now / kLineCycles : 0;
    g_lineOffsetWrites.Replacing(FirstLineReached(now, WindowEnd(g_LineWindows[line])),
                                 g_ShifterRegs[kRegLineOffset + 1]);
}

void NoteHScrollWrite(int32_t now) {
    g_hScrollWrites.Replacing(FirstLineReached(now, kLineFirstCell), g_ShifterRegs[kRegHScroll + 1]);
}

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
        if (s.line >= s.firstLine && s.line < s.endLine && s.line < kFrameLines) s.bytes += LineBytes(s.line, f, h);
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
