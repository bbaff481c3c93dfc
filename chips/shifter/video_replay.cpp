// The replay of the video log: the renderer's state, what each record does to it, and a full
// log's older half taken at once.
#include <algorithm>

#include "board/st_memory.h"
#include "chips/shifter/fetch_timeline.h"
#include "chips/shifter/shifter.h"

int32_t g_ShifterResolution;
int32_t g_FrameSyncMode = 1;
uint8_t g_ScreenCopy[kScreenCopyBytes];
uint32_t g_ScreenCopyBase;
uint32_t g_HostPalette[16];
uint32_t g_LinePalette[16];
int32_t g_PaletteDirty;
uint32_t g_PaletteChanges;

const RegWriteRecord* g_ReplayPos = g_VideoLogBuffer;
int64_t g_ReplayCycle;
LineFetch g_LineFetch;
const uint8_t* g_RenderCopy = g_ScreenCopy;
uint32_t g_RenderCopyBytes = kScreenCopyBytes;
uint32_t g_RenderOrigin;
uint32_t g_RenderFetch;
int32_t g_LineFetchAdjust;
int32_t g_GroupsLeft;
int32_t g_BorderPixels;
int32_t g_RightBorderDone, g_LeftBorderDone, g_LineEndDone, g_LinePlus2Done, g_BlankLine;
int32_t g_LineOffsetBytes;
int32_t g_HScroll;
int32_t g_MedResTrick;
int32_t g_MedResShift;
int32_t g_PlaneShift;
int32_t g_FrameHasMediumRes;

