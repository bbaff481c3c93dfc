// Through the whole machine: a program of ours changes colour 0 from Timer B at every display
// line's end (timer_b_colours_tos.s). The lines are drawn as long as the scheduler and the timers
// count them, at 60 Hz as at 50 Hz, so the change lands at the same place on every line (within
// the line end's own jitter of 4 cycles, 8 pixels).
#include <algorithm>
#include <vector>

#include "chips/shifter/shifter.h"
#include "machine/rom_list.h"
#include "machine/run_loop.h"
#include "machine/tests/machine_fixture.h"

namespace {

constexpr uint32_t kRate = 0xF00, kDone = 0xEFE;

class TimerBColoursTest : public MachineTest {};

TEST_F(TimerBColoursTest, AColourChangeAtEveryLineEndLandsAtTheSamePlaceOnEachLine) {
    const struct {
        const char* what;
        uint8_t syncMode;
    } cases[] = {{"60 Hz", 0x00}, {"50 Hz", 0x02}};
    const uint16_t black = ShownColour(0x000), red = ShownColour(0x700);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ASSERT_TRUE(LoadTosImage(KOVRA_TIMER_B_COLOURS_TOS));
        PowerOnMachine();
        StRamWriteByte(kRate, c.syncMode);
        g_RunState = kRunStopped;
        SetRunState(kRunRunning);
        for (int frame = 0; frame < 40 && StRamReadWord(kDone) == 0; ++frame) ASSERT_TRUE(RunLoopPass());
        ASSERT_EQ(StRamReadWord(kDone), 0x600D);
        for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(RunLoopPass());  // whole frames at the rate

        // Each display line changes colour once, from the colour of the line before to the other.
        std::vector<int32_t> changes;
        for (int32_t y = 0; y < kFrameHeight; ++y) {
            const uint16_t* row = GetFrameBuffer() + y * kFrameWidth;
            int32_t count = 0, at = -1;
            for (int32_t x = 1; x < kFrameWidth; ++x) {
                ASSERT_TRUE(row[x] == black || row[x] == red) << "line " << y << " pixel " << x;
                if (row[x] != row[x - 1]) ++count, at = x;
            }
            ASSERT_LE(count, 1) << "line " << y;
            if (count == 1) changes.push_back(at);
        }
        ASSERT_GE(changes.size(), 198u) << "a change on every display line";
        const auto [first, last] = std::minmax_element(changes.begin(), changes.end());
        EXPECT_LE(*last - *first, 8) << "changes from pixel " << *first << " to " << *last;
    }
}

}  // namespace
