// What the machine calls of the shifter and renderer: its register page and the logged screen
// window, its reset, the frame render and the state the scheduler and the screen copy read.
#pragma once

#include <cstdint>

#include "board/timing.h"
#include "chips/shifter/frame_size.h"
#include "cpu/cpu.h"

constexpr uint32_t kScreenCopyBytes = 0x10000;

struct LineWindow {
    int32_t start;
    int32_t end;
};
constexpr LineWindow kDefaultLineWindow = {96, 416};  // a line's as a frame starts

extern uint8_t g_ShifterRegs[256];
constexpr int32_t kRegSyncMode = 0x0A;  // bit 1 set: 50 Hz
extern uint32_t g_VideoBase;
extern uint32_t g_FrameVideoBase;
extern LineWindow g_LineWindows[kFrameLines];
extern int32_t g_DisplayEnable;
extern int32_t g_TopBorderOpen;
extern int32_t g_BottomBorderOpen;
// The frame's first display line: 63, or 34 with the top border open (the first line the frame
// buffer holds).
constexpr int32_t kDisplayStartLine = 63;
constexpr int32_t kDisplayStartLineTopOpen = 34;
// The first line past the frame's vertical display, not counting an opened bottom border: 263,
// or 234 once the frame was still at 60 Hz at the end of line 233 (set by the scheduler, back to
// 263 with ResetLineWindows).
constexpr int32_t kDisplayEndLine = 263;
constexpr int32_t kDisplayEndLine60Hz = 234;
constexpr int32_t kDisplayEndLineBottomOpen = 310;
extern int32_t g_DisplayEndLine;
// The first line past the frame's vertical display as the scheduler, the video counter and the
// renderer all take it: 310 with the bottom border open, else g_DisplayEndLine.
int32_t DisplayEndLine();
extern int32_t g_ShifterResolution;
extern int32_t g_FrameSyncMode;  // the last rendered frame: non-zero 50 Hz, 0 60 Hz
extern uint8_t g_ScreenCopy[kScreenCopyBytes];
// The ST address of the screen copy's first byte (word aligned, below 4 MB), set with the copy:
// offset k holds the byte at g_ScreenCopyBase + k (wrapping at 4 MB).
extern uint32_t g_ScreenCopyBase;
extern uint16_t g_FrameBuffer[kFrameWidth * kFrameHeight];
// The RGB565 colour of each palette entry twice in 32 bits: the palette at the frame's start
// and the palette as the line being drawn has it.
extern uint32_t g_HostPalette[16];
extern uint32_t g_LinePalette[16];
extern int32_t g_FrameHasMediumRes;  // a line of the last rendered frame was medium resolution

uint32_t ShifterRegReadByte(uint32_t address, const MemRegion* region, int32_t cycle);
uint32_t ShifterRegReadWord(uint32_t address, const MemRegion* region, int32_t cycle);
void ShifterRegWriteByte(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
void ShifterRegWriteWord(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
// Write-map handlers of the logged screen window: store into RAM (address modulo 4 MB) and log;
// above the RAM's size there is nothing to store and nothing to show.
void LoggedRamWriteByte(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
void LoggedRamWriteWord(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
// Part of IoReset: the video base and the frame's copy of it, the line offset's low byte, the
// shift mode and the resolution 0; the video counter counts from the frame's start.
void ShifterIoReset();
// The rest of the machine reset, which runs IoReset first: the base registers $01 and $03, the
// line offset's high byte and the renderer's line offset, and the horizontal scroll 0; the video
// log restarts; the STE base byte, the palette (cut to the machine's bits, after a change of
// machine), the sync and shift modes stay.
void ShifterReset();
// The renderer's line offset and scroll, and the video counter's, as the register page holds
// them (after a snapshot load).
void ShifterRestoreLineRegisters();
// After a snapshot load and at a reset: on an ST the palette's words are cut to the ST's bits and
// shown at the ST's levels at once, whatever they held (an older snapshot kept all 16 bits and
// showed the STE's levels on either machine; an STE set to an ST holds the STE's words until its
// reset, and snapshots saved then too); an STE's stay as they were.
void ShifterKeepStColours();
// The shown palette as the frame's palette writes so far leave it (the frame's end shows them; a
// snapshot saved in the middle of a frame holds it).
void ShifterShownPaletteNow(uint32_t palette[16]);
// The frame's video log starts again from cycle 0, empty, as the cycle count does at a reset (and
// a load sets the frame it goes on with): the colours its writes so far leave are shown from the
// frame's start.
void ShifterRestartVideoLog();
void ShifterRenderFrame(const uint8_t* screen);
// Where the next frame's fetch starts: the video base, or the counter when a program wrote it
// after the counter took the base for the next frame (line 310).
uint32_t NextFrameVideoBase();
uint16_t* GetFrameBuffer();
void CopyFrameToRgb32(void* destination, int32_t pitchBytes, const uint16_t* source);
// A new frame: the default line windows and display end, the display off and both borders
// closed; the video counter counts from its start.
void ResetLineWindows();
// The renderer's colour, bitplane and RGB565-to-XRGB8888 tables; already built when the program
// starts, building again changes nothing.
void BuildColourTable();
void BuildPlaneTables();
void BuildRgb32Table();