namespace {

using ReplayHandler = void (*)(const RegWriteRecord&);

uint32_t CodeData(const RegWriteRecord& r) { return r.code >> 16; }

bool IsPaletteRecord(const RegWriteRecord& r) { return (r.code & 0xFFFF) < kEventPalette + 0x20; }

void ShowPaletteRecord(const RegWriteRecord& r, uint32_t palette[16]) {
    const uint32_t rgb = ShownColour(r.value);
    palette[(r.code & 0x1F) >> 1] = rgb << 16 | rgb;
}

void ReplayPaletteEntry(const RegWriteRecord& r) {
    ShowPaletteRecord(r, g_HostPalette);
    g_PaletteDirty = 1;
    ++g_PaletteChanges;
}

// From here on the frame is fetched from ST memory as it is now, at the address plus the offset.
// The shifter fetches words: the counter's bit 0 is not used.
void FetchFrom(uint32_t address, uint32_t offset) {
    g_RenderCopyBytes = 0;
    g_RenderOrigin = address & (kStRamBytes - 2);
    g_RenderFetch = offset;
}

bool AfterFetchEnd() { return g_LineFetch.open && g_ReplayCycle >= g_LineFetch.end; }

// Before the display the first line starts at the counter; after a line's fetch end the next
// line does. During the fetch it goes on from the counter where the write meets it: the groups
// still to draw come from there, and the line's end adds its skip to it.
void ReplayVideoCounter(const RegWriteRecord& r) {
    LineFetch& f = g_LineFetch;
    if (!f.open) {
        FetchFrom(r.value, 0);
        return;
    }
    if (AfterFetchEnd()) {
        f.nextStart = r.value;
        f.nextStartSet = true;
        return;
    }
    const int64_t p = g_ReplayCycle - f.start + kCounterReadAhead;
    const int32_t fetched =
        FetchedBytes(f.window, static_cast<int32_t>(std::clamp<int64_t>(p, 0, kLineCycles)), f.extraBytes);
    const uint32_t drawn = g_RenderFetch - f.origin;
    f.origin = 0u - static_cast<uint32_t>(fetched);
    FetchFrom(r.value, f.origin + drawn);
}

void ReplayShiftMode(const RegWriteRecord& r) { g_ShifterResolution = static_cast<int32_t>(r.value & 3); }

void ReplayRightBorderOpen(const RegWriteRecord&) {
    if (g_LineEndDone || g_RightBorderDone) return;
    g_LineFetchAdjust += 28;
    g_GroupsLeft += 2;
    g_BorderPixels = 0;
    g_RightBorderDone = 1;
}

void ReplayLeftBorderOpen(const RegWriteRecord&) {
    if (g_LeftBorderDone) return;
    g_RenderFetch += 8;
    g_GroupsLeft += 2;
    g_LineFetchAdjust += 2;
    g_BorderPixels = 0;
    g_LeftBorderDone = 1;
}

void ReplayLineEndHiRes(const RegWriteRecord&) {
    if (g_LineEndDone) return;
    g_LineFetchAdjust -= 106;
    g_LineEndDone = 1;
}

void ReplayLineEndSync(const RegWriteRecord&) {
    if (g_LineEndDone) return;
    g_LineFetchAdjust -= 2;
    g_LineEndDone = 1;
}

// Written after the line's fetch end, it counts from the next line's end.
void ReplayLineOffset(const RegWriteRecord& r) {
    const int32_t bytes = LineOffsetBytes(CodeData(r));
    if (!AfterFetchEnd()) {
        g_LineOffsetBytes = bytes;
        return;
    }
    g_LineFetch.nextOffset = bytes;
    g_LineFetch.nextOffsetSet = true;
}

void ReplayHScroll(const RegWriteRecord& r) { g_HScroll = HScrollPixels(CodeData(r)); }

// The screen copy holds the 64 KB from its base, in ST memory's byte order.
void StoreScreenCopyByte(uint32_t address, uint32_t b) {
    g_ScreenCopy[((address - g_ScreenCopyBase) & (kScreenCopyBytes - 1)) ^ 1] = static_cast<uint8_t>(b);
}

void ReplayRamByte(const RegWriteRecord& r) { StoreScreenCopyByte(r.value, CodeData(r)); }

void ReplayRamWord(const RegWriteRecord& r) {
    StoreScreenCopyByte(r.value, CodeData(r) >> 8);
    StoreScreenCopyByte(r.value + 1, CodeData(r));
}

void ReplayMedResStart(const RegWriteRecord&) {
    g_ShifterResolution = 1;
    g_MedResTrick = 1;
}

// Line cycle 32 gives a shift of 2, 36 of 3, 40 of 0 and 44 of 1 (in steps of 4 pixels).
void ReplayMedResEnd(const RegWriteRecord& r) {
    g_ShifterResolution = 0;
    if (g_MedResTrick) {
        const int32_t a = (static_cast<int32_t>(r.value / 4) - 2) & 3;
        g_MedResShift = a;
        g_PlaneShift = 4 * a;
        g_RenderFetch -= static_cast<uint32_t>(2 * a);
    } else {
        g_MedResShift = 0;
        g_PlaneShift = 0;
    }
}

void ReplayBlankLine(const RegWriteRecord&) { g_BlankLine = 1; }

void ReplayLinePlus2(const RegWriteRecord&) {
    if (g_LinePlus2Done) return;
    g_LineFetchAdjust += 2;
    g_LinePlus2Done = 1;
}

// By the code's low 16 bits / 2.
constexpr ReplayHandler kReplayHandlers[] = {
    ReplayPaletteEntry, ReplayPaletteEntry, ReplayPaletteEntry, ReplayPaletteEntry,    ReplayPaletteEntry,
    ReplayPaletteEntry, ReplayPaletteEntry, ReplayPaletteEntry, ReplayPaletteEntry,    ReplayPaletteEntry,
    ReplayPaletteEntry, ReplayPaletteEntry, ReplayPaletteEntry, ReplayPaletteEntry,    ReplayPaletteEntry,
    ReplayPaletteEntry, ReplayVideoCounter, ReplayShiftMode,    ReplayRightBorderOpen, ReplayLeftBorderOpen,
    ReplayLineEndHiRes, ReplayLineEndSync,  ReplayLineOffset,   ReplayRamByte,         ReplayRamWord,
    ReplayMedResStart,  ReplayMedResEnd,    ReplayBlankLine,    ReplayLinePlus2,       ReplayHScroll,
};
constexpr uint32_t kReplayHandlerCount = sizeof kReplayHandlers / sizeof kReplayHandlers[0];
static_assert(kReplayHandlerCount == (kEventHScroll >> 1) + 1);

const RegWriteRecord* const kLastRecord = g_VideoLogBuffer + kVideoLogRecords;

}  // namespace

