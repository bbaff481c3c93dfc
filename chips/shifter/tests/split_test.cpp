// STE screen splits through the counter and the renderer together: a program writes the video
// counter (bytes $FF8205, $FF8207, $FF8209 four cycles apart, as MOVEP does), then $FF820F and
// $FF8265, in a line's border after its fetch ended, during its fetch, or in the border of a
// line that still fetches (right border open). Every word of ST memory tells its address, so
// each drawn group shows where it was fetched from. The counter, read as a program reads it at
// each line's start, gives the address the renderer draws that line from; after a split in a
// border the next line starts exactly at the written counter.
#include <set>

#include "chips/shifter/tests/shifter_fixture.h"

namespace shiftertest {
namespace {

const std::vector<uint16_t> kColours = {0x000, 0x700, 0x070, 0x007, 0x770, 0x707, 0x077, 0x777,
                                        0x888, 0xF09, 0x0FA, 0x00F, 0xFFB, 0x123, 0x456, 0xFFF};

constexpr uint32_t kBase = 0x30000;
constexpr int32_t kFirstLine = 63, kEndLine = 263;

uint16_t TaggedWord(uint32_t address) { return static_cast<uint16_t>((address * 2654435761u) >> 13); }

struct Split {
    int32_t line;
    int32_t cycle;  // of the first counter byte
    uint32_t address;
    uint8_t words;   // $FF820F
    uint8_t pixels;  // $FF8265
};

struct Case {
    const char* name;
    int32_t resolution;
    std::vector<Split> splits;
    int32_t rightBorderLine = -1;  // a line whose right border is opened
};

constexpr bool kMidFetch = true;

class SplitTest : public ShifterTest {
protected:
    void SetUp() override {
        ShifterTest::SetUp();
        g_Machine = 1;
        InstallPalette(kColours);
        for (uint32_t a = 0; a < 0x100000; a += 2) {
            const uint16_t w = TaggedWord(a);
            StRamWriteByte(a, static_cast<uint8_t>(w >> 8));
            StRamWriteByte(a + 1, static_cast<uint8_t>(w));
        }
        g_FrameVideoBase = g_VideoBase = g_ScreenCopyBase = kBase;
        for (uint32_t o = 0; o < kScreenCopyBytes; ++o) g_ScreenCopy[o ^ 1] = StRamReadByte(kBase + o);
    }

    // What the test reads of the counter, as a program would, in time order.
    struct Line {
        uint32_t start = 0;           // the counter at the line's cycle 56 (its fetch not begun)
        int32_t pixels = 0;           // the scroll the line starts with
        int32_t drawnOldBefore = 21;  // groups before this are fetched from `start` on
        int32_t newFrom = 21;         // groups from this on are fetched from `newAt` on
        uint32_t newAt = 0;
    };
    std::vector<Line> lines = std::vector<Line>(kFrameLines);

    // Plays the frame's writes and reads in time order.
    void Play(const Case& c) {
        lines.assign(kFrameLines, Line{});
        ShiftModeWrite(static_cast<uint8_t>(c.resolution), At(10, 100));
        int32_t pixels = 0;
        for (int32_t line = 0; line < kFrameLines; ++line) {
            if (line == kFirstLine) g_DisplayEnable = 1;  // as the scheduler sets it
            if (line == c.rightBorderLine) {
                SyncModeWrite(0, At(line, 388));
                SyncModeWrite(2, At(line, 400));
            }
            Line& l = lines[line];
            l.start = ShifterVideoCounter(At(line, 56));
            l.pixels = pixels;
            for (const Split& s : c.splits) {
                if (s.line != line) continue;
                const int32_t t = At(line, s.cycle);
                WriteByte(kPage + 0x05, static_cast<uint8_t>(s.address >> 16), t);
                WriteByte(kPage + 0x07, static_cast<uint8_t>(s.address >> 8), t + 4);
                WriteByte(kPage + 0x09, static_cast<uint8_t>(s.address), t + 8);
                WriteByte(kPage + 0x0F, s.words, t + 12);
                WriteByte(kPage + 0x65, s.pixels, t + 16);
                pixels = s.pixels;  // from the next line on: written after this one's cycle 56
                // During the fetch: the groups drawn before the first write come from the line's
                // start, those fetched after the last one from where the counter went on. A
                // scrolled line's counter runs its extra group ahead of the group drawn.
                if (s.cycle + 8 + 20 < 416) {
                    const uint32_t extra = l.pixels ? (c.resolution ? 4 : 8) : 0;
                    l.drawnOldBefore = (s.cycle - 96) / 16 - 1;
                    l.newFrom = (s.cycle + 28 - 96 + 15) / 16;
                    l.newAt = ShifterVideoCounter(At(line, 96 + 16 * l.newFrom - 20)) - extra;
                }
            }
        }
    }

