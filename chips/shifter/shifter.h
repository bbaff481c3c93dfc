// The shifter's internal state, shared by its files and its tests. What the rest of the machine
// uses is declared in shifter_interface.h.
#pragma once

#include <cstdint>

#include "board/chip_settings.h"
#include "board/reg_write_log.h"
#include "board/timing.h"
#include "chips/shifter/shifter_interface.h"

// ---- register page -------------------------------------------------------------------------

constexpr int32_t kRegVideoBaseHigh = 0x01;
constexpr int32_t kRegVideoBaseMid = 0x03;
constexpr int32_t kRegVideoBaseLow = 0x0D;
constexpr int32_t kRegLineOffset = 0x0E;  // a word: $0E high, $0F low
constexpr int32_t kRegPalette = 0x40;     // 16 colour words
constexpr int32_t kRegShiftMode = 0x60;
constexpr int32_t kRegHScroll = 0x64;  // two bytes: $65 holds the pixels to skip (STE)

void VideoBaseHighWrite(uint8_t b);
void VideoBaseMidWrite(uint8_t b);
void SteVideoBaseLowWrite(uint8_t b);
void SteVideoCounterWrite(int32_t shift, uint8_t b, int32_t now);  // shift 16, 8 or 0
void SteLineOffsetWrite(uint32_t value, bool word, int32_t now);
void PaletteWriteWord(int32_t offset, uint16_t w, int32_t now);
void PaletteWriteByte(int32_t offset, uint8_t b, int32_t now);
void SteHScrollWrite(int32_t offset, uint8_t b, int32_t now);
// The sync-mode and shift-mode writes also recognise the border and line-length tricks.
void SyncModeWrite(uint8_t v, int32_t now);
void ShiftModeWrite(uint8_t v, int32_t now);

// The video counter where a CPU access at now meets the fetch (an ST address), computed from the
// previous call's position.
uint32_t ShifterVideoCounter(int32_t now);
extern uint32_t g_VideoCounter;
// An STE counter write: byte b replaces bits shift to shift + 7 of the counter as it stands there;
// the new counter, from which the fetch goes on.
uint32_t VideoCounterWrite(int32_t shift, uint8_t b, int32_t now);
// Makes the next counter read count from the frame's start.
void RestartVideoCounter();
// A new frame: every line counts with the line offset and scroll as the registers hold them.
void ForgetLineRegisterWrites();
// Before the line offset ($0F) or the scroll ($65) changes at now: the lines counted with the
// old value keep it (the counter may reach them later).
void NoteLineOffsetWrite(int32_t now);
void NoteHScrollWrite(int32_t now);

// A display line's first drawn cycle (its first border cell): a scroll written before it counts
// from that line on, one written later from the next line.
constexpr int32_t kLineFirstCell = 56;
// What the line registers make of their bytes: the bytes the line offset ($0F) skips at a
// line end, the pixels the scroll ($65) skips at a line start (both none on an ST), and the
// bytes a scrolled line fetches beyond what it shows (one more 16-pixel group).
int32_t LineOffsetBytes(uint32_t written);
int32_t HScrollPixels(uint32_t written);
inline int32_t HScrollExtraBytes(int32_t pixels, bool medium) { return pixels ? (medium ? 4 : 8) : 0; }

// ---- register-write logs -------------------------------------------------------------------

enum VideoEventCode : uint32_t {
    kEventPalette = 0x00,  // $00-$1E: entry code / 2
    kEventVideoCounter = 0x20,
    kEventResolution = 0x22,
    kEventRightBorderOpen = 0x24,
    kEventLeftBorderOpen = 0x26,
    kEventLineEndHiRes = 0x28,
    kEventLineEndSync = 0x2A,
    kEventLineOffset = 0x2C,  // the written value in the code's high 16 bits
    kEventRamByte = 0x2E,     // likewise the byte
    kEventRamWord = 0x30,     // likewise the word
    kEventMedResStart = 0x32,
    kEventMedResEnd = 0x34,
    kEventBlankLine = 0x36,
    kEventLinePlus2 = 0x38,
    kEventHScroll = 0x3A,  // the written $FF8265 byte in the code's high 16 bits
};