void ShifterRestoreLineRegisters() {
    g_LineOffsetBytes = LineOffsetBytes(g_ShifterRegs[kRegLineOffset + 1]);
    g_HScroll = HScrollPixels(g_ShifterRegs[kRegHScroll + 1]);
    ForgetLineRegisterWrites();
    RestartVideoCounter();
}

void ShifterShownPaletteNow(uint32_t palette[16]) {
    std::copy(g_HostPalette, g_HostPalette + 16, palette);
    for (const RegWriteRecord* r = g_VideoLogBuffer; r < g_VideoLog.next; ++r)
        if (IsPaletteRecord(*r)) ShowPaletteRecord(*r, palette);
}

void ShifterRestartVideoLog() {
    ShifterShownPaletteNow(g_HostPalette);
    std::copy(g_HostPalette, g_HostPalette + 16, g_LinePalette);
    RegWriteLogRestart(g_VideoLog, g_VideoLogBuffer);
}

void CloseLineFetch() {
    LineFetch& f = g_LineFetch;
    if (f.open) {
        if (f.nextStartSet) FetchFrom(f.nextStart, 0);
        else g_RenderFetch += static_cast<uint32_t>(f.skip + g_LineOffsetBytes);
        if (f.nextOffsetSet) g_LineOffsetBytes = f.nextOffset;
    }
    f = {};
}

void OpenLineFetch(int64_t start, const LineWindow& w) {
    CloseLineFetch();
    g_LineFetch = {true, start, start + CpuFetchEndCycle(w), w, 0, g_RenderFetch, 0, false, 0, false, 0};
}

bool AtVideoLogEnd() { return g_ReplayPos >= kLastRecord || g_ReplayPos->delta == kVideoLogEnd; }

// A delta above the marker cannot come from the appends; it counts as 0.
int32_t NextVideoDelta() {
    if (AtVideoLogEnd()) return static_cast<int32_t>(kVideoLogEnd);
    return g_ReplayPos->delta > kVideoLogEnd ? 0 : static_cast<int32_t>(g_ReplayPos->delta);
}

void ApplyNextVideoRecord() {
    if (AtVideoLogEnd()) return;
    const uint32_t index = (g_ReplayPos->code & 0xFFFF) >> 1;
    if (index < kReplayHandlerCount) kReplayHandlers[index](*g_ReplayPos);
    ++g_ReplayPos;
    g_ReplayCycle += NextVideoDelta();
}

// The end marker's delta keeps the counter positive for the rest of the frame.
int32_t ReplayVideoLog(int32_t counter, int32_t cycles) {
    counter -= cycles;
    while (counter < 0 && !AtVideoLogEnd()) {
        ApplyNextVideoRecord();
        counter += NextVideoDelta();
    }
    return counter;
}

namespace {

// A log that fills (more writes than a frame can make, as after resets in mid-frame): its older
// half takes effect at once, as records before the first visible line do. The last video-counter
// record among them stays in the log, at its cycle: the frame starts fetching from the screen
// copy, and from the counter on from ST memory.
void MakeRoomInLog(int32_t) {
    RegWriteRecord* const half = g_VideoLogBuffer + kVideoLogRecords / 2;
    uint64_t cycles = 0, counterCycle = 0;
    const RegWriteRecord* counter = nullptr;
    for (const RegWriteRecord* r = g_VideoLogBuffer; r < half; ++r) {
        cycles += r->delta;
        if ((r->code & 0xFFFF) == kEventVideoCounter) {
            counter = r;
            counterCycle = cycles;
        } else {
            g_ReplayPos = r;
            ApplyNextVideoRecord();
        }
    }
    g_ReplayPos = g_VideoLogBuffer;
    const RegWriteRecord* keep = half;
    uint64_t firstDelta = cycles + half->delta;
    if (counter) {
        RegWriteRecord* const slot = half - 1;
        const RegWriteRecord kept = *counter;
        *slot = kept;
        half->delta = static_cast<uint32_t>(std::min<uint64_t>(firstDelta - counterCycle, kVideoLogEnd - 1));
        keep = slot;
        firstDelta = counterCycle;
    }
    RegWriteLogKeepFrom(g_VideoLog, g_VideoLogBuffer, keep, firstDelta, kVideoLogEnd);
}

const struct ConnectLog {
    ConnectLog() { g_VideoLogFull = MakeRoomInLog; }
} g_connectLog;

}  // namespace
