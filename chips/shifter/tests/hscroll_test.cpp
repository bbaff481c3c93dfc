// The STE's scroll ($FF8265) through the renderer: a scrolled display line shows its pixels from
// the N-th on and fetches one 16-pixel group more than it shows, from the display line after the
// write; lines past 64 KB from the frame's base come from ST memory; the video counter counts
// the extra group and the line offset's words; an ST ignores both registers.
#include <string>
#include <utility>

#include "chips/shifter/tests/shifter_fixture.h"

namespace shiftertest {
namespace {

const std::vector<uint16_t> kColours = {0x000, 0x700, 0x070, 0x007, 0x770, 0x707, 0x077, 0x777,
                                        0x888, 0xF09, 0x0FA, 0x00F, 0xFFB, 0x123, 0x456, 0xFFF};

class HScrollTest : public ShifterTest {
protected:
    void SetUp() override {
        ShifterTest::SetUp();
        InstallPalette(kColours);
        FillScreenCopy(51);
        // ST memory past the copy's 64 KB differs from what the copy holds again at its start.
        uint32_t seed = 7;
        for (uint32_t a = 0; a < 0x30000; ++a) {
            seed = seed * 1103515245u + 12345u;
            StRamWriteByte(a, static_cast<uint8_t>(seed >> 16));
        }
    }

    static void SetScroll(uint8_t pixels, int32_t position) { WriteByte(kPage + 0x65, pixels, position); }
    static void SetLineOffset(uint8_t words, int32_t position) { WriteByte(kPage + 0x0F, words, position); }