    // The drawn pixels of frame-buffer line y that come from the groups the line's reads name.
    ::testing::AssertionResult RowAgrees(int32_t y, bool medium) {
        const Line& l = lines[34 + y];
        const uint16_t* row = GetFrameBuffer() + y * kFrameWidth;
        const int32_t shown = medium ? 640 : 320, groupPixels = medium ? 32 : 16;
        for (int32_t x = 0; x < shown; ++x) {
            const int32_t q = x + l.pixels, k = q / groupPixels;
            uint32_t group;
            if (k < l.drawnOldBefore) group = l.start + 8 * static_cast<uint32_t>(k);
            else if (k >= l.newFrom) group = l.newAt + 8 * static_cast<uint32_t>(k - l.newFrom);
            else continue;
            int32_t index = 0;
            const int32_t bit = 15 - q % 16;
            if (medium) {
                const uint32_t unit = group + 4 * static_cast<uint32_t>((q % 32) / 16);
                for (int32_t plane = 0; plane < 2; ++plane)
                    index |= ((TaggedWord(unit + 2 * plane) >> bit) & 1) << plane;
            } else {
                for (int32_t plane = 0; plane < 4; ++plane)
                    index |= ((TaggedWord(group + 2 * plane) >> bit) & 1) << plane;
            }
            const int32_t host = medium ? 80 + x : 80 + 2 * x;
            if (row[host] != Rgb565(kColours[index]))
                return ::testing::AssertionFailure()
                       << "row " << y << " pixel " << x << " (group " << k << ") got " << row[host] << " expected "
                       << Rgb565(kColours[index]) << " index " << index;
        }
        return ::testing::AssertionSuccess();
    }
};

const Case kCases[] = {
    {"splits in the border after the fetch, low resolution",
     0,
     {{80, 396, 0x40000, 0, 0}, {120, 420, 0x48000, 4, 5}, {160, 470, 0x50002, 8, 0}, {200, 500, 0x58010, 12, 15}}},
    {"splits in the border after the fetch, medium resolution",
     1,
     {{70, 404, 0x40000, 12, 3}, {110, 440, 0x44440, 0, 0}, {190, 496, 0x60000, 4, 9}}},
    {"a split in the VBL and one in the bottom lines' border", 0, {{0, 100, 0x70000, 8, 2}, {250, 430, 0x78000, 0, 0}}},
    {"writes during the fetch: it goes on from the counter",
     0,
     {{90, 200, 0x40000, 4, 0}, {130, 300, 0x48000, 0, 3}, {170, 360, 0x50000, 12, 0}}},
    {"writes during the fetch, medium resolution", 1, {{100, 240, 0x44000, 8, 0}}},
    {"right border open: a counter written in the border while the line still fetches",
     0,
     {{140, 456, 0x48000, 4, 0}},
     140},
};

TEST_F(SplitTest, EachLineStartsWhereTheCounterSaysAndSplitsInTheBorderStartTheNextLineExactly) {
    for (const Case& c : kCases) {
        SetUp();
        Play(c);
        Render();
        for (const Split& s : c.splits) {
            const bool inBorder = s.cycle + 20 >= 416 + (s.line == c.rightBorderLine ? 88 : 0);
            if (s.line < kFirstLine - 1 || s.line >= kEndLine - 1 || !inBorder) continue;
            const uint32_t shown = 160 + 2u * s.words + (s.pixels ? (c.resolution ? 4 : 8) : 0);
            EXPECT_EQ(lines[s.line + 1].start, s.address & ~1u) << c.name << ": line " << s.line + 1;
            EXPECT_EQ(lines[s.line + 2].start, (s.address & ~1u) + shown) << c.name << ": line " << s.line + 2;
        }
        if (c.splits.front().line == 0) {
            EXPECT_EQ(lines[kFirstLine].start, c.splits.front().address) << c.name << ": the first display line";
        }
        for (int32_t line = kFirstLine; line < kEndLine; ++line)
            EXPECT_TRUE(RowAgrees(line - 34, c.resolution == 1)) << c.name;
    }
}

// After the counter took the next frame's base (line 310), a written counter is where the next
// frame starts; before it, the base is.
TEST_F(SplitTest, ACounterWrittenAfterLine310StartsTheNextFrame) {
    WriteByte(kPage + 0x07, 0x44, At(300, 0));
    EXPECT_EQ(NextFrameVideoBase(), kBase) << "the base is taken for the next frame after it";
    g_VideoBase = 0x60000;
    EXPECT_EQ(ShifterVideoCounter(At(311, 0)), 0x60000u);
    WriteByte(kPage + 0x07, 0x55, At(311, 4));
    EXPECT_EQ(ShifterVideoCounter(At(311, 8)), 0x65500u);
    EXPECT_EQ(NextFrameVideoBase(), 0x65500u);
}

}  // namespace
}  // namespace shiftertest
