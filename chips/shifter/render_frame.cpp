// The frame renderer: one pass over the frame's 274 visible lines, replaying the video log in
// step with the beam (one low-resolution pixel per cycle). Every fetch reads the screen copy or
// ST memory, and no frame-buffer line takes more than its 400 cells, whatever the log holds.
#include <algorithm>
#include <cstring>

#include "board/st_memory.h"
#include "chips/shifter/shifter.h"

uint16_t g_FrameBuffer[kFrameWidth * kFrameHeight];

namespace {

constexpr int32_t kFirstVisibleLine = kDisplayStartLineTopOpen;  // frame-buffer line 0
constexpr int32_t kFirstVisibleCycle = kFirstVisibleLine * kLineCycles;
constexpr int32_t kLeftBlank = kLineFirstCell;                              // cycles of a line before its first cell
constexpr int32_t kTopBorderLines = kDisplayStartLine - kFirstVisibleLine;  // 29
constexpr uint32_t kGroupBytes = 8;  // four plane words: 16 low-resolution pixels

// ---- the frame-buffer line being drawn -----------------------------------------------------

uint16_t* g_row;
int32_t g_rowPixel;  // host pixels drawn so far, 0-800; what lies beyond is dropped

void StartRow(int32_t y) {
    g_row = g_FrameBuffer + y * kFrameWidth;
    g_rowPixel = 0;
}

// A low-resolution pixel or a border cycle: two host pixels in one store.
inline void PutCell(uint32_t colour2) {
    if (g_rowPixel <= kFrameWidth - 2) std::memcpy(g_row + g_rowPixel, &colour2, 4);
    g_rowPixel += 2;
}

inline void PutMediumPixel(uint32_t colour2) {
    if (g_rowPixel < kFrameWidth) g_row[g_rowPixel] = static_cast<uint16_t>(colour2);
    g_rowPixel += 1;
}

// A run's first cell shows the line palette, which then catches up with a changed host palette.
inline uint32_t FirstCellColour(uint32_t index) {
    const uint32_t colour = g_LinePalette[index];
    if (g_PaletteDirty) {
        std::memcpy(g_LinePalette, g_HostPalette, sizeof g_LinePalette);
        g_PaletteDirty = 0;
    }
    return colour;
}

void CatchUpLinePalette() {
    if (!g_PaletteDirty) return;
    std::memcpy(g_LinePalette, g_HostPalette, sizeof g_LinePalette);
    g_PaletteDirty = 0;
}

using FourCells = uint32_t __attribute__((vector_size(16)));  // held in a register where the host has one

// The cells of a run that still fit in the row, stored at once; the row position moves on by
// all of them.
inline void PutCells(uint32_t colour2, int32_t cells) {
    const int32_t fit = std::min(cells, (kFrameWidth - g_rowPixel) / 2);
    if (fit > 0) {
        uint16_t* at = g_row + g_rowPixel;
        const FourCells four = {colour2, colour2, colour2, colour2};
        const auto put16 = [four](uint16_t* to) {
            for (int32_t k = 0; k < 4; ++k) std::memcpy(to + 8 * k, &four, sizeof four);
        };
        if (fit >= 16) {  // blocks of 16 cells, the last one ending at the last cell
            for (int32_t i = 0; i + 16 < fit; i += 16) put16(at + 2 * i);
            put16(at + 2 * (fit - 16));
        } else {
            for (int32_t i = 0; i < fit; ++i) std::memcpy(at + 2 * i, &colour2, 4);
        }
    }
    g_rowPixel += 2 * cells;
}

void DrawBorderRun(int32_t cells) {
    if (cells <= 0) return;
    PutCell(FirstCellColour(0));
    PutCells(g_HostPalette[0], cells - 1);
}

// ---- the display line being drawn ----------------------------------------------------------

int32_t g_lineScroll;  // pixels the line skips: the scroll as the line started

// ---- screen data ---------------------------------------------------------------------------

// The host address of the screen word at a fetch offset: the screen copy, or ST memory past it.
inline const uint8_t* ScreenWord(uint32_t offset) {
    if (offset < g_RenderCopyBytes) return g_RenderCopy + (offset & ~1u);
    return g_StRamHost + ((g_RenderOrigin + offset) & (kStRamBytes - 2));
}

// Screen data past the copy in one piece: none that straddles the copy's end or wraps round into
// it or at 4 MB.
const uint8_t* SpanPastCopy(uint32_t offset, uint32_t bytes) {
    const uint32_t last = offset + bytes - 2;
    if (offset < g_RenderCopyBytes || last < g_RenderCopyBytes) return nullptr;
    const uint8_t* first = ScreenWord(offset);
    return ScreenWord(last) == first + (bytes - 2) ? first : nullptr;
}

// The host bytes of the screen data from a fetch offset on when they lie in one piece (all in
// the screen copy, or all in ST memory past it), else null.
inline const uint8_t* ScreenSpan(uint32_t offset, uint32_t bytes) {
    if (offset < g_RenderCopyBytes && g_RenderCopyBytes - offset >= bytes) return g_RenderCopy + offset;
    return SpanPastCopy(offset, bytes);
}

inline uint32_t FetchWord(uint32_t offset) {
    uint16_t w;
    std::memcpy(&w, ScreenWord(offset), 2);
    return w;
}

inline uint32_t FetchByte(uint32_t offset) { return ScreenWord(offset)[(offset & 1) ^ 1]; }

// The colour indices of a low-resolution group, one nibble per pixel, pixel 0 in the low nibble.
// The last group decoded is kept: a repeat of the same plane words is not decoded again.
struct LowResGroup {
    uint64_t planes;
    uint64_t indices;
    uint32_t Index(int32_t pixel) const { return static_cast<uint32_t>(indices >> (4 * pixel)) & 15; }
};

LowResGroup g_lastGroup = {0, 0};

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "four plane words are read as one host word");

