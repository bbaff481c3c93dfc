// The STE line offset through the renderer: the words of $FF820F skipped at every display-line
// end from the line end after the write, in each resolution; nothing on an ST.
#include <string>
#include <utility>

#include "chips/shifter/tests/shifter_fixture.h"

namespace shiftertest {
namespace {

const std::vector<uint16_t> kColours = {0x000, 0x700, 0x070, 0x007, 0x770, 0x707, 0x077, 0x777,
                                        0x888, 0xF09, 0x0FA, 0x00F, 0xFFB, 0x123, 0x456, 0xFFF};

// A register write: a word at $FF820E, or a byte at $FF820E or $FF820F.
struct Write {
    uint32_t offset;
    bool word;
    uint16_t value;
    int32_t position;
};

struct Case {
    std::string name;
    int32_t machine;
    int32_t resolution;  // the shift mode written before the display (high draws as low)
    std::vector<Write> writes;
    // From display line d on (pairs in order), the bytes skipped at each line end.
    std::vector<std::pair<int32_t, int32_t>> skips;
};

Write Byte(uint8_t v, int32_t position = At(20, 0)) { return {0x0F, false, v, position}; }
Write Word(uint16_t v, int32_t position = At(20, 0)) { return {0x0E, true, v, position}; }

const Case kCases[] = {
    {"STE v 0", 1, 0, {Byte(0)}, {{0, 0}}},
    {"STE v 1", 1, 0, {Byte(1)}, {{0, 2}}},
    {"STE v 4", 1, 0, {Byte(4)}, {{0, 8}}},
    {"STE v 80", 1, 0, {Byte(80)}, {{0, 160}}},
    {"STE v 255 (runs past the screen copy into ST memory)", 1, 0, {Byte(255)}, {{0, 510}}},
    {"STE word write: $FF820E plays no part", 1, 0, {Word(0xFF04)}, {{0, 8}}},
    {"STE byte write to $FF820E changes nothing", 1, 0, {{0x0E, false, 0x04, At(20, 0)}}, {{0, 0}}},
    {"STE medium v 4", 1, 1, {Byte(4)}, {{0, 8}}},
    {"STE medium v 255", 1, 1, {Byte(255)}, {{0, 510}}},
    {"STE high resolution v 3", 1, 2, {Byte(3)}, {{0, 6}}},
    // Display line d is frame line 63 + d; a write inside a line's display counts at its end, a
    // write after its display at the end of the next line.
    {"STE writes mid-frame",
     1,
     0,
     {Byte(4, At(100, 200)), Byte(0, At(150, 100)), Byte(80, At(180, 500))},
     {{0, 0}, {37, 8}, {87, 0}, {118, 160}}},
    {"STE medium write mid-frame", 1, 1, {Byte(1, At(70, 300))}, {{0, 0}, {7, 2}}},
    {"ST v 4", 0, 0, {Byte(4)}, {{0, 0}}},
    {"ST medium v 80", 0, 1, {Word(0x0050)}, {{0, 0}}},
    {"ST writes mid-frame", 0, 0, {Byte(4, At(100, 200)), Byte(255, At(150, 100))}, {{0, 0}}},
};

class LineOffsetTest : public ShifterTest {};

TEST_F(LineOffsetTest, SkipsTheOffsetsWordsAtEachLineEnd) {
    for (const Case& c : kCases) {
        SetUp();
        g_Machine = c.machine;
        InstallPalette(kColours);
        FillScreenCopy(44);
        ShiftModeWrite(static_cast<uint8_t>(c.resolution), At(10, 100));
        for (const Write& w : c.writes) {
            if (w.word) WriteWord(kPage + w.offset, w.value, w.position);
            else WriteByte(kPage + w.offset, static_cast<uint8_t>(w.value), w.position);
        }
        Render();
        FrameModel model;
        model.palette = kColours;
        model.medium = c.resolution == 1;
        model.lineSkip = [&c](int32_t d) {
            int32_t skip = 0;
            for (const auto& [from, bytes] : c.skips)
                if (d >= from) skip = bytes;
            return skip;
        };
        EXPECT_TRUE(FrameMatches(model.Build())) << c.name;
    }
}

TEST_F(LineOffsetTest, CarriesIntoTheNextFrameAndComesBackFromTheRegisterPage) {
    g_Machine = 1;
    InstallPalette(kColours);
    FillScreenCopy(45);
    WriteByte(kPage + 0x0F, 3, At(300, 0));  // after the display: from the next frame on
    Render();
    FrameModel model;
    model.palette = kColours;
    EXPECT_TRUE(FrameMatches(model.Build()));

    model.lineSkip = [](int32_t) { return 6; };
    for (int32_t frame = 0; frame < 2; ++frame) {
        g_VideoLog = {g_VideoLogBuffer, 0};
        Render();
        EXPECT_TRUE(FrameMatches(model.Build())) << "frame " << frame;
        g_LineOffsetBytes = 0;
        ShifterRestoreLineRegisters();  // as a snapshot load sets it
    }
    g_Machine = 0;
    ShifterRestoreLineRegisters();
    EXPECT_EQ(g_LineOffsetBytes, 0) << "an ST skips nothing";
}

}  // namespace
}  // namespace shiftertest