// ---- colour and bitplane tables ------------------------------------------------------------

// A colour word's bits 0-11 -> RGB565, as the ST ([0]: 3 bits a gun) and the STE ([1]) show it.
extern uint16_t g_ColourTables[2][4096];
extern uint32_t g_LowResPlaneTable[256];      // bitplane byte -> one bit per nibble, leftmost first
extern uint32_t g_MedResPlaneTables[2][256];  // bitplane byte -> one bit per 2-bit field (x1, x2)
extern uint32_t g_Rgb32Table[65536];          // RGB565 -> XRGB8888

// The RGB565 the running machine shows for a colour word.
inline uint16_t ShownColour(uint32_t word) { return g_ColourTables[IsSte() ? 1 : 0][word & 0xFFF]; }

// ---- renderer ------------------------------------------------------------------------------

// Border cycles or low-resolution pixels in a frame-buffer line: a low-resolution pixel is two wide.
constexpr int32_t kRowCells = kFrameWidth / 2;

extern const RegWriteRecord* g_ReplayPos;
// The frame's screen data: the fetch offsets below g_RenderCopyBytes come from the screen copy,
// the others from ST memory at g_RenderOrigin + offset (wrapping at 4 MB).
extern const uint8_t* g_RenderCopy;
extern uint32_t g_RenderCopyBytes;  // 64 KB; 0 from a video-counter record on
extern uint32_t g_RenderOrigin;     // ST address of fetch offset 0, word aligned
extern uint32_t g_RenderFetch;      // offset of the next group from g_RenderOrigin (wraps)
extern int32_t g_LineFetchAdjust;
extern int32_t g_GroupsLeft;
extern int32_t g_BorderPixels;
extern int32_t g_RightBorderDone, g_LeftBorderDone, g_LineEndDone, g_LinePlus2Done, g_BlankLine;
extern int32_t g_LineOffsetBytes;  // skipped at every display-line end: 2 x $FF820F on an STE
extern int32_t g_HScroll;          // pixels skipped from the next display line on: $FF8265 on an STE
extern int32_t g_MedResTrick;
extern int32_t g_MedResShift;
extern int32_t g_PlaneShift;
extern int32_t g_FrameHasMediumRes;
extern int32_t g_PaletteDirty;
extern uint32_t g_PaletteChanges;  // counts the replayed palette writes

extern int64_t g_ReplayCycle;  // the log cycle of the record at g_ReplayPos

// The fetch of the display line being drawn, on the fetch timeline (fetch_timeline.h): a counter
// or line offset record from the line's fetch end on is kept for the next line, and the line's
// skip is added once its fetch is over, as the next line begins.
struct LineFetch {
    bool open;      // a display line's fetch is under way or its skip is still to add
    int64_t start;  // the log cycle of the line's cycle 0
    int64_t end;    // the log cycle from which its fetch is over
    LineWindow window;
    int32_t extraBytes;  // the scrolled line's extra group
    uint32_t origin;     // the fetch offset the line would have started from to be where it is
    int32_t skip;        // added at its end with the line offset: its tricks' bytes and extra group
    bool nextStartSet;   // a counter written after the fetch end: where the next line starts
    uint32_t nextStart;
    bool nextOffsetSet;  // a line offset written after the fetch end: from the next line on
    int32_t nextOffset;
};
extern LineFetch g_LineFetch;
// The open line's fetch over: its skip added, or the counter written after its fetch end taken;
// a line offset written then holds from here on.
void CloseLineFetch();
// A display line starting at log cycle start with window w, once the open one is closed.
void OpenLineFetch(int64_t start, const LineWindow& w);

// Advances the replay by cycles; the counter holds the cycles to the record at g_ReplayPos.
int32_t ReplayVideoLog(int32_t counter, int32_t cycles);
// Applies the record at g_ReplayPos and moves on (never past the end marker).
void ApplyNextVideoRecord();
bool AtVideoLogEnd();
// Cycles from the previous record to the one at g_ReplayPos.
int32_t NextVideoDelta();