// The four plane words at fetch, plane 0 in the low 16 bits.
inline uint64_t FetchPlanes(uint32_t fetch) {
    uint64_t planes;
    if (const uint8_t* at = ScreenSpan(fetch, kGroupBytes)) {  // one load
        std::memcpy(&planes, at, 8);
        return planes;
    }
    planes = 0;
    for (int32_t k = 0; k < 4; ++k) planes |= static_cast<uint64_t>(FetchWord(fetch + 2 * k)) << (16 * k);
    return planes;
}

// Bits by which a low-resolution line's plane words are shifted left: the medium/low switch's
// and the scroll's pixels (up to 27: past 16 the shift starts one group further on).
inline int32_t LowResShift() { return g_PlaneShift + g_lineScroll; }

// Each plane word of a group shifted left by s (1-15) bits, the next group's word filling in.
inline uint64_t ShiftPlanes(uint64_t planes, uint64_t next, int32_t s) {
    uint64_t shifted = 0;
    for (int32_t k = 0; k < 4; ++k) {
        const uint32_t word = static_cast<uint32_t>(planes >> (16 * k)) & 0xFFFF;
        const uint32_t following = static_cast<uint32_t>(next >> (16 * k)) & 0xFFFF;
        shifted |= static_cast<uint64_t>(((word << s) | (following >> (16 - s))) & 0xFFFF) << (16 * k);
    }
    return shifted;
}

__attribute__((noinline)) uint64_t ShiftedPlanes(uint32_t fetch, int32_t shift) {
    fetch += kGroupBytes * static_cast<uint32_t>(shift >> 4);
    const uint64_t planes = FetchPlanes(fetch);
    return shift & 15 ? ShiftPlanes(planes, FetchPlanes(fetch + kGroupBytes), shift & 15) : planes;
}

// The plane words the group at fetch shows.
inline uint64_t ShownPlanes(uint32_t fetch) {
    const int32_t shift = LowResShift();
    return shift ? ShiftedPlanes(fetch, shift) : FetchPlanes(fetch);
}

inline LowResGroup DecodePlanes(uint64_t planes) {
    uint32_t p[4];
    for (int32_t k = 0; k < 4; ++k) p[k] = static_cast<uint32_t>(planes >> (16 * k)) & 0xFFFF;
    const uint32_t* t = g_LowResPlaneTable;
    const uint32_t left = t[p[0] >> 8] | t[p[1] >> 8] << 1 | t[p[2] >> 8] << 2 | t[p[3] >> 8] << 3;
    const uint32_t right = t[p[0] & 0xFF] | t[p[1] & 0xFF] << 1 | t[p[2] & 0xFF] << 2 | t[p[3] & 0xFF] << 3;
    return {planes, static_cast<uint64_t>(right) << 32 | left};
}

const LowResGroup& DecodeLowResGroup(uint32_t fetch) {
    const uint64_t planes = ShownPlanes(fetch);
    if (planes != g_lastGroup.planes) g_lastGroup = DecodePlanes(planes);
    return g_lastGroup;
}

