// Through the whole machine: an STE program lays out lines of 160 + 2W bytes with markers at the
// first and last pixel the STE shows of a line scrolled by N pixels (the last one in the extra
// group it fetches) and sets the scroll and the line offset as STE programs do; the rendered
// frame shows the markers straight at the first and last display column only when each line
// skips N pixels, fetches the extra group and skips the rest of its words.
#include <utility>

#include "chips/shifter/shifter.h"
#include "machine/rom_list.h"
#include "machine/run_loop.h"
#include "machine/tests/machine_fixture.h"

namespace {

constexpr uint32_t kScreen = 0x10000, kScroll = 0xF00, kWidth = 0xF02, kDone = 0xF04;
constexpr uint16_t kPalette[16] = {0x000, 0x700, 0x070, 0x007, 0x770, 0x707, 0x077, 0x777,
                                   0x300, 0x030, 0x003, 0x330, 0x303, 0x742, 0x274, 0x444};
constexpr int32_t kFirstDisplayRow = 29, kDisplayRows = 200;

class HScrollMachineTest : public MachineTest {
protected:
    // Runs the program with N pixels to skip and lines of 160 + 2 x words bytes until it has laid
    // out its screen, then two frames more (the next frame's screen copy and a whole frame).
    void RunProgram(uint16_t pixels, uint16_t words) {
        ASSERT_TRUE(LoadTosImage(KOVRA_HSCROLL_TOS));
        PowerOnMachine();
        for (const auto& [address, value] : {std::pair{kScroll, pixels}, std::pair{kWidth, words}}) {
            StRamWriteByte(address, static_cast<uint8_t>(value >> 8));
            StRamWriteByte(address + 1, static_cast<uint8_t>(value));
        }
        g_RunState = kRunStopped;
        SetRunState(kRunRunning);
        for (int frame = 0; frame < 20 && StRamReadWord(kDone) == 0; ++frame) ASSERT_TRUE(RunLoopPass());
        ASSERT_EQ(StRamReadWord(kDone), 0x600D);
        for (int frame = 0; frame < 2; ++frame) ASSERT_TRUE(RunLoopPass());
    }

    static bool RowIs(int32_t y, int32_t (*indexAt)(int32_t cell, int32_t pixels), int32_t pixels) {
        const uint16_t* row = GetFrameBuffer() + y * kFrameWidth;
        for (int32_t x = 0; x < kFrameWidth; ++x)
            if (row[x] != ShownColour(kPalette[indexAt(x / 2, pixels)])) return false;
        return true;
    }

    // Display column x shows pixel x + N of its line: the markers at the first and last column,
    // the groups in colours 1-12 in between, border cells in colour 0.
    static int32_t ScrolledIndex(int32_t cell, int32_t pixels) {
        if (cell < 40 || cell >= 360) return 0;
        const int32_t x = cell - 40;
        if (x == 0) return 13;
        if (x == 319) return 14;
        return 1 + ((x + pixels) / 16) % 12;
    }

    static int32_t CrookedRows(int32_t pixels) {
        int32_t crooked = 0;
        for (int32_t y = kFirstDisplayRow; y < kFirstDisplayRow + kDisplayRows; ++y)
            if (!RowIs(y, ScrolledIndex, pixels)) ++crooked;
        return crooked;
    }
};

TEST_F(HScrollMachineTest, SteShowsTheMarkersStraightAtTheFirstAndLastColumn) {
    for (uint16_t pixels : {1, 7, 15}) {
        SetUp();
        g_Machine = 1;
        RunProgram(pixels, 8);
        EXPECT_EQ(g_ShifterRegs[0x65], pixels);
        EXPECT_EQ(g_ShifterRegs[0x0F], 4) << "the extra group takes 4 of the 8 words";
        EXPECT_EQ(CrookedRows(pixels), 0) << "N " << pixels;
    }
}

// Lines of 360 bytes: the 200 lines span 72,000 bytes, the last 18 lie past 64 KB from the base.
TEST_F(HScrollMachineTest, SteLinesPast64KbShowWhatStMemoryHoldsThere) {
    for (uint16_t pixels : {0, 5}) {
        SetUp();
        g_Machine = 1;
        RunProgram(pixels, 100);
        EXPECT_EQ(CrookedRows(pixels), 0) << "N " << pixels;
    }
}

// The ST fetches its lines of 160 bytes one after the other and shows each from its first pixel.
TEST_F(HScrollMachineTest, StShowsTheLinesOneAfterTheOtherUnscrolled) {
    g_Machine = 0;
    RunProgram(5, 8);
    EXPECT_EQ(CrookedRows(5), kDisplayRows);
    for (int32_t d = 0; d < kDisplayRows; ++d) {
        const uint16_t* row = GetFrameBuffer() + (kFirstDisplayRow + d) * kFrameWidth;
        int32_t differing = 0;
        for (int32_t cell = 0; cell < 400; ++cell) {
            int32_t index = 0;
            if (cell >= 40 && cell < 360) {
                const int32_t pixel = cell - 40;
                const uint32_t group = kScreen + 160 * static_cast<uint32_t>(d) + 8 * static_cast<uint32_t>(pixel / 16);
                for (uint32_t p = 0; p < 4; ++p)
                    index |= ((StRamReadWord(group + 2 * p) >> (15 - pixel % 16)) & 1) << p;
            }
            if (row[2 * cell] != ShownColour(kPalette[index])) ++differing;
        }
        EXPECT_EQ(differing, 0) << "display line " << d;
    }
}

}  // namespace
