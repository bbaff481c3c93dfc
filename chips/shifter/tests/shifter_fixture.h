// Test helpers: the shifter's state put back to power-on values before each test, register
// writes at frame positions, and an independent model of the frame a log should give.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "board/chip_settings.h"
#include "board/st_memory.h"
#include "chips/shifter/shifter.h"

namespace shiftertest {

constexpr uint32_t kPage = 0xFF8200;
constexpr int32_t kLine = 512;
constexpr uint16_t kUndrawn = 0xBEEF;

inline int32_t At(int32_t line, int32_t lineCycle) { return line * kLine + lineCycle; }

// RGB565 of a colour word as the running machine shows it, from the rules themselves. The ST:
// bits 0-2 of each component, eight levels in equal steps from black to full intensity. The
// STE: each 4-bit component taken with bit 3 as its lowest intensity bit; red and blue keep 4
// bits shifted up by one, green by two.
inline uint16_t Rgb565(uint16_t word) {
    const uint32_t r = (word >> 8) & 15, g = (word >> 4) & 15, b = word & 15;
    if (!IsSte()) {
        auto level = [](uint32_t x, double full) { return static_cast<uint32_t>(std::lround((x & 7) * full / 7)); };
        return static_cast<uint16_t>(level(r, 31) << 11 | level(g, 63) << 5 | level(b, 31));
    }
    auto level = [](uint32_t x) { return ((x & 7) << 1) | (x >> 3); };
    return static_cast<uint16_t>(level(r) << 12 | level(g) << 7 | level(b) << 1);
}

class ShifterTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool allocated = StMemoryAllocate();
        ASSERT_TRUE(allocated);
        std::memset(g_StRamHost, 0, kStRamBytes);
        g_Machine = 0;
        std::memset(g_ShifterRegs, 0, sizeof g_ShifterRegs);
        g_ShifterRegs[kRegSyncMode] = 2;
        g_VideoBase = g_FrameVideoBase = 0;
        g_DisplayEnable = g_TopBorderOpen = g_BottomBorderOpen = 0;
        ResetLineWindows();
        g_VideoLog = {g_VideoLogBuffer, 0};
        g_YmLog = {g_YmLogBuffer, 0};
        g_DmaSoundLog = {g_DmaSoundLogBuffer, 0};
        g_VideoLogBuffer[0].delta = kVideoLogEnd;
        std::memset(g_HostPalette, 0, sizeof g_HostPalette);
        std::memset(g_LinePalette, 0, sizeof g_LinePalette);
        g_PaletteDirty = 0;
        g_ShifterResolution = 0;
        g_LineOffsetBytes = 0;
        g_HScroll = 0;
        g_FrameSyncMode = 2;
        std::memset(g_ScreenCopy, 0, sizeof g_ScreenCopy);
        g_ScreenCopyBase = 0;
        std::fill(std::begin(g_FrameBuffer), std::end(g_FrameBuffer), kUndrawn);
    }

    // The palette as a previous frame left it.
    void InstallPalette(const std::vector<uint16_t>& colours) {
        for (size_t n = 0; n < colours.size(); ++n) {
            g_ShifterRegs[kRegPalette + 2 * n] = static_cast<uint8_t>(colours[n] >> 8);
            g_ShifterRegs[kRegPalette + 2 * n + 1] = static_cast<uint8_t>(colours[n]);
            g_HostPalette[n] = g_LinePalette[n] = 0x10001u * ShownColour(colours[n]);
        }
    }

    static void WriteWord(uint32_t address, uint16_t value, int32_t now) {
        ShifterRegWriteWord(address, value, nullptr, now);
    }
    static void WriteByte(uint32_t address, uint8_t value, int32_t now) {
        ShifterRegWriteByte(address, value, nullptr, now);
    }
    static uint32_t ReadByte(uint32_t address, int32_t now = 0) { return ShifterRegReadByte(address, nullptr, now); }
    static uint32_t ReadWord(uint32_t address, int32_t now = 0) { return ShifterRegReadWord(address, nullptr, now); }

    static void SetColour(int32_t entry, uint16_t colour, int32_t now) {
        WriteWord(kPage + 0x40 + 2 * entry, colour, now);
    }

    // The frame end: the log's end marker, then the render.
    static void Render() {
        g_VideoLog.next->delta = kVideoLogEnd;
        ShifterRenderFrame(g_ScreenCopy);
    }

    static void FillScreenCopy(uint32_t seed) {
        for (uint32_t i = 0; i < kScreenCopyBytes; ++i) {
            seed = seed * 1103515245u + 12345u;
            g_ScreenCopy[i] = static_cast<uint8_t>(seed >> 16);
        }
    }

    std::vector<uint16_t> records() const {
        std::vector<uint16_t> codes;
        for (const RegWriteRecord* r = g_VideoLogBuffer; r < g_VideoLog.next; ++r)
            codes.push_back(static_cast<uint16_t>(r->code));
        return codes;
    }
};