void DrawLowResRun(const LowResGroup& group, int32_t first, int32_t count) {
    PutCell(FirstCellColour(group.Index(first)));
    if (g_rowPixel + 2 * (count - 1) > kFrameWidth) {
        for (int32_t i = first + 1; i < first + count; ++i) PutCell(g_HostPalette[group.Index(i)]);
        return;
    }
    uint16_t* at = g_row + g_rowPixel;  // the whole run fits in the row
    for (int32_t i = first + 1; i < first + count; ++i, at += 2) std::memcpy(at, &g_HostPalette[group.Index(i)], 4);
    g_rowPixel += 2 * (count - 1);
}

// The 16 cells of a group in the host palette.
void GroupCells(const LowResGroup& group, uint32_t* cells) {
    for (int32_t i = 0; i < 16; ++i) cells[i] = g_HostPalette[group.Index(i)];
}

// Groups 1 to groups - 1 of a run from `at` on, group 0 decoded into `group` and `cells`;
// planesAt(i) gives the plane words of group i.
template <typename PlanesAt>
void DrawFollowingGroups(uint16_t* at, int32_t groups, LowResGroup group, uint32_t* cells, PlanesAt planesAt) {
    FourCells quads[4];
    std::memcpy(quads, cells, sizeof quads);
    for (int32_t i = 1; i < groups; ++i) {
        const uint64_t planes = planesAt(i);
        if (planes != group.planes) {
            group = DecodePlanes(planes);
            GroupCells(group, cells);
            std::memcpy(quads, cells, sizeof quads);
        }
        for (int32_t k = 0; k < 4; ++k) std::memcpy(at + 32 * i + 8 * k, &quads[k], sizeof quads[k]);
    }
}

// Whole groups from the fetch position that no record reaches and that fit in the row (at least
// one). The palette cannot change inside them, so only the first cell shows the line palette,
// and a group with the plane words of the one before has its cells.
int32_t WholeLowResGroups(int32_t c) {
    const int32_t groups = std::min({g_GroupsLeft, c / 16, (kFrameWidth - g_rowPixel) / 32});
    const uint32_t fetch = g_RenderFetch;
    const LowResGroup group = DecodePlanes(ShownPlanes(fetch));
    const uint32_t firstCell = FirstCellColour(group.Index(0));
    uint32_t cells[16];
    GroupCells(group, cells);
    uint16_t* at = g_row + g_rowPixel;
    std::memcpy(at, cells, sizeof cells);
    std::memcpy(at, &firstCell, 4);
    // The groups' plane words in one block where they lie in one piece (with the group after
    // them for a shifted line).
    const int32_t shift = LowResShift(), s = shift & 15;
    const uint32_t first = fetch + kGroupBytes * static_cast<uint32_t>(shift >> 4);
    const uint8_t* const block = ScreenSpan(first, kGroupBytes * static_cast<uint32_t>(groups + (s ? 1 : 0)));
    const auto load = [block](int32_t i) {
        uint64_t planes;
        std::memcpy(&planes, block + kGroupBytes * i, 8);
        return planes;
    };
    if (block && !s) {
        DrawFollowingGroups(at, groups, group, cells, load);
    } else if (block) {
        DrawFollowingGroups(at, groups, group, cells,
                            [load, s](int32_t i) { return ShiftPlanes(load(i), load(i + 1), s); });
    } else {
        DrawFollowingGroups(at, groups, group, cells,
                            [fetch](int32_t i) { return ShownPlanes(fetch + kGroupBytes * i); });
    }
    g_rowPixel += 32 * groups;
    g_RenderFetch += kGroupBytes * groups;
    g_GroupsLeft -= groups;
    return c - 16 * groups;
}

// Eight medium-resolution pixels, chunk 0-3 of the group at fetch (two units of 16 pixels, a
// plane 0 and a plane 1 word each), from the plane words as they are now. A scrolled line shows
// them from its skipped pixels on, the following unit's words filling in.
void DrawMediumChunk(uint32_t fetch, int32_t chunk) {
    const int32_t first = 8 * chunk + g_lineScroll;  // of the pixels from the group's start
    const uint32_t unit = fetch + 4 * static_cast<uint32_t>(first >> 4);
    const int32_t bit = first & 15;
    uint32_t planeBytes[2];
    for (uint32_t plane = 0; plane < 2; ++plane) {
        const uint32_t at = unit + 2 * plane;
        planeBytes[plane] = (bit & 7) ? ((FetchWord(at) << 16 | FetchWord(at + 4)) >> (24 - bit)) & 0xFF
                                      : FetchByte(at + static_cast<uint32_t>(bit >> 3));
    }
    const uint32_t fields = g_MedResPlaneTables[0][planeBytes[0]] | g_MedResPlaneTables[1][planeBytes[1]];
    for (int32_t i = 0; i < 8; ++i) PutMediumPixel(g_HostPalette[(fields >> (2 * i)) & 3]);
}

