// Through the whole machine: a program of ours sets the border colour with a word and changes it
// with two byte writes (colour_bytes_tos.s). On the ST each byte sets the whole colour word, so
// the bottom border of a menu that ends its colour with `move.b #0` is black; the STE's bytes
// replace their own half of the word.
#include <vector>

#include "chips/shifter/shifter.h"
#include "machine/rom_list.h"
#include "machine/run_loop.h"
#include "machine/tests/machine_fixture.h"

namespace {

constexpr uint32_t kDone = 0xEFE;

class ColourBytesTest : public MachineTest {};

// Frame-buffer rows well inside each stretch: the top border and the display's first 100 lines
// (the word), the display lines after the first byte, the lines after the second and the bottom
// border.
struct Stretch {
    int32_t first, end;
    uint16_t colour;
};

TEST_F(ColourBytesTest, TheBordersShowTheColourWordsTheByteWritesMake) {
    const struct {
        const char* what;
        int32_t machine;
        uint16_t word, afterEvenByte, afterOddByte;
    } cases[] = {{"ST", 0, 0x0777, 0x0707, 0x0000}, {"STE", 1, 0x0FFF, 0x07FF, 0x0700}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ASSERT_TRUE(LoadTosImage(KOVRA_COLOUR_BYTES_TOS));
        g_Machine = c.machine;
        PowerOnMachine();
        g_RunState = kRunStopped;
        SetRunState(kRunRunning);
        for (int frame = 0; frame < 40 && StRamReadWord(kDone) == 0; ++frame) ASSERT_TRUE(RunLoopPass());
        ASSERT_EQ(StRamReadWord(kDone), 0x600D);
        for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(RunLoopPass());

        const Stretch stretches[] = {
            {5, 120, c.word}, {140, 170, c.afterEvenByte}, {190, kFrameHeight, c.afterOddByte}};
        for (const Stretch& s : stretches) {
            const uint16_t shown = ShownColour(s.colour);
            for (int32_t y = s.first; y < s.end; ++y) {
                const uint16_t* row = GetFrameBuffer() + y * kFrameWidth;
                for (int32_t x = 0; x < kFrameWidth; ++x)
                    ASSERT_EQ(row[x], shown) << "line " << y << " pixel " << x << std::hex << ": colour $" << s.colour;
            }
        }
    }
}

}  // namespace
