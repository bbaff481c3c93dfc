// When a blit runs and what it costs the CPU: BUSY, the STE only, the cost per word, HOG mode,
// a Y or X count of 0, the largest blit there is, and a blit that holds the bus after its write.
#include "chips/blitter/tests/blitter_fixture.h"

namespace {

// Checks the cycles a blit takes against sums worked out by hand, and what it leaves in RAM and
// the registers. Most tests load a job and let Start drive it to its end; those about a blit in
// progress set BUSY and call BlitterRun themselves, then hand out slices with BlitterRunFor, so
// that they can look at the state in between. A blit's cycles are those taken from g_CpuCyclesLeft
// in the write plus those BlitterRunFor returns.
constexpr int32_t kFrameSlice = 160256;

TEST_F(BlitterTest, CostOfTwentyWordsByTenLines) {
    Job j;
    j.xCount = 20;
    j.yCount = 10;
    Load(j);
    // 8 to start, then 200 words of a source read and a write: 8 + 200 * 8.
    EXPECT_EQ(Start(), 1608);
    j.op = 7;
    Load(j);
    // Operation 7 is also charged for its destination read: 8 + 200 * 12.
    EXPECT_EQ(Start(), 2408);
    j.hop = 1;
    Load(j);
    EXPECT_EQ(Start(), 8 + 200 * 8) << "no source read";
}

TEST_F(BlitterTest, HogModeCostsWhatBlitModeCosts) {
    Job j;
    j.xCount = 20;
    j.yCount = 10;
    j.op = 6;
    Load(j);
    const int64_t blitMode = Start();
    j.control = 0x40;
    // Loaded afresh because the first blit counted the Y count down to 0 and moved the addresses.
    Load(j);
    EXPECT_EQ(Start(), blitMode);
    EXPECT_EQ(blitMode, 8 + 200 * 12);
}

TEST_F(BlitterTest, WriteWithBusyClearDoesNothing) {
    Job j;
    PokeRam(j.src, 0x1234);
    Load(j);
    // Called directly, as Start would set BUSY.
    BlitterRun();
    EXPECT_EQ(g_CpuCyclesLeft, kBudget);
    EXPECT_EQ(PeekRam(j.dst), 0);
    EXPECT_EQ(RegWord(kBltYCount), 1u);
}

TEST_F(BlitterTest, StMachineDoesNothing) {
    g_Machine = 0;
    Job j;
    PokeRam(j.src, 0x1234);
    Load(j);
    // A result of 0 covers both halves of Start: nothing was charged in the write, and the bus was
    // not held afterwards.
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(PeekRam(j.dst), 0);
    EXPECT_EQ(g_BlitterRegs[kBltControl], kBltBusy) << "BUSY stays as written";
    EXPECT_EQ(RegWord(kBltYCount), 1u);
    EXPECT_EQ(RegAddress(kBltDstAddr), 0x20000u);
}

TEST_F(BlitterTest, YCountZeroCostsEightAndTransfersNothing) {
    Job j;
    j.yCount = 0;
    j.xCount = 100;
    PokeRam(j.src, 0x1234);
    Load(j);
    // A count of 0 means no lines, not 65536 of them, so the start is all that is paid.
    EXPECT_EQ(Start(), 8);
    EXPECT_EQ(PeekRam(j.dst), 0);
    EXPECT_EQ(RegAddress(kBltSrcAddr), 0x10000u);
    EXPECT_EQ(RegAddress(kBltDstAddr), 0x20000u);
    EXPECT_EQ(g_BlitterRegs[kBltControl] & kBltBusy, 0);
}

TEST_F(BlitterTest, XCountZeroStillAppliesTheYIncrements) {
    Job j;
    j.xCount = 0;
    j.yCount = 3;
    j.sy = 0x10;
    j.dy = -0x20;
    j.skew = kBltFxsr;
    PokeRam(j.src, 0x1234);
    Load(j);
    // Lines without words are free; the 8 cycles are the start.
    EXPECT_EQ(Start(), 8);
    EXPECT_EQ(PeekRam(j.dst), 0);
    EXPECT_EQ(RegAddress(kBltSrcAddr), 0x10000u + 3 * (2 + 0x10)) << "FXSR and the Y increment per line";
    EXPECT_EQ(RegAddress(kBltDstAddr), 0x20000u - 3 * 0x20);
    EXPECT_EQ(RegWord(kBltYCount), 0u);
    EXPECT_EQ(RegWord(kBltXCount), 0u);
}

TEST_F(BlitterTest, XCountIsKeptAndYCountEndsAtZero) {
    Job j;
    j.xCount = 7;
    j.yCount = 5;
    Load(j);
    Start();
    // The width survives, so a program can repeat a blit of the same shape without storing the X
    // count again.
    EXPECT_EQ(RegWord(kBltXCount), 7u);
    EXPECT_EQ(RegWord(kBltYCount), 0u);
}

TEST_F(BlitterTest, CostIsComputedWideAndSaturates) {
    BlitJob job = ReadBlitJob(g_BlitterRegs);
    job.xCount = 65535;
    job.yCount = 65535;
    for (uint32_t hop = 0; hop < 4; ++hop)
        for (uint32_t op = 0; op < 16; ++op) {
            job.hop = hop;
            job.op = op;
            // Even the cheapest word, a lone write of 4 cycles, brings 65535 * 65535 words far
            // past the limit.
            EXPECT_EQ(BlitCost(job), kBltMaxCost);
        }
    job.hop = 2;
    job.op = 7;
    job.xCount = 0x1000;
    job.yCount = 0x5555;  // 12 cycles a word: just below the limit
    // This comes to 1073725448, which is 16376 under the limit of 1073741824; one more line adds
    // 49152 and crosses it.
    EXPECT_EQ(BlitCost(job), 8 + uint64_t{0x1000} * 0x5555 * 12);
    job.yCount = 0x5556;
    EXPECT_EQ(BlitCost(job), kBltMaxCost);
}

TEST_F(BlitterTest, LargestBlitTakesItsSaturatedCostLineByLine) {
    PokeRam(0x10000, 0x0FFF);
    PokeRam(0x20000, 0x0FF0);
    Job j;
    // With no increments, all words of all lines read and write the same two addresses.
    j.sx = j.sy = j.dx = j.dy = 0;
    j.xCount = 65535;
    j.yCount = 65535;
    j.op = 6;  // every word toggles the bits under its mask: the result tells how often each applied
    // Each mask has its own four bits, so an even number of passes under one of them would show as
    // its bits unchanged.
    j.mask1 = 0x000F;
    j.mask2 = 0x00F0;
    j.mask3 = 0x0F00;
    Load(j);
    g_CpuCyclesLeft = kBudget;
    g_BlitterRegs[kBltControl] |= kBltBusy;
    BlitterRun();
    // The lines that fit in the slice ran inside the write: 16384 cycles each, the saturated cost
    // spread over the lines.
    const int64_t inWrite = kBudget - g_CpuCyclesLeft;
    // After the start 99992 cycles are left; six lines take 98304 of them, and the remaining 1688
    // are too few for a seventh.
    EXPECT_EQ(inWrite, 8 + 6 * 16384);
    EXPECT_EQ(RegWord(kBltYCount), 65535u - 6);
    ASSERT_TRUE(BlitterHoldsBus());
    EXPECT_EQ(g_BlitterRegs[kBltControl] & kBltBusy, kBltBusy);
    int64_t cycles = inWrite;
    uint32_t linesLeft = RegWord(kBltYCount);
    while (BlitterHoldsBus()) {
        const int32_t step = BlitterRunFor(kFrameSlice);
        // A line runs to its end once begun. 65535 lines of 16384 fall 16376 cycles short of the
        // total, so some lines must take one more, hence 16385.
        EXPECT_LE(step, kFrameSlice + 16385) << "at most one line past the slice";
        cycles += step;
        // Each slice must finish at least one line, or this loop would not end.
        EXPECT_LT(RegWord(kBltYCount), linesLeft);
        linesLeft = RegWord(kBltYCount);
    }
    EXPECT_EQ(cycles, static_cast<int64_t>(kBltMaxCost));
    // Per line mask 1 once, mask 2 65533 times and mask 3 once, over 65535 lines: all odd.
    EXPECT_EQ(PeekRam(0x20000), 0x0FF0 ^ 0x0FFF);
    EXPECT_EQ(RegWord(kBltYCount), 0u);
    EXPECT_EQ(g_BlitterRegs[kBltControl] & kBltBusy, 0);
}

TEST_F(BlitterTest, BlitStartedBetweenRunsWaitsForTheMachinesTime) {
    Job j;
    j.xCount = 20;
    j.yCount = 10;
    PokeRam(j.src, 0x1234);
    Load(j);
    // With no cycles left in the slice, no line may run inside the write.
    g_CpuCyclesLeft = 0;
    g_BlitterRegs[kBltControl] |= kBltBusy;
    BlitterRun();
    EXPECT_EQ(g_CpuCyclesLeft, -8) << "only the start is paid in the write";
    EXPECT_TRUE(BlitterHoldsBus());
    EXPECT_EQ(PeekRam(j.dst), 0);
    // A line is 20 * (4 + 4) cycles and is not split, so a slice of 4 is overrun.
    EXPECT_EQ(BlitterRunFor(4), 160) << "one line, however short the slice";
    EXPECT_EQ(PeekRam(j.dst), 0x1234);
    EXPECT_EQ(BlitterRunFor(100000), 9 * 160);
    EXPECT_FALSE(BlitterHoldsBus());
    EXPECT_EQ(BlitterRunFor(100000), 0) << "no blit, no time";
}

TEST_F(BlitterTest, StoresWhileABlitRunsKeepBusySetAndStartNothing) {
    Job j;
    j.xCount = 20;
    j.yCount = 10;
    Load(j);
    g_CpuCyclesLeft = 0;
    g_BlitterRegs[kBltControl] |= kBltBusy;
    BlitterRun();
    // Stands for a program's store that clears BUSY in mid-blit. The fresh budget leaves room for
    // a start or for lines, so an unchanged count shows that the store ran neither.
    g_BlitterRegs[kBltControl] = 0;
    g_CpuCyclesLeft = kBudget;
    BlitterRun();
    EXPECT_EQ(g_CpuCyclesLeft, kBudget) << "no second start";
    EXPECT_EQ(g_BlitterRegs[kBltControl], kBltBusy);
    EXPECT_TRUE(BlitterHoldsBus());
}

TEST_F(BlitterTest, ResetEndsARunningBlit) {
    Job j;
    j.xCount = 20;
    j.yCount = 10;
    Load(j);
    g_CpuCyclesLeft = 0;
    g_BlitterRegs[kBltControl] |= kBltBusy;
    BlitterRun();
    ASSERT_TRUE(BlitterHoldsBus());
    // SetUp relies on this too: the test before this one ends with its blit still holding the bus,
    // and the reset keeps it from running on into the next.
    BlitterReset();
    EXPECT_FALSE(BlitterHoldsBus());
    EXPECT_EQ(BlitterRunFor(100000), 0);
    EXPECT_EQ(g_BlitterRegs[kBltControl], 0);
}

}  // namespace