// ---- lines ---------------------------------------------------------------------------------

// Border cells up to a budget, applying the records that fall inside. A side border's budget is
// g_BorderPixels itself, read again after every record: a handler that clears it ends the run.
int32_t BorderStretch(int32_t c, int32_t& budget) {
    while (c < budget) {
        budget -= c;
        DrawBorderRun(c);
        ApplyNextVideoRecord();
        c = NextVideoDelta();
    }
    DrawBorderRun(budget);
    return c - budget;
}

int32_t LowResGroupAt(int32_t c) {
    const LowResGroup group = DecodeLowResGroup(g_RenderFetch);
    if (c >= 16) {
        DrawLowResRun(group, 0, 16);  // it does not fit in the row
        return c - 16;
    }
    for (int32_t chunk = 0; chunk < 4; ++chunk) {
        c = ReplayVideoLog(c, 4);
        DrawLowResRun(group, 4 * chunk, 4);
    }
    return c;
}

int32_t MediumGroupAt(int32_t c) {
    if (c >= 16) {
        for (int32_t chunk = 0; chunk < 4; ++chunk) DrawMediumChunk(g_RenderFetch, chunk);
        return c - 16;
    }
    for (int32_t chunk = 0; chunk < 4; ++chunk) {
        c = ReplayVideoLog(c, 4);
        DrawMediumChunk(g_RenderFetch, chunk);
    }
    return c;
}

int32_t BorderLine(int32_t c, int32_t y) {
    StartRow(y);
    c = ReplayVideoLog(c, kLeftBlank);
    int32_t budget = kRowCells;
    c = BorderStretch(c, budget);
    return c - kLeftBlank;  // the line's last 56 cycles
}

// The end of a display line once its cells are drawn (c: the cycles to the next record). Its
// skip is added as the next line begins.
int32_t EndDisplayLine(int32_t c) {
    c -= kLeftBlank;
    g_LineFetch.skip = g_LineFetchAdjust + g_LineFetch.extraBytes;
    if (g_BlankLine) std::memset(g_row, 0, kFrameWidth * sizeof(uint16_t));
    if (g_MedResTrick) g_RenderFetch += static_cast<uint32_t>(2 * g_MedResShift);
    g_MedResTrick = 0;
    return c;
}

// ---- display lines no record touches -------------------------------------------------------

// Everything a display line's pixels come from when no record falls inside its cells.
struct QuietLineInputs {
    uint32_t palette[16];
    uint8_t screen[kGroupBytes * 21];  // its 20 groups and the next one (plane shift, scroll)
    int32_t medium;
    int32_t planeShift;
    int32_t scroll;
};

// The last quiet line drawn at each frame-buffer line, with its pixels.
struct QuietLine {
    bool valid;
    QuietLineInputs inputs;
    uint16_t pixels[kFrameWidth];
};

QuietLine g_quietLines[kFrameHeight];

// Fills the inputs of a quiet line; false when its screen data is not in one piece or reaches
// past the group after its 20 (it is then drawn).
bool TakeQuietLineInputs(QuietLineInputs& in, bool medium) {
    if (LowResShift() >= 16) return false;
    const uint8_t* screen = ScreenSpan(g_RenderFetch, sizeof in.screen);
    if (!screen) return false;
    std::memcpy(in.palette, g_HostPalette, sizeof in.palette);
    std::memcpy(in.screen, screen, sizeof in.screen);
    in.medium = medium ? 1 : 0;
    in.planeShift = g_PlaneShift;
    in.scroll = g_lineScroll;
    return true;
}

