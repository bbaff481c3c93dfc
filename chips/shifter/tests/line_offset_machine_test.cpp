// Through the whole machine: an STE program lays out lines of 160 + 2v bytes and sets the line
// offset to v; the rendered frame shows its bars straight only when every line end skips v words.
#include "chips/shifter/shifter.h"
#include "machine/rom_list.h"
#include "machine/run_loop.h"
#include "machine/tests/machine_fixture.h"

namespace {

constexpr uint32_t kSkip = 0xF00, kDone = 0xF02;
constexpr uint16_t kPalette[16] = {0x000, 0x700, 0x070, 0x007, 0x770, 0x707, 0x077, 0x777,
                                   0x300, 0x030, 0x003, 0x330, 0x303, 0x033, 0x742, 0x444};
constexpr int32_t kFirstDisplayRow = 29, kDisplayRows = 200;

class LineOffsetMachineTest : public MachineTest {
protected:
    // Runs the program with v words to skip until it has laid out its screen, then two frames more
    // (the screen copy of the next frame and a whole frame drawn with the offset).
    void RunProgram(uint16_t v) {
        ASSERT_TRUE(LoadTosImage(KOVRA_LINE_OFFSET_TOS));
        PowerOnMachine();
        StRamWriteByte(kSkip, static_cast<uint8_t>(v >> 8));
        StRamWriteByte(kSkip + 1, static_cast<uint8_t>(v));
        g_RunState = kRunStopped;
        SetRunState(kRunRunning);
        for (int frame = 0; frame < 20 && StRamReadWord(kDone) == 0; ++frame) ASSERT_TRUE(RunLoopPass());
        ASSERT_EQ(StRamReadWord(kDone), 0x600D);
        for (int frame = 0; frame < 2; ++frame) ASSERT_TRUE(RunLoopPass());
    }

    // Display rows that differ from the straight bars: border cells in colour 0, group g of the
    // 20 in colour g mod 16.
    static int32_t CrookedRows() {
        int32_t crooked = 0;
        for (int32_t y = kFirstDisplayRow; y < kFirstDisplayRow + kDisplayRows; ++y) {
            const uint16_t* row = GetFrameBuffer() + y * kFrameWidth;
            for (int32_t x = 0; x < kFrameWidth; ++x) {
                const int32_t cell = x / 2;
                const int32_t index = (cell >= 40 && cell < 360) ? ((cell - 40) / 16) % 16 : 0;
                if (row[x] != ShownColour(kPalette[index])) {
                    ++crooked;
                    break;
                }
            }
        }
        return crooked;
    }
};

TEST_F(LineOffsetMachineTest, SteSkipsTheOffsetsWordsAtEveryLineEnd) {
    for (uint16_t v : {1, 3, 8}) {
        SetUp();
        g_Machine = 1;
        RunProgram(v);
        EXPECT_EQ(g_ShifterRegs[0x0F], v);
        EXPECT_EQ(CrookedRows(), 0) << "v " << v;
    }
}

TEST_F(LineOffsetMachineTest, StFetchesTheLinesOneAfterTheOther) {
    g_Machine = 0;
    RunProgram(3);
    // Line i is fetched 6i bytes before the program's line i, which is a laid-out line of 166
    // bytes again only for i = 0, 83 and 166.
    EXPECT_EQ(CrookedRows(), kDisplayRows - 3);
}

}  // namespace
