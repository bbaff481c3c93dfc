// The video counter: the address the shifter fetches at a given position, counted line by line
// through the display windows from where the previous read stopped, with the words the line
// offset skips at each line end and the group a scrolled line fetches more at its start. A
// counter write replaces a byte of the counter as it stands where the write meets the fetch;
// the count goes on from there.
#include <algorithm>

#include "chips/shifter/fetch_timeline.h"
#include "chips/shifter/shifter.h"

uint32_t g_VideoCounter;

namespace {

constexpr int32_t kNextFrameFrom = 158720;  // line 310: counting from the next frame's base
// Past the frame nothing more is counted (the counter has moved to the next base), so the
// count never runs beyond this.
constexpr int64_t kCountLimit = 2 * static_cast<int64_t>(kFrameCycles);

struct CounterState {
    int64_t position;  // frame cycle counted up to
    int32_t lastNow;
    uint32_t value;  // the counter at position
    int32_t line;
    int32_t firstLine;
    int32_t endLine;  // not included
    // Counting from g_VideoBase: a step began on line 310 or later. The counter follows the base
    // register from then on, until a counter write sets it.
    bool nextBase;
    bool writtenAfterNextBase;
    bool restart;
};

// The count as a frame starts.
CounterState FrameStart(int32_t now) {
    return {0, now, g_FrameVideoBase, 0, kDisplayStartLine, kDisplayEndLine, false, false, false};
}

CounterState g_counter = {0, 0, 0, 0, kDisplayStartLine, kDisplayEndLine, false, false, true};
// The count just after the frame's last counter write: a count that must start again in mid-frame
// starts from there when it can.
CounterState g_afterLastWrite;
bool g_frameHasWrite;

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

// The line whose count a write at position p reaches first: its own when it comes before the line
// cycle `from` (clamped into the line), else the next one.
int32_t FirstLineReached(int64_t p, int32_t from) {
    if (p < 0) return 0;
    if (p >= kFrameCycles) return kFrameLines;
    const auto line = static_cast<int32_t>(p / kLineCycles);
    return p % kLineCycles < from ? line : line + 1;
}

// What a display line fetches between its cycles f and h: the window's words, the extra group
// of a scrolled line as its window starts, the words the line offset skips as it ends.
int32_t LineBytes(int32_t line, int32_t f, int32_t h) {
    const LineWindow& w = g_LineWindows[line];
    const int32_t pixels = HScrollPixels(g_hScrollWrites.At(line, g_ShifterRegs[kRegHScroll + 1]));
    const int32_t extra = HScrollExtraBytes(pixels, (g_ShifterRegs[kRegShiftMode] & 1) != 0);
    const int32_t end = FetchEndCycle(w);
    int32_t bytes = FetchedBytes(w, h, extra) - FetchedBytes(w, f, extra);
    if (f < end && end <= h) bytes += LineOffsetBytes(g_lineOffsetWrites.At(line, g_ShifterRegs[kRegLineOffset + 1]));
    return bytes;
}

// The count taken on to target.
void CountTo(CounterState& s, int64_t target) {
    if (s.position < target) {
        if (g_TopBorderOpen) s.firstLine = kDisplayStartLineTopOpen;
        s.endLine = DisplayEndLine();
    }
    while (s.position < target) {
        const auto f = static_cast<int32_t>(s.position % kLineCycles);
        const int64_t e = s.position + std::min<int64_t>(kLineCycles - f, target - s.position);
        const int32_t h = e % kLineCycles ? static_cast<int32_t>(e % kLineCycles) : kLineCycles;
        if (s.line >= s.firstLine && s.line < s.endLine && s.line < kFrameLines)
            s.value += static_cast<uint32_t>(LineBytes(s.line, f, h));
        if (s.position >= kNextFrameFrom) s.nextBase = true;
        s.position = e;
        s.line = static_cast<int32_t>(s.position / kLineCycles);
    }
}

uint32_t CounterValue(const CounterState& s) { return s.nextBase && !s.writtenAfterNextBase ? g_VideoBase : s.value; }

// The count up to the fetch position a CPU access at now meets. Time that runs back (a second
// access at an earlier position) counts again from the frame's start, or from the frame's last
// counter write before that position.
CounterState& CountFor(int32_t now) {
    CounterState& s = g_counter;
    const int64_t target = std::min<int64_t>(static_cast<int64_t>(now) + kCounterReadAhead, kCountLimit);
    if (s.restart) g_frameHasWrite = false;
    if (now < s.lastNow || s.restart) {
        s = g_frameHasWrite && g_afterLastWrite.position <= target ? g_afterLastWrite : FrameStart(now);
    }
    s.lastNow = now;
    CountTo(s, target);
    return s;
}

}  // namespace

void RestartVideoCounter() { g_counter.restart = true; }

void ForgetLineRegisterWrites() { g_lineOffsetWrites.keptLines = g_hScrollWrites.keptLines = 0; }

// A line offset written at now counts from the first line whose fetch ends after it.
void NoteLineOffsetWrite(int32_t now) {
    const int64_t p = static_cast<int64_t>(now) + kCounterReadAhead;
    const int32_t line = p >= 0 && p < kFrameCycles ? static_cast<int32_t>(p / kLineCycles) : 0;
    g_lineOffsetWrites.Replacing(FirstLineReached(p, FetchEndCycle(g_LineWindows[line])),
                                 g_ShifterRegs[kRegLineOffset + 1]);
}

void NoteHScrollWrite(int32_t now) {
    g_hScrollWrites.Replacing(FirstLineReached(now, kLineFirstCell), g_ShifterRegs[kRegHScroll + 1]);
}

uint32_t ShifterVideoCounter(int32_t now) {
    g_VideoCounter = CounterValue(CountFor(now));
    return g_VideoCounter;
}

uint32_t VideoCounterWrite(int32_t shift, uint8_t b, int32_t now) {
    CounterState& s = CountFor(now);
    uint32_t value = CounterValue(s);
    value = (value & ~(0xFFu << shift)) | static_cast<uint32_t>(b) << shift;
    s.value = value;
    if (s.nextBase) s.writtenAfterNextBase = true;
    g_afterLastWrite = s;
    g_frameHasWrite = true;
    g_VideoCounter = value;
    return value;
}

uint32_t NextFrameVideoBase() {
    const CounterState& s = g_counter;
    return !s.restart && s.nextBase && s.writtenAfterNextBase ? s.value : g_VideoBase;
}