// A display line whose cycle 0 is the log cycle lineStart.
int32_t DisplayLine(int32_t c, int32_t y, int64_t lineStart) {
    StartRow(y);
    g_LineFetchAdjust = 0;
    g_LineEndDone = g_LinePlus2Done = g_RightBorderDone = g_LeftBorderDone = g_BlankLine = 0;
    g_GroupsLeft = 20;
    g_BorderPixels = 40;
    // The line before ends its fetch before this line's cycle 0, after its last cell when its
    // right border is open: the records before its fetch end, its skip, then the left blank's.
    const int32_t toFetchEnd = g_LineFetch.open ? static_cast<int32_t>(g_LineFetch.end - lineStart) : 0;
    int32_t replayed = 0;
    if (c < toFetchEnd) {  // both negative: the replay goes back to the fetch end
        c = ReplayVideoLog(c, toFetchEnd);
        replayed = toFetchEnd;
    }
    OpenLineFetch(lineStart, g_LineWindows[kFirstVisibleLine + y]);
    c = ReplayVideoLog(c, kLeftBlank - replayed);
    CatchUpLinePalette();
    g_lineScroll = g_HScroll;

    // A line whose cells no record reaches is drawn as it was the last time from the same inputs;
    // not one whose left border is open (it draws 22 groups and the end of the one before).
    QuietLine* quiet = nullptr;
    QuietLineInputs inputs;
    if (c >= kRowCells && g_BorderPixels != 0 && TakeQuietLineInputs(inputs, (g_ShifterResolution & 1) != 0)) {
        quiet = &g_quietLines[y];
        if (quiet->valid && std::memcmp(&quiet->inputs, &inputs, sizeof inputs) == 0) {
            std::memcpy(g_row, quiet->pixels, sizeof quiet->pixels);
            if (inputs.medium) g_FrameHasMediumRes = 1;
            g_LineFetch.extraBytes = HScrollExtraBytes(g_lineScroll, inputs.medium != 0);
            g_RenderFetch += 20 * kGroupBytes;
            g_GroupsLeft = 0;
            return EndDisplayLine(c - kRowCells);
        }
    }

    bool leadIn = false;
    if (g_BorderPixels != 0) {
        c = BorderStretch(c, g_BorderPixels);
        g_BorderPixels = 40;
    } else {  // left border open: the last 4 pixels of the line's first group
        c = ReplayVideoLog(c, 4);
        DrawLowResRun(DecodeLowResGroup(g_RenderFetch - 8), 12, 4);
        g_BorderPixels = 44;
        leadIn = true;
    }

    const bool medium = (g_ShifterResolution & 1) != 0;
    if (medium) g_FrameHasMediumRes = 1;
    g_LineFetch.extraBytes = HScrollExtraBytes(g_lineScroll, medium);
    do {
        if (!medium && c >= 16 && g_rowPixel + 32 <= kFrameWidth) {
            c = WholeLowResGroups(c);
            continue;
        }
        c = medium ? MediumGroupAt(c) : LowResGroupAt(c);
        g_RenderFetch += 8;
        g_GroupsLeft -= 1;
    } while (g_GroupsLeft > 0);

    if (g_BorderPixels != 0) {
        c = BorderStretch(c, g_BorderPixels);
    } else {  // right border open: the tail, from the group at the fetch position
        const int32_t runs = leadIn ? 3 : 2;
        const bool mediumTail = g_FrameHasMediumRes != 0;
        const LowResGroup group = mediumTail ? LowResGroup{} : DecodeLowResGroup(g_RenderFetch);
        for (int32_t run = 0; run < runs; ++run) {
            c = ReplayVideoLog(c, 4);
            if (mediumTail) DrawMediumChunk(g_RenderFetch, run);
            else DrawLowResRun(group, 4 * run, 4);
        }
    }

    if (quiet) {
        quiet->valid = true;
        quiet->inputs = inputs;
        std::memcpy(quiet->pixels, g_row, sizeof quiet->pixels);
    }
    return EndDisplayLine(c);
}

}  // namespace

uint16_t* GetFrameBuffer() { return g_FrameBuffer; }

void ShifterRenderFrame(const uint8_t* screen) {
    const int32_t topLines = g_TopBorderOpen ? 0 : kTopBorderLines;
    // Display up to frame-buffer line 229 (45 bottom border lines), up to 200 when the display
    // ended at 60 Hz, to the last line with the bottom border open.
    const int32_t displayEnd = std::min(kFrameHeight, DisplayEndLine() - kFirstVisibleLine);
    g_RenderCopy = screen;
    g_RenderCopyBytes = kScreenCopyBytes;
    g_RenderOrigin = g_ScreenCopyBase & (kStRamBytes - 2);
    g_RenderFetch = 0;
    g_ReplayPos = g_VideoLogBuffer;
    g_ReplayCycle = NextVideoDelta();
    g_FrameHasMediumRes = 0;

    int32_t c = ReplayVideoLog(NextVideoDelta(), kFirstVisibleCycle);
    int32_t y = 0;
    int64_t lineStart = kFirstVisibleCycle + static_cast<int64_t>(topLines) * kLineCycles;
    for (; y < topLines; ++y) c = BorderLine(c, y);
    for (; y < displayEnd; ++y, lineStart += kLineCycles) c = DisplayLine(c, y, lineStart);
    for (; y < kFrameHeight; ++y) c = BorderLine(c, y);
    while (!AtVideoLogEnd()) ApplyNextVideoRecord();
    CloseLineFetch();

    g_FrameSyncMode = g_ShifterRegs[kRegSyncMode] & 2;
    g_MedResShift = g_PlaneShift = g_MedResTrick = 0;
}
