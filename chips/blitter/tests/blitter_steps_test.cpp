// A blit carried over many steps (its write leaving lines to run, then slices of the machine's
// time) ends as the same blit done inside its write: the same memory, registers and cost, with
// BUSY set and the Y count going down until its last line.
#include <string>
#include <vector>

#include "chips/blitter/tests/blitter_fixture.h"

namespace {

struct StepCase {
    const char* name;
    BlitterTest::Job job;
};

BlitterTest::Job MakeJob(uint32_t x, uint32_t y, uint8_t hop, uint8_t op, int32_t sx, int32_t sy, int32_t dx,
                         int32_t dy, uint8_t control, uint8_t skew) {
    BlitterTest::Job j;
    j.xCount = x, j.yCount = y, j.hop = hop, j.op = op;
    j.sx = sx, j.sy = sy, j.dx = dx, j.dy = dy;
    j.control = control, j.skew = skew;
    j.mask1 = 0x0FFF, j.mask2 = 0xFFFF, j.mask3 = 0xFFF0;
    return j;
}

const StepCase kCases[] = {
    {"CopyTwentyByTen", MakeJob(20, 10, 2, 3, 2, 2, 2, 2, 0, 0)},
    {"OneWordLines", MakeJob(1, 300, 2, 7, 2, 6, 2, 158, 0, 0)},
    {"HalftoneOnly", MakeJob(8, 40, 1, 6, 2, 2, 2, 144, 5, 0)},
    {"SmudgedSourceAndHalftone", MakeJob(7, 33, 3, 9, 2, -12, 2, 146, kBltSmudge | 3, 6)},
    {"DescendingSkewedFxsr", MakeJob(9, 30, 2, 6, -2, -20, -2, -142, 0, kBltFxsr | 11)},
    {"FxsrAndNfsrSkewFifteen", MakeJob(12, 25, 2, 14, 2, 8, 2, 136, 0, kBltFxsr | kBltNfsr | 15)},
    {"NfsrOnly", MakeJob(5, 64, 3, 1, 2, 2, 2, 150, 9, kBltNfsr | 2)},
    {"OnesThroughTheMasks", MakeJob(16, 20, 0, 15, 2, 2, 2, 128, 0, 0)},
    {"ZeroWordLines", MakeJob(0, 500, 2, 3, 2, 6, 2, 10, 0, kBltFxsr)},
    {"StandingDestination", MakeJob(3000, 40, 2, 6, 2, 2, 0, 0, 0, 0)},
    {"SaturatedOnOneWord", MakeJob(65535, 65535, 2, 6, 0, 0, 0, 0, 0, 0)},
};

// Budgets in the write and slices after it: all inside the write, none (a blit started between
// runs), and a few lines inside with slices shorter, near and longer than a line.
struct Steps {
    int32_t budget, slice;
};
constexpr Steps kAtOnce = {INT32_MAX, 1};
constexpr Steps kCarried[] = {{0, 4}, {300, 100}, {1000, 512}, {5000, 30000}};

class StepsTest : public BlitterTest, public ::testing::WithParamInterface<StepCase> {
protected:
    struct Outcome {
        std::vector<uint8_t> ram;
        std::vector<uint8_t> regs;
        int64_t cycles;
    };

    static Outcome Run(Steps steps) {
        for (uint32_t a = 0; a < 0x100000; a += 2) PokeRam(a, static_cast<uint16_t>(a * 0x9E3779B1u >> 13));
        Load(GetParam().job);
        for (uint32_t i = 0; i < 16; ++i) SetWord(kBltHalftone + 2 * i, 0x1111u * i ^ 0xA5C3u);
        SetAddress(kBltSrcAddr, 0x40000);
        SetAddress(kBltDstAddr, 0x80000);
        g_CpuCyclesLeft = steps.budget;
        g_BlitterRegs[kBltControl] |= kBltBusy;
        BlitterRun();
        int64_t cycles = static_cast<int64_t>(steps.budget) - g_CpuCyclesLeft;
        uint32_t linesLeft = RegWord(kBltYCount) + 1;
        while (BlitterHoldsBus()) {
            EXPECT_EQ(g_BlitterRegs[kBltControl] & kBltBusy, kBltBusy);
            EXPECT_LT(RegWord(kBltYCount), linesLeft);
            linesLeft = RegWord(kBltYCount);
            cycles += BlitterRunFor(steps.slice);
        }
        return {std::vector<uint8_t>(g_StRamHost, g_StRamHost + 0x100000),
                std::vector<uint8_t>(g_BlitterRegs, g_BlitterRegs + 256), cycles};
    }
};

TEST_P(StepsTest, CarriedOverManyStepsEndsAsDoneAtOnce) {
    const Outcome once = Run(kAtOnce);
    EXPECT_EQ(RegWord(kBltYCount), 0u);
    EXPECT_EQ(g_BlitterRegs[kBltControl] & kBltBusy, 0);
    for (const Steps& steps : kCarried) {
        const Outcome carried = Run(steps);
        EXPECT_TRUE(carried.ram == once.ram) << "RAM, budget " << steps.budget << ", slices " << steps.slice;
        EXPECT_TRUE(carried.regs == once.regs) << "registers, budget " << steps.budget << ", slices " << steps.slice;
        EXPECT_EQ(carried.cycles, once.cycles) << "budget " << steps.budget << ", slices " << steps.slice;
    }
}

INSTANTIATE_TEST_SUITE_P(Blits, StepsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

}  // namespace