    static FrameModel Model(bool medium, int32_t lineOffsetWords, std::function<int32_t(int32_t)> scroll) {
        FrameModel model;
        model.palette = kColours;
        model.medium = medium;
        model.lineSkip = [lineOffsetWords](int32_t) { return 2 * lineOffsetWords; };
        model.scroll = std::move(scroll);
        return model;
    }
};

// Display line d is frame line 63 + d.
constexpr int32_t kFirstDisplayLine = 63;

TEST_F(HScrollTest, ScrolledLinesSkipTheirPixelsAndFetchAGroupMore) {
    struct Case {
        int32_t resolution;
        uint8_t pixels;
        uint8_t lineOffsetWords;
    };
    std::vector<Case> cases;
    for (int32_t resolution : {0, 1})
        for (uint8_t pixels : {0, 1, 5, 15})
            for (uint8_t words : {4, 8}) cases.push_back({resolution, pixels, words});  // w - 4 and w for w = 8
    // Lines of 360 bytes: the last ones lie past 64 KB from the frame's base.
    cases.push_back({0, 5, 96});
    cases.push_back({1, 15, 98});
    cases.push_back({0, 0, 100});
    for (const Case& c : cases) {
        SetUp();
        g_Machine = 1;
        InstallPalette(kColours);  // at the STE's levels
        ShiftModeWrite(static_cast<uint8_t>(c.resolution), At(10, 100));
        SetScroll(static_cast<uint8_t>(0xF0 | c.pixels), At(20, 0));  // the high bits play no part
        SetLineOffset(c.lineOffsetWords, At(20, 8));
        Render();
        const int32_t pixels = c.pixels;
        EXPECT_TRUE(
            FrameMatches(Model(c.resolution == 1, c.lineOffsetWords, [pixels](int32_t) { return pixels; }).Build()))
            << (c.resolution ? "medium" : "low") << " N " << pixels << " offset " << int(c.lineOffsetWords);
    }
}

// Timer B's split: a scroll written in a line counts from that line when it comes before the
// line's first cell (cycle 56), else from the next display line. Lines run past 64 KB.
TEST_F(HScrollTest, WritesMidFrameCountFromTheNextDisplayLine) {
    for (int32_t resolution : {0, 1}) {
        SetUp();
        g_Machine = 1;
        InstallPalette(kColours);  // at the STE's levels
        ShiftModeWrite(static_cast<uint8_t>(resolution), At(10, 100));
        SetLineOffset(92, At(20, 0));
        SetScroll(3, At(20, 4));
        SetScroll(0, At(100, 55));    // from line 100: a status bar
        SetScroll(9, At(150, 56));    // from line 151
        SetScroll(12, At(200, 460));  // from line 201
        Render();
        const auto scroll = [](int32_t d) {
            const int32_t line = kFirstDisplayLine + d;
            return line < 100 ? 3 : line < 151 ? 0 : line < 201 ? 9 : 12;
        };
        EXPECT_TRUE(FrameMatches(Model(resolution == 1, 92, scroll).Build())) << "resolution " << resolution;
    }
}

// The scroll carries into the next frame; a snapshot load takes it from the register page.
TEST_F(HScrollTest, CarriesIntoTheNextFrameAndComesBackFromTheRegisterPage) {
    g_Machine = 1;
    InstallPalette(kColours);  // at the STE's levels
    SetLineOffset(96, At(20, 0));
    SetScroll(6, At(300, 0));  // after the display: from the next frame on
    Render();
    EXPECT_TRUE(FrameMatches(Model(false, 96, nullptr).Build()));

    const FrameModel scrolled = Model(false, 96, [](int32_t) { return 6; });
    for (int32_t frame = 0; frame < 2; ++frame) {
        g_VideoLog = {g_VideoLogBuffer, 0};
        Render();
        EXPECT_TRUE(FrameMatches(scrolled.Build())) << "frame " << frame;
        g_HScroll = 0;
        g_LineOffsetBytes = 0;
        ShifterRestoreLineRegisters();  // as a snapshot load sets them
    }
    g_Machine = 0;
    ShifterRestoreLineRegisters();
    EXPECT_EQ(g_HScroll, 0) << "an ST skips nothing";
}

TEST_F(HScrollTest, StIgnoresTheScrollAndTheLineOffset) {
    for (int32_t resolution : {0, 1}) {
        SetUp();
        ShiftModeWrite(static_cast<uint8_t>(resolution), At(10, 100));
        WriteWord(kPage + 0x64, 0x0107, At(20, 0));
        SetScroll(5, At(100, 0));
        SetLineOffset(96, At(20, 8));
        EXPECT_EQ(ReadByte(kPage + 0x65), 0xFFu);
        Render();
        EXPECT_TRUE(FrameMatches(Model(resolution == 1, 0, nullptr).Build())) << "resolution " << resolution;
    }
}

// Counted up to the read's position + 20: the window's words so far, the extra group from the
// window's start on, the line offset's words at each window end.
TEST_F(HScrollTest, VideoCounterCountsTheExtraGroupAndTheLineOffset) {
    g_Machine = 1;
    InstallPalette(kColours);  // at the STE's levels
    g_FrameVideoBase = 0x10000;
    SetLineOffset(96, At(20, 0));
    SetScroll(5, At(20, 4));
    SetScroll(0, At(120, 500));  // the lines from 121 on fetch no extra group
    const uint32_t scrolledLine = 160 + 8 + 192, plainLine = 160 + 192;
    // line 63 up to cycle 196: 50 bytes and the extra group
    EXPECT_EQ(ShifterVideoCounter(At(63, 176)), 0x10000u + 50 + 8);
    EXPECT_EQ(ShifterVideoCounter(At(100, 0)), 0x10000u + 37 * scrolledLine);
    EXPECT_EQ(ShifterVideoCounter(At(150, 0)), 0x10000u + 58 * scrolledLine + 29 * plainLine);
    RestartVideoCounter();  // counted again from the frame's start
    EXPECT_EQ(ShifterVideoCounter(At(150, 0)), 0x10000u + 58 * scrolledLine + 29 * plainLine);
    ShiftModeWrite(1, At(160, 0));  // medium resolution: the extra group is 4 bytes
    SetScroll(1, At(170, 500));
    EXPECT_EQ(ShifterVideoCounter(At(172, 0)), 0x10000u + 58 * scrolledLine + 50 * plainLine + (4 + 160 + 192));

    g_Machine = 0;
    RestartVideoCounter();
    EXPECT_EQ(ShifterVideoCounter(At(100, 0)), 0x10000u + 37 * 160) << "an ST counts neither";
}

}  // namespace
}  // namespace shiftertest