// The frame a log should give, from the output contract: frame-buffer line y shows frame line
// 34 + y (every line 512 cycles long, at 60 Hz too), cell x of a line shows its cycle 56 + x, a
// palette write at cycle p shows from cycle p + 1, the display is cells 40-359 of the display
// lines (frame lines 63 or 34 up to the display end line), border cells show colour 0.
struct FrameModel {
    bool topOpen = false, bottomOpen = false, medium = false;
    int32_t lineBytes = 160;
    // Bytes skipped after display line d (0 the frame's first display line) on top of lineBytes.
    std::function<int32_t(int32_t d)> lineSkip;
    // Pixels display line d skips at its start (the STE's scroll): it shows its pixels from that
    // one on and fetches one 16-pixel group more than it shows (8 bytes in low resolution, 4 in
    // medium).
    std::function<int32_t(int32_t d)> scroll;
    std::vector<uint16_t> palette = std::vector<uint16_t>(16, 0);
    struct Write {
        int32_t position, entry;
        uint16_t colour;
    };
    std::vector<Write> writes;  // in position order
    // Bytes of screen data at an offset from the frame's start: the screen copy's 64 KB, then ST
    // memory.
    std::function<uint8_t(uint32_t)> screenByte = [](uint32_t o) {
        return o < kScreenCopyBytes ? g_ScreenCopy[o ^ 1] : StRamReadByte((g_ScreenCopyBase + o) & 0x3FFFFF);
    };
    // A line drawn some other way: the cells 0-399 of line y, or empty for the default.
    std::function<bool(int32_t y, std::vector<int32_t>& indexPerCell)> lineOverride;

    int32_t displayEndLine = kDisplayEndLine;  // the first line past the display, bottom border closed

    int32_t TopLines() const { return topOpen ? 0 : 29; }
    int32_t DisplayEnd() const { return bottomOpen ? 274 : displayEndLine - 34; }
    bool IsDisplay(int32_t y) const { return y >= TopLines() && y < DisplayEnd(); }

    int32_t LineStart(int32_t y) const { return (34 + y) * kLine; }

    uint16_t ColourAt(int32_t entry, int32_t position) const {
        uint16_t colour = palette[entry];
        for (const Write& w : writes)
            if (w.entry == entry && w.position < position) colour = w.colour;
        return Rgb565(colour);
    }

    uint32_t Word(uint32_t offset) const { return screenByte(offset) << 8 | screenByte(offset + 1); }

    int32_t LowResIndex(uint32_t groupOffset, int32_t pixel) const {
        int32_t index = 0;
        for (int32_t plane = 0; plane < 4; ++plane)
            index |= static_cast<int32_t>((Word(groupOffset + 2 * plane) >> (15 - pixel)) & 1) << plane;
        return index;
    }

    int32_t MediumIndex(uint32_t lineOffset, int32_t pixel) const {
        const uint32_t unit = lineOffset + 4 * static_cast<uint32_t>(pixel / 16);
        const int32_t bit = 15 - pixel % 16;
        return static_cast<int32_t>(((Word(unit) >> bit) & 1) | ((Word(unit + 2) >> bit) & 1) << 1);
    }

    int32_t Scroll(int32_t d) const { return scroll ? scroll(d) : 0; }

    uint32_t LineData(int32_t d) const {
        int32_t data = d * lineBytes;
        for (int32_t k = 0; k < d; ++k) {
            if (lineSkip) data += lineSkip(k);
            if (Scroll(k)) data += medium ? 4 : 8;
        }
        return static_cast<uint32_t>(data);
    }

    std::vector<uint16_t> Build() const {
        std::vector<uint16_t> frame(kFrameWidth * kFrameHeight);
        for (int32_t y = 0; y < kFrameHeight; ++y) {
            const int32_t start = LineStart(y) + 56;
            const uint32_t data = LineData(y - TopLines());
            const int32_t skipped = IsDisplay(y) ? Scroll(y - TopLines()) : 0;
            std::vector<int32_t> cells;
            const bool overridden = lineOverride && lineOverride(y, cells);
            for (int32_t x = 0; x < kFrameWidth; ++x) {
                const int32_t cell = x / 2;
                const int32_t position = start + cell;
                int32_t index = 0;
                if (overridden) {
                    index = cells[cell];
                } else if (IsDisplay(y) && cell >= 40 && cell < 360) {
                    const int32_t pixel = (medium ? x - 80 : cell - 40) + skipped;
                    index = medium ? MediumIndex(data, pixel)
                                   : LowResIndex(data + 8 * static_cast<uint32_t>(pixel / 16), pixel % 16);
                }
                frame[y * kFrameWidth + x] = ColourAt(index, position);
            }
        }
        return frame;
    }
};

// Compares the frame buffer with a model frame, naming the first differing pixels.
inline ::testing::AssertionResult FrameMatches(const std::vector<uint16_t>& expected) {
    int32_t differences = 0;
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    for (int32_t i = 0; i < kFrameWidth * kFrameHeight; ++i) {
        if (g_FrameBuffer[i] == expected[i]) continue;
        if (differences++ < 8)
            result << "line " << i / kFrameWidth << " pixel " << i % kFrameWidth << ": got " << std::hex
                   << g_FrameBuffer[i] << " expected " << expected[i] << std::dec << "\n";
    }
    if (differences == 0) return ::testing::AssertionSuccess();
    return result << differences << " pixels differ";
}

}  // namespace shiftertest
