// Golden-image tests of the renderer: screen memory and logs built here, the frame compared pixel
// for pixel with the model frame of the output contract.
#include <functional>

#include "chips/shifter/tests/shifter_fixture.h"

namespace shiftertest {
namespace {

const std::vector<uint16_t> kBars = {0x000, 0x700, 0x070, 0x007, 0x770, 0x707, 0x077, 0x777,
                                     0x888, 0xF00, 0x0F0, 0x00F, 0xFF0, 0x123, 0x456, 0xFFF};

// Low resolution: group g of every line in colour g % 16.
void LowResBars() {
    for (uint32_t line = 0; line < 274; ++line)
        for (uint32_t g = 0; g < 20; ++g)
            for (uint32_t plane = 0; plane < 4; ++plane) {
                const uint16_t w = ((g % 16) >> plane & 1) ? 0xFFFF : 0;
                std::memcpy(g_ScreenCopy + line * 160 + 8 * g + 2 * plane, &w, 2);
            }
}

using RenderTest = ShifterTest;

TEST_F(RenderTest, EmptyLogShowsLowResolutionBarsBetweenBorders) {
    InstallPalette(kBars);
    LowResBars();
    Render();
    FrameModel model;
    model.palette = kBars;
    EXPECT_TRUE(FrameMatches(model.Build()));
    EXPECT_EQ(g_FrameBuffer[10 * kFrameWidth], Rgb565(0x000)) << "top border in colour 0";
    EXPECT_EQ(g_FrameBuffer[29 * kFrameWidth + 80 + 32 * 3], Rgb565(0x007)) << "group 3";
    EXPECT_EQ(g_FrameSyncMode, 2);
}

TEST_F(RenderTest, MediumResolutionBars) {
    InstallPalette({0x000, 0x700, 0x070, 0x007});
    FillScreenCopy(7);
    ShiftModeWrite(1, At(10, 100));  // outside the display: logged as a plain resolution change
    Render();
    FrameModel model;
    model.medium = true;
    model.palette = {0x000, 0x700, 0x070, 0x007};
    EXPECT_TRUE(FrameMatches(model.Build()));
    EXPECT_EQ(g_FrameHasMediumRes, 1);
}

TEST_F(RenderTest, PaletteChangesAtKnownCyclesOnEveryLine) {
    InstallPalette(kBars);
    FillScreenCopy(11);
    FrameModel model;
    model.palette = kBars;
    for (int32_t line = 34; line < 308; ++line) {
        const uint16_t a = static_cast<uint16_t>(line * 0x111 & 0xFFF), b = static_cast<uint16_t>(line * 0x35);
        // colour 0 in the left border and in the display, colour 7 late in the display, colour 0
        // again in the right border
        for (const FrameModel::Write& w :
             {FrameModel::Write{At(line, 72), 0, a}, FrameModel::Write{At(line, 200), 0, b},
              FrameModel::Write{At(line, 356), 7, a}, FrameModel::Write{At(line, 436), 0, a}}) {
            SetColour(w.entry, w.colour, w.position);
            model.writes.push_back(w);
        }
    }
    Render();
    EXPECT_TRUE(FrameMatches(model.Build()));
}

TEST_F(RenderTest, OpenedTopAndBottomBordersShowScreenMemory) {
    InstallPalette(kBars);
    FillScreenCopy(3);
    SyncModeWrite(0, At(34, 8));  // inside the top window, no line trick at cycle 8
    SyncModeWrite(2, At(34, 12));
    g_DisplayEnable = 0;
    SyncModeWrite(0, At(262, 8));  // inside the bottom window
    SyncModeWrite(2, At(262, 12));
    EXPECT_EQ(g_TopBorderOpen, 1);
    EXPECT_EQ(g_BottomBorderOpen, 1);
    EXPECT_TRUE(records().empty()) << "no trick at those cycles";
    Render();
    FrameModel model;
    model.palette = kBars;
    model.topOpen = model.bottomOpen = true;
    EXPECT_TRUE(FrameMatches(model.Build()));
}

// A 60 Hz frame as the scheduler leaves it: display from line 34, ended after line 233.
void SixtyHertzFrame() {
    g_FrameSyncMode = 0;  // the previous frame was 60 Hz too
    g_ShifterRegs[kRegSyncMode] = 0;
    g_TopBorderOpen = 1;
    g_DisplayEndLine = kDisplayEndLine60Hz;
}

// Which frame-buffer lines are display lines, from where the display started and ended.
TEST_F(RenderTest, DisplayLinesFollowTheFramesDisplayStartAndEnd) {
    struct Case {
        const char* frame;
        int32_t topOpen, displayEndLine;
        int32_t firstRow, endRow;
    };
    const Case cases[] = {
        {"60 Hz", 1, kDisplayEndLine60Hz, 0, 200},
        {"top border opened at 50 Hz", 1, kDisplayEndLine, 0, 229},
        {"50 Hz, then 60 Hz from before line 233", 0, kDisplayEndLine60Hz, 29, 200},
        {"50 Hz", 0, kDisplayEndLine, 29, 229},
    };
    for (const Case& c : cases) {
        SetUp();
        InstallPalette({0x123, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x777});
        std::memset(g_ScreenCopy, 0xFF, sizeof g_ScreenCopy);  // colour 15 wherever the screen shows
        g_TopBorderOpen = c.topOpen;
        g_DisplayEndLine = c.displayEndLine;
        Render();
        for (int32_t y = 0; y < kFrameHeight; ++y)
            for (int32_t x = 0; x < kFrameWidth; ++x) {
                const bool display = y >= c.firstRow && y < c.endRow && x >= 80 && x < 720;
                ASSERT_EQ(g_FrameBuffer[y * kFrameWidth + x], Rgb565(display ? 0x777 : 0x123))
                    << c.frame << ": line " << y << " pixel " << x;
            }
    }
}

// The lines last as long as the scheduler's and the timers' (512 cycles): a palette write at the
// same cycle of every line shows at the same place on each.
TEST_F(RenderTest, SixtyHertzDisplayLinesLastTheSchedulersLine) {
    InstallPalette(kBars);
    FillScreenCopy(5);
    SixtyHertzFrame();
    FrameModel model;
    model.palette = kBars;
    model.topOpen = true;
    model.displayEndLine = kDisplayEndLine60Hz;
    for (int32_t y = 0; y < kFrameHeight; ++y) {
        const FrameModel::Write w{model.LineStart(y) + 56 + 144, 0, static_cast<uint16_t>(y * 0x123 & 0xFFF)};
        SetColour(w.entry, w.colour, w.position);
        model.writes.push_back(w);
    }
    Render();
    EXPECT_TRUE(FrameMatches(model.Build()));
    EXPECT_EQ(g_FrameSyncMode, 0);
}

// Lines 100-150 open both side borders: 4 + 384 + 12 cells from 230 bytes of screen memory.
TEST_F(RenderTest, LeftAndRightBordersOpened) {
    InstallPalette(kBars);
    FillScreenCopy(9);
    FrameModel model;
    model.palette = kBars;
    for (int32_t line = 63; line < 263; ++line) {
        g_DisplayEnable = 1;
        if (line < 100 || line > 150) continue;
        ShiftModeWrite(2, At(line, 12));
        ShiftModeWrite(0, At(line, 20));
        SyncModeWrite(0, At(line, 388));
        SyncModeWrite(2, At(line, 396));
        EXPECT_EQ(g_LineWindows[line].start, 44);
        EXPECT_EQ(g_LineWindows[line].end, 504);
    }
    auto lineData = [](int32_t line) {
        uint32_t offset = static_cast<uint32_t>(line - 63) * 160;
        if (line > 100) offset += static_cast<uint32_t>(std::min(line, 151) - 100) * 70;
        return offset;
    };
    model.lineOverride = [&model, &lineData](int32_t y, std::vector<int32_t>& cells) {
        const int32_t line = 34 + y;
        cells.assign(400, 0);
        const uint32_t data = lineData(line);
        if (line >= 100 && line <= 150) {
            for (int32_t x = 0; x < 4; ++x) cells[x] = model.LowResIndex(data, 12 + x);
            for (int32_t x = 0; x < 384; ++x) cells[4 + x] = model.LowResIndex(data + 8 + 8 * (x / 16), x % 16);
            for (int32_t x = 0; x < 12; ++x) cells[388 + x] = model.LowResIndex(data + 200, x);
        } else if (model.IsDisplay(y)) {
            for (int32_t x = 0; x < 320; ++x) cells[40 + x] = model.LowResIndex(data + 8 * (x / 16), x % 16);
        }
        return true;
    };
    Render();
    EXPECT_TRUE(FrameMatches(model.Build()));
}

// Lines 100-150 open the left border before their first cell, and no record falls inside them:
// 4 + 352 cells and a 44-cell right border from 186 bytes, also when the next frame draws them
// again from the same data.
TEST_F(RenderTest, LeftBorderOpenedLinesDrawnAgainFetchTheirWholeLength) {
    InstallPalette(kBars);
    FillScreenCopy(13);
    for (int32_t line = 100; line <= 150; ++line) {
        g_DisplayEnable = 1;
        ShiftModeWrite(2, At(line, 12));
        ShiftModeWrite(0, At(line, 20));
    }
    FrameModel model;
    model.palette = kBars;
    model.lineOverride = [&model](int32_t y, std::vector<int32_t>& cells) {
        const int32_t line = 34 + y;
        if (line < 100 || !model.IsDisplay(y)) return false;
        cells.assign(400, 0);
        const uint32_t data =
            static_cast<uint32_t>(line - 63) * 160 + static_cast<uint32_t>(std::min(line, 151) - 100) * 26;
        if (line > 150) {
            for (int32_t x = 0; x < 320; ++x) cells[40 + x] = model.LowResIndex(data + 8 * (x / 16), x % 16);
            return true;
        }
        for (int32_t x = 0; x < 4; ++x) cells[x] = model.LowResIndex(data, 12 + x);
        for (int32_t x = 0; x < 352; ++x) cells[4 + x] = model.LowResIndex(data + 8 + 8 * (x / 16), x % 16);
        return true;
    };
    for (int32_t frame = 0; frame < 2; ++frame) {
        Render();
        EXPECT_TRUE(FrameMatches(model.Build())) << "frame " << frame;
    }
}

// Medium then low resolution at the start of line 100: from there on every plane word is drawn
// shifted by 8 pixels (taking the rest from the next group); line 100 also fetches 4 bytes early.
TEST_F(RenderTest, MediumLowSwitchShiftsThePlanes) {
    InstallPalette(kBars);
    FillScreenCopy(17);
    g_DisplayEnable = 1;
    ShiftModeWrite(1, At(100, 24));
    ShiftModeWrite(0, At(100, 32));
    EXPECT_EQ(records(), (std::vector<uint16_t>{kEventMedResStart, kEventMedResEnd}));
    FrameModel model;
    model.palette = kBars;
    auto shiftedIndex = [&model](uint32_t group, int32_t pixel) {
        int32_t index = 0;
        for (uint32_t plane = 0; plane < 4; ++plane) {
            const uint32_t w = (model.Word(group + 2 * plane) << 8 | model.Word(group + 8 + 2 * plane) >> 8) & 0xFFFF;
            index |= static_cast<int32_t>((w >> (15 - pixel)) & 1) << plane;
        }
        return index;
    };
    model.lineOverride = [&](int32_t y, std::vector<int32_t>& cells) {
        const int32_t line = 34 + y;
        if (line < 100 || !model.IsDisplay(y)) return false;
        cells.assign(400, 0);
        const uint32_t data = static_cast<uint32_t>(line - 63) * 160 - (line == 100 ? 4 : 0);
        for (int32_t x = 0; x < 320; ++x)
            cells[40 + x] = shiftedIndex(data + 8 * static_cast<uint32_t>(x / 16), x % 16);
        return true;
    };
    Render();
    EXPECT_TRUE(FrameMatches(model.Build()));
    EXPECT_EQ(g_PlaneShift, 0) << "cleared at the frame's end";
}

TEST_F(RenderTest, BlankLineRecordClearsItsLineButConsumesItsData) {
    InstallPalette(kBars);
    FillScreenCopy(13);
    g_DisplayEnable = 1;
    SyncModeWrite(0, At(100, 40));
    SyncModeWrite(2, At(100, 44));
    EXPECT_EQ(records(), std::vector<uint16_t>{kEventBlankLine});
    Render();
    FrameModel model;
    model.palette = kBars;
    std::vector<uint16_t> expected = model.Build();
    std::fill_n(expected.begin() + 66 * kFrameWidth, kFrameWidth, uint16_t{0});
    EXPECT_TRUE(FrameMatches(expected));
}

TEST_F(RenderTest, ScreenWritesShowWhereTheBeamFetchesThemLater) {
    InstallPalette(kBars);
    const uint32_t line100 = (100 - 63) * 160, line50 = 0;
    LoggedRamWriteWord(line50, 0xFFFF, nullptr, At(90, 0));   // line 63's data, already drawn
    LoggedRamWriteWord(line100, 0xFFFF, nullptr, At(90, 4));  // still to come
    EXPECT_EQ(StRamReadWord(line100), 0xFFFF);
    Render();
    EXPECT_EQ(g_FrameBuffer[(63 - 34) * kFrameWidth + 80], Rgb565(kBars[0])) << "drawn before the write";
    EXPECT_EQ(g_FrameBuffer[(100 - 34) * kFrameWidth + 80], Rgb565(kBars[1])) << "plane 0 set";
    EXPECT_EQ(g_ScreenCopy[line50], 0xFF) << "the copy has it for the next frame";
}

TEST_F(RenderTest, PaletteAndResolutionCarryIntoTheNextFrame) {
    InstallPalette(kBars);
    SetColour(0, 0x700, At(310, 0));
    ShiftModeWrite(1, At(311, 0));
    Render();
    EXPECT_EQ(g_HostPalette[0], 0x10001u * Rgb565(0x700));
    EXPECT_EQ(g_ShifterResolution, 1);
    g_VideoLog = {g_VideoLogBuffer, 0};
    Render();
    EXPECT_EQ(g_FrameBuffer[0], Rgb565(0x000)) << "the first cell after a change shows the line palette";
    EXPECT_EQ(g_FrameBuffer[2], Rgb565(0x700));
    EXPECT_EQ(g_FrameHasMediumRes, 1);
}

// Frames drawn one after the other from mostly the same data: each shows its own screen data,
// palette and resolution, however many of its lines equal the last frame's.
TEST_F(RenderTest, EachFrameShowsWhatChangedSinceTheLast) {
    InstallPalette(kBars);
    LowResBars();
    FrameModel model;
    model.palette = kBars;
    std::vector<uint16_t> otherBars = kBars;
    otherBars[3] = 0x356;
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"nothing", [] {}},
        {"a word of frame line 100", [] { std::memset(g_ScreenCopy + (100 - 63) * 160 + 8 * 5, 0x5A, 2); }},
        {"palette entry 3",
         [&] {
             InstallPalette(otherBars);
             model.palette = otherBars;
         }},
        {"medium resolution",
         [&] {
             g_ShifterResolution = 1;
             model.medium = true;
         }},
        {"nothing again", [] {}},
    };
    Render();
    ASSERT_TRUE(FrameMatches(model.Build()));
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        g_VideoLog = {g_VideoLogBuffer, 0};
        Render();
        EXPECT_TRUE(FrameMatches(model.Build()));
    }
}

}  // namespace
}  // namespace shiftertest
