// The four timers in delay and event-count mode against a model of the chip's clock: the MFP
// runs at 2.4576 MHz, 3.2639 CPU cycles (31,333 / 9,600) per MFP clock, and a timer's interrupt
// is seen at the first 4-cycle grid position at or after its expiry.
#include <vector>

#include "chips/mfp/tests/mfp_fixture.h"

namespace {

const int64_t kPrescaleFactor[8] = {0, 4, 10, 16, 50, 64, 100, 200};

int64_t RoundUp4(int64_t c) { return (c + 3) & ~int64_t{3}; }

// Cycle of the k-th expiry of a timer started at grid cycle `start`: k periods of data (0 meaning
// 256) x prescale MFP clocks, each clock 31,333/9,600 cycles.
int64_t Expiry(int64_t start, uint32_t mode, uint32_t data, int k) {
    const int64_t reload = data ? data : 256;
    const int64_t units = k * reload * kPrescaleFactor[mode] * 31333;
    return start + RoundUp4((units + 9599) / 9600);
}

struct DelayCase {
    int timer;
    uint32_t mode;
    uint32_t data;
};

class DelayModeTest : public MfpTest, public ::testing::WithParamInterface<DelayCase> {};

// Scans the 4-cycle grid with a catch-up at each position; the first three expiries set the
// pending bit exactly at the model's cycles.
TEST_P(DelayModeTest, InterruptsAtTheExactGridCycle) {
    const DelayCase c = GetParam();
    const int32_t start = 1002;  // rounds up to 1004
    StartTimer(c.timer, c.mode, c.data, start);
    std::vector<int64_t> seen;
    for (int64_t cycle = 1004; seen.size() < 3; cycle += 4) {
        MfpCatchUp(static_cast<int32_t>(cycle));
        if (Pending(c.timer)) {
            seen.push_back(cycle);
            ClearPending(c.timer);
        }
    }
    const std::vector<int64_t> expected = {Expiry(1004, c.mode, c.data, 1), Expiry(1004, c.mode, c.data, 2),
                                           Expiry(1004, c.mode, c.data, 3)};
    EXPECT_EQ(seen, expected);
}

// The scheduler's way: run to MfpTimerNextEvent, catch up, look. It stops at the same cycles
// and never asks for less than 4 cycles.
TEST_P(DelayModeTest, NextEventStopsAtTheExpiry) {
    const DelayCase c = GetParam();
    StartTimer(c.timer, c.mode, c.data, 1002);
    std::vector<int64_t> seen;
    int32_t cycle = 1004;
    for (int calls = 0; seen.size() < 3; ++calls) {
        ASSERT_LT(calls, 100);
        const int32_t next = MfpTimerNextEvent(c.timer, cycle);
        ASSERT_GE(next, cycle + 4);
        cycle += (next - cycle + 3) & ~3;
        MfpCatchUp(cycle);
        if (Pending(c.timer)) {
            seen.push_back(cycle);
            ClearPending(c.timer);
        }
    }
    EXPECT_EQ(seen[2], Expiry(1004, c.mode, c.data, 3));
    EXPECT_EQ(seen[0], Expiry(1004, c.mode, c.data, 1));
}

INSTANTIATE_TEST_SUITE_P(TimersAndPrescalers, DelayModeTest,
                         ::testing::Values(DelayCase{kTimerA, 1, 1}, DelayCase{kTimerA, 4, 7},
                                           DelayCase{kTimerA, 7, 256}, DelayCase{kTimerB, 2, 100},
                                           DelayCase{kTimerB, 5, 3}, DelayCase{kTimerC, 3, 192},
                                           DelayCase{kTimerC, 6, 10}, DelayCase{kTimerD, 1, 2},
                                           DelayCase{kTimerD, 7, 1}, DelayCase{kTimerD, 4, 0 /* 256 */}));

TEST_F(MfpTest, NextEventOfStoppedAndEventCountTimers) {
    EXPECT_EQ(MfpTimerNextEvent(kTimerA, 100), kMfpNoEvent);
    Write(kMfpTacr, 8);
    EXPECT_EQ(MfpTimerNextEvent(kTimerA, 100), kMfpNoEvent);
    EXPECT_EQ(MfpTimerNextEvent(7, 100), kMfpNoEvent);
    EXPECT_EQ(MfpTimerNextEvent(-1, 100), kMfpNoEvent);
}

TEST_F(MfpTest, EventCountOnTimersAAndB) {
    for (int timer : {kTimerA, kTimerB}) {
        StartTimer(timer, 8, 3, 0);
        MfpTimerCountEvent(timer);
        MfpTimerCountEvent(timer);
        EXPECT_FALSE(Pending(timer));
        EXPECT_EQ(Read(kMfpTadr + 2 * timer), 1u);
        MfpTimerCountEvent(timer);
        EXPECT_TRUE(Pending(timer)) << timer;
        EXPECT_EQ(Read(kMfpTadr + 2 * timer), 3u) << "reloaded";
        MfpCatchUp(100000);
        EXPECT_EQ(Read(kMfpTadr + 2 * timer), 3u) << "time does not count in event mode";
    }
}

TEST_F(MfpTest, ModesNineToFifteenCountTimeAndEvents) {
    StartTimer(kTimerA, 9, 50, 0);  // prescale 4 and events
    MfpTimerCountEvent(kTimerA);
    EXPECT_EQ(Read(kMfpTadr, 0), 49u);
    EXPECT_EQ(Read(kMfpTadr, 16), 48u) << "16 cycles are one tick of 13.06";
}

TEST_F(MfpTest, TimersCAndDNeverCountEvents) {
    Write(kMfpTcdcr, 0x88);
    EXPECT_EQ(g_MfpTimers[kTimerC].control, 0u);
    EXPECT_EQ(g_MfpTimers[kTimerD].control, 0u);
    MfpTimerCountEvent(kTimerC);
    EXPECT_EQ(Read(kMfpTcdr), 255u);
}

// The data register reads the running counter: data minus the ticks so far (prescale 10,
// 32.64 cycles a tick).
TEST_F(MfpTest, DataRegisterReadsTheCounterWhileCounting) {
    StartTimer(kTimerB, 2, 100, 0);
    const struct {
        int32_t cycle;
        uint32_t value;
    } kReads[] = {{0, 100}, {32, 100}, {36, 99}, {1000, 70}, {3260, 1}, {3264, 100}, {3300, 99}};
    for (const auto& r : kReads) EXPECT_EQ(Read(kMfpTbdr, r.cycle), r.value) << r.cycle;
    EXPECT_TRUE(Pending(kTimerB));
}

TEST_F(MfpTest, DataWriteWhileStoppedLoadsTheCounter) {
    Write(kMfpTadr, 0x40);
    EXPECT_EQ(Read(kMfpTadr), 0x40u);
    Write(kMfpTadr, 0);
    EXPECT_EQ(g_MfpTimers[kTimerA].counter, 256);
    EXPECT_EQ(Read(kMfpTadr), 0u) << "256 reads 0";
}

TEST_F(MfpTest, DataWriteWhileRunningTakesEffectAtTheReload) {
    StartTimer(kTimerA, 1, 10, 0);  // 13.06 cycles a tick
    Write(kMfpTadr, 20, 40);        // three ticks done
    EXPECT_EQ(Read(kMfpTadr, 40), 7u) << "the counter goes on";
    EXPECT_EQ(Read(kMfpTadr, 132), 20u) << "reloaded with the new value after ten ticks";
    EXPECT_TRUE(Pending(kTimerA));
}

TEST_F(MfpTest, ManyUnderflowsBetweenCatchUpsPendOnceAndReloadInRange) {
    StartTimer(kTimerA, 1, 3, 0);
    MfpCatchUp(132);  // 10 ticks: 3 -> -7 -> 2
    EXPECT_EQ(g_MfpTimers[kTimerA].counter, 2);
    EXPECT_TRUE(Pending(kTimerA));
}

TEST_F(MfpTest, ADisabledTimerCountsButNeverPends) {
    Write(kMfpIera, 0xFF & ~0x20);
    Write(kMfpTadr, 2);
    Write(kMfpTacr, 1);
    MfpCatchUp(1000);
    EXPECT_FALSE(Pending(kTimerA));
    EXPECT_GE(g_MfpTimers[kTimerA].counter, 1);
}

TEST_F(MfpTest, StoppingAtTheZeroCrossingLeaves256) {
    StartTimer(kTimerA, 1, 1, 0);
    Write(kMfpTacr, 0, 16);  // the one tick lands at cycle 16
    EXPECT_EQ(g_MfpTimers[kTimerA].counter, 256);
    EXPECT_EQ(Read(kMfpTadr), 0u);

    StartTimer(kTimerB, 1, 2, 0);
    Write(kMfpTbcr, 0, 16);
    EXPECT_EQ(Read(kMfpTbdr), 1u) << "stopped between ticks: the counter stays";
}

TEST_F(MfpTest, ARestartKeepsCounterAndRemainder) {
    StartTimer(kTimerA, 1, 100, 0);
    Write(kMfpTacr, 0, 36);  // 2 ticks and 94,936 units of the third
    Write(kMfpTacr, 1, 1000);
    EXPECT_EQ(Read(kMfpTadr, 1000), 98u);
    EXPECT_EQ(Read(kMfpTadr, 1004), 97u) << "the remainder carried over";
}

TEST_F(MfpTest, AModeChangeCountsTheOldModeFirst) {
    StartTimer(kTimerA, 1, 100, 0);
    Write(kMfpTacr, 7, 132);  // 10 ticks at prescale 4
    EXPECT_EQ(Read(kMfpTadr, 132), 90u);
    EXPECT_EQ(Read(kMfpTadr, 132 + 652), 89u) << "then one tick each 652.8 cycles";
}

// A timer brought up to date at every access and every 4 cycles ends exactly as one brought
// up to date only where the program looks.
TEST_F(MfpTest, CatchUpOnAccessMatchesCatchUpAtRunEnd) {
    struct Op {
        int32_t cycle;
        uint32_t offset, value;
    };
    const Op kProgram[] = {{8, kMfpTadr, 5},   {8, kMfpTacr, 1},   {200, kMfpTbdr, 0},  {204, kMfpTbcr, 3},
                           {600, kMfpTacr, 0}, {700, kMfpTacr, 2}, {2500, kMfpTbcr, 0}, {3000, kMfpTcdcr, 0x71}};
    auto run = [&](bool fine) {
        SetUp();
        int32_t cycle = 0;
        for (const Op& op : kProgram) {
            for (; fine && cycle < op.cycle; cycle += 4) {
                MfpCatchUp(cycle);
                Read(kMfpGpip, cycle);
            }
            Write(op.offset, op.value, op.cycle);
        }
        MfpCatchUp(9000);
        std::vector<int64_t> state;
        for (const MfpTimer& t : g_MfpTimers)
            state.insert(state.end(), {t.control, t.counter, t.data, t.lastTime, t.remainder, t.hitZero});
        state.insert(state.end(), {g_MfpRegs[kMfpIpra], g_MfpRegs[kMfpIprb]});
        return state;
    };
    EXPECT_EQ(run(true), run(false));
}

// MFP time in 64 bits: a cycle position past 223,696 is past 2^31 units, past 447,392 past 2^32.
TEST_F(MfpTest, TimePastTwoToThe31) {
    StartTimer(kTimerA, 1, 0 /* 256 */, 0);
    const int32_t cycle = 500000;
    MfpCatchUp(cycle);
    const int64_t ticks = int64_t{cycle} * 9600 / 125332;
    const int64_t expected = 256 - ticks % 256;
    EXPECT_EQ(g_MfpTimers[kTimerA].counter, expected);
    EXPECT_TRUE(Pending(kTimerA));
    EXPECT_EQ(g_MfpTimers[kTimerA].lastTime, int64_t{cycle} * 9600);
    const int32_t next = MfpTimerNextEvent(kTimerA, cycle);
    EXPECT_GT(next, cycle);
    EXPECT_LE(next, cycle + 3343);
}

// After a long blit the frame end moves the CPU's count back by whole frames, possibly several
// times before the next catch-up: the elapsed time is what really passed.
TEST_F(MfpTest, RebasedByWholeFramesAfterALongBlit) {
    StartTimer(kTimerA, 1, 200, 0);
    MfpCatchUp(500000);
    const int32_t before = g_MfpTimers[kTimerA].counter;
    const uint32_t remainder = g_MfpTimers[kTimerA].remainder;
    MfpCatchUp(500000 - 3 * 160256 + 100);  // 100 cycles later, three frame ends on
    const int64_t ticks = (100 * 9600 + remainder) / 125332;
    EXPECT_EQ(g_MfpTimers[kTimerA].counter, before - ticks);
    EXPECT_EQ(g_MfpTimers[kTimerA].lastTime, int64_t{500000 - 3 * 160256 + 100} * 9600);
}

TEST_F(MfpTest, ResetStopsEveryTimerWith255) {
    StartTimer(kTimerA, 3, 9, 0);
    Write(kMfpVr, 0x40);
    MfpCatchUp(5000);
    MfpReset();
    for (const MfpTimer& t : g_MfpTimers) {
        EXPECT_EQ(t.control, 0u);
        EXPECT_EQ(t.counter, 255);
        EXPECT_EQ(t.data, 255);
        EXPECT_EQ(t.lastTime, 0);
        EXPECT_EQ(t.remainder, 0u);
    }
    EXPECT_EQ(g_MfpRegs[kMfpVr], 8);
    EXPECT_EQ(g_MfpRegs[kMfpIera], 0xFF);
    EXPECT_EQ(g_MfpRegs[kMfpIpra], 0);
    EXPECT_EQ(g_MfpRegs[kMfpTadr], 9) << "the data register bytes keep theirs";
}

}  // namespace
