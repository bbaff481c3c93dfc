// Through the whole machine: an STE program of ours splits the screen from Timer B as STE games
// do (split_tos.s): it polls $FF8209 to a line's end, writes the video counter, $FF820F and
// $FF8265 there, some splits a few NOPs late and some in the middle of the next line's fetch,
// and reads the counter back. In each of many frames (Timer B lands at other cycles from frame
// to frame) every display line after a split in the border starts exactly at the written
// counter, a line written in mid-fetch goes on from the new counter, and each line starts where
// the counter read back says.
#include <vector>

#include "chips/shifter/shifter.h"
#include "machine/rom_list.h"
#include "machine/run_loop.h"
#include "machine/tests/machine_fixture.h"

namespace {

constexpr uint32_t kPlan = 0xF00, kReadBack = 0x1000, kFrames = 0xEFC, kDone = 0xEFE;
constexpr uint16_t kPalette[16] = {0x000, 0x700, 0x070, 0x007, 0x770, 0x707, 0x077, 0x777,
                                   0x300, 0x030, 0x003, 0x330, 0x303, 0x742, 0x274, 0x444};
constexpr int32_t kFirstLine = 63, kEndLine = 263, kFirstVisibleLine = 34;

struct Top {
    uint32_t address;
    uint8_t words, pixels, lines, resolution;
};

enum Mode : uint8_t { kInBorder = 0, kMidLine = 1 };

struct Split {
    uint32_t address;
    uint8_t words, pixels, lines, nops;
    Mode mode;
};

struct Plan {
    const char* name;
    Top top;
    std::vector<Split> splits;
};

const Plan kPlans[] = {
    {"low resolution",
     {0x20000, 0, 0, 20, 0},
     {{0x28000, 4, 5, 20, 0, kInBorder},
      {0x30004, 8, 0, 20, 3, kInBorder},
      {0x38000, 12, 15, 25, 0, kMidLine},
      {0x40000, 0, 0, 20, 6, kInBorder},
      {0x44000, 4, 0, 20, 2, kMidLine},
      {0x48000, 12, 7, 0, 1, kInBorder}}},
    {"medium resolution",
     {0x20000, 8, 3, 15, 1},
     {{0x2C000, 0, 0, 30, 4, kInBorder},
      {0x34000, 12, 9, 30, 0, kMidLine},
      {0x3C000, 4, 0, 30, 5, kInBorder},
      {0x42000, 8, 1, 0, 0, kInBorder}}},
};

// What a display line should show: its groups from `start` on, scrolled by `pixels`; a line
// written in mid-fetch shows its first groups from `start` and its last from `newAt`.
struct Expected {
    uint32_t start = 0;
    int32_t pixels = 0;
    bool midLine = false;
    uint32_t newAt = 0;  // where its group 17 is fetched from
};

class SplitMachineTest : public MachineTest {
protected:
    void Start(const Plan& plan) {
        ASSERT_TRUE(LoadTosImage(KOVRA_SPLIT_TOS));
        g_Machine = 1;
        PowerOnMachine();
        std::vector<uint8_t> bytes;
        const auto putLong = [&bytes](uint32_t v) {
            for (int32_t shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
        };
        putLong(plan.top.address);
        bytes.insert(bytes.end(), {plan.top.words, plan.top.pixels, plan.top.lines, plan.top.resolution});
        for (const Split& s : plan.splits) {
            putLong(s.address);
            bytes.insert(bytes.end(), {s.words, s.pixels, s.lines, s.nops, s.mode, 0, 0, 0});
        }
        for (size_t i = 0; i < bytes.size(); ++i) StRamWriteByte(kPlan + static_cast<uint32_t>(i), bytes[i]);
        g_RunState = kRunStopped;
        SetRunState(kRunRunning);
        for (int frame = 0; frame < 40 && StRamReadWord(kDone) == 0; ++frame) ASSERT_TRUE(RunLoopPass());
        ASSERT_EQ(StRamReadWord(kDone), 0x600D);
        ASSERT_TRUE(RunLoopPass());  // the first whole frame of splits
    }

    static uint32_t ReadBack(size_t split) { return StRamReadLong(kReadBack + 4 * static_cast<uint32_t>(split)); }

    static uint32_t StRamReadLong(uint32_t a) {
        return static_cast<uint32_t>(StRamReadWord(a)) << 16 | StRamReadWord(a + 2);
    }

    // The lines of the frame just drawn, from the plan and the counters the program read back.
    static std::vector<Expected> Lines(const Plan& plan) {
        const bool medium = plan.top.resolution == 1;
        std::vector<Expected> lines(kFrameLines);
        uint32_t start = plan.top.address;
        int32_t words = plan.top.words, pixels = plan.top.pixels;
        int32_t timerLine = kFirstLine - 1 + plan.top.lines;  // the display line at whose end Timer B fires
        size_t next = 0;
        for (int32_t line = kFirstLine; line < kEndLine; ++line) {
            Expected& e = lines[line];
            if (line > kFirstLine) {
                const Expected& before = lines[line - 1];
                const uint32_t extra = before.pixels ? (medium ? 4 : 8) : 0;
                start = before.midLine ? ReadBack(next - 1) : start + 160 + 2 * static_cast<uint32_t>(words) + extra;
            }
            if (next > 0 && lines[line - 1].midLine) {
                words = plan.splits[next - 1].words;
                pixels = plan.splits[next - 1].pixels;
            }
            if (next < plan.splits.size() && line == timerLine + 2) {  // the program's split
                const Split& s = plan.splits[next];
                if (s.mode == kInBorder) {
                    start = s.address;
                    words = s.words;
                    pixels = s.pixels;
                } else {
                    e.midLine = true;
                    // The line's fetch goes on from the counter: its last groups lead to the
                    // counter read back at its end, less the skip.
                    e.newAt = ReadBack(next) - 2 * static_cast<uint32_t>(words) - 3 * 8;
                }
                timerLine += s.lines;
                ++next;
            }
            e.start = start;
            e.pixels = pixels;
        }
        return lines;
    }

    // The differing pixels of display line `line`: all 320 (or 640) shown, or for a line written
    // in mid-fetch its groups 0-3 and 17-19.
    static int32_t Differing(const Expected& e, int32_t line, bool medium) {
        const uint16_t* row = GetFrameBuffer() + (line - kFirstVisibleLine) * kFrameWidth;
        const int32_t shown = medium ? 640 : 320, groupPixels = medium ? 32 : 16;
        int32_t differing = 0;
        for (int32_t x = 0; x < shown; ++x) {
            const int32_t q = x + e.pixels, k = q / groupPixels;
            uint32_t group = e.start + 8 * static_cast<uint32_t>(k);
            if (e.midLine && k >= 17) group = e.newAt + 8 * static_cast<uint32_t>(k - 17);
            else if (e.midLine && k > 3) continue;
            const int32_t bit = 15 - q % 16;
            int32_t index = 0;
            if (medium) {
                const uint32_t unit = group + 4 * static_cast<uint32_t>((q % 32) / 16);
                for (uint32_t plane = 0; plane < 2; ++plane)
                    index |= ((StRamReadWord(unit + 2 * plane) >> bit) & 1) << plane;
            } else {
                for (uint32_t plane = 0; plane < 4; ++plane)
                    index |= ((StRamReadWord(group + 2 * plane) >> bit) & 1) << plane;
            }
            if (row[medium ? 80 + x : 80 + 2 * x] != ShownColour(kPalette[index])) ++differing;
        }
        return differing;
    }
};

TEST_F(SplitMachineTest, EveryLineAfterEachSplitStartsWhereTheProgramWroteTheCounter) {
    for (const Plan& plan : kPlans) {
        SetUp();
        Start(plan);
        const uint16_t firstFrame = StRamReadWord(kFrames);
        for (int32_t frame = 0; frame < 50; ++frame) {
            ASSERT_TRUE(RunLoopPass());
            ASSERT_EQ(StRamReadWord(kFrames), static_cast<uint16_t>(firstFrame + frame + 1));
            for (size_t i = 0; i < plan.splits.size(); ++i) {
                if (plan.splits[i].mode != kInBorder) continue;
                EXPECT_EQ(ReadBack(i), plan.splits[i].address) << plan.name << " frame " << frame << " split " << i;
            }
            const std::vector<Expected> lines = Lines(plan);
            int32_t wrongLines = 0;
            for (int32_t line = kFirstLine; line < kEndLine; ++line) {
                const int32_t differing = Differing(lines[line], line, plan.top.resolution == 1);
                if (differing && wrongLines++ < 4)
                    ADD_FAILURE() << plan.name << " frame " << frame << " line " << line << ": " << differing
                                  << " pixels differ";
            }
            EXPECT_EQ(wrongLines, 0) << plan.name << " frame " << frame;
        }
    }
}

}  // namespace
