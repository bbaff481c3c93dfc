// MfpSliceEnd, which advances a timer only when an expiry or a zero crossing falls due, against
// MfpCatchUp, which advances every timer at every slice end: random register programs with
// random slice ends and frame ends must leave the same pending bits, reads, next events, timer
// records and snapshot bytes.
#include <random>
#include <vector>

#include "chips/mfp/tests/mfp_fixture.h"

namespace {

constexpr int32_t kFrame = 160256;

// What a program can see after each step, and the timers' records after a last full catch-up.
struct Observed {
    std::vector<int64_t> values;
    bool operator==(const Observed& o) const { return values == o.values; }
};

class SliceEndTest : public MfpTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // Runs the program the seed makes; `lazy` picks MfpSliceEnd for the slice ends.
    Observed Run(uint32_t seed, bool lazy) {
        SetUp();
        std::mt19937 random(seed);
        auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
        static const uint32_t kWritten[] = {kMfpTacr, kMfpTbcr, kMfpTcdcr, kMfpTadr, kMfpTbdr, kMfpTcdr,
                                            kMfpTddr, kMfpIera, kMfpIerb,  kMfpIpra, kMfpIprb, kMfpVr};
        static const uint32_t kRead[] = {kMfpTadr, kMfpTbdr, kMfpTcdr, kMfpTddr, kMfpIpra, kMfpIprb, kMfpGpip};
        Observed seen;
        int32_t cycle = 0;
        for (int step = 0; step < 3000; ++step) {
            // Short slices mostly, now and then a long blit's worth; frame ends move the count back.
            cycle += pick(8) == 0 ? 4 * pick(60000) : 2 * pick(200);
            while (cycle >= kFrame && pick(2)) cycle -= kFrame;
            switch (pick(6)) {
                case 0: {
                    const uint32_t offset = kWritten[pick(sizeof kWritten / sizeof kWritten[0])];
                    // Small modes and data mostly, so that expiries fall inside the slices.
                    uint32_t value = pick(4) ? pick(3) : pick(256);
                    if (offset == kMfpTacr || offset == kMfpTbcr) value = pick(16);
                    if (offset == kMfpTcdcr) value = pick(8) << 4 | pick(8);
                    Write(offset, value, cycle);
                    break;
                }
                case 1: seen.values.push_back(Read(kRead[pick(sizeof kRead / sizeof kRead[0])], cycle)); break;
                case 2: MfpTimerCountEvent(kTimerB); break;
                default:
                    if (lazy) MfpSliceEnd(cycle);
                    else MfpCatchUp(cycle);
                    break;
            }
            seen.values.push_back(g_MfpRegs[kMfpIpra]);
            seen.values.push_back(g_MfpRegs[kMfpIprb]);
            for (int timer = kTimerA; timer <= kTimerD; ++timer) seen.values.push_back(MfpTimerNextEvent(timer, cycle));
            if (step % 500 == 0) {
                SnapshotStream out;
                EXPECT_TRUE(MfpSaveTimerState(out));
                seen.values.insert(seen.values.end(), out.bytes().begin(), out.bytes().end());
            }
        }
        MfpCatchUp(cycle);
        for (const MfpTimer& t : g_MfpTimers)
            seen.values.insert(seen.values.end(), {t.control, t.counter, t.data, t.lastTime, t.remainder, t.hitZero});
        return seen;
    }
};

TEST_P(SliceEndTest, SeesWhatCatchingUpEverySliceSees) {
    const Observed full = Run(GetParam(), false);
    const Observed lazy = Run(GetParam(), true);
    ASSERT_EQ(full.values.size(), lazy.values.size());
    for (size_t i = 0; i < full.values.size(); ++i) ASSERT_EQ(full.values[i], lazy.values[i]) << "at value " << i;
}

INSTANTIATE_TEST_SUITE_P(RandomPrograms, SliceEndTest, ::testing::Range(1u, 41u));

// The timers saved at cycle `at`, run on to `on`, then loaded back from what was saved.
void SaveRunOnAndLoad(int32_t at, int32_t on) {
    MfpCatchUp(at);
    SnapshotStream saved;
    EXPECT_TRUE(MfpSaveTimerState(saved));
    MfpCatchUp(on);
    SnapshotStream in(saved.bytes());
    EXPECT_TRUE(MfpLoadTimerState(in));
}

// A snapshot loaded in the middle: the first slice end counts from the loaded last times.
TEST_F(MfpTest, SliceEndAfterALoadCountsFromTheLoadedTimes) {
    auto run = [&](bool lazy) {
        SetUp();
        StartTimer(kTimerA, 1, 3, 100);
        StartTimer(kTimerD, 2, 5, 120);
        SaveRunOnAndLoad(1000, 5000);
        std::vector<int64_t> seen;
        for (int32_t cycle = 1200; cycle < 4000; cycle += 68) {
            if (lazy) MfpSliceEnd(cycle);
            else MfpCatchUp(cycle);
            seen.insert(seen.end(), {g_MfpRegs[kMfpIpra], g_MfpRegs[kMfpIprb], MfpTimerNextEvent(kTimerA, cycle),
                                     MfpTimerNextEvent(kTimerD, cycle)});
            ClearPending(kTimerA);
        }
        MfpCatchUp(4000);
        for (const MfpTimer& t : g_MfpTimers) seen.insert(seen.end(), {t.counter, t.lastTime, t.remainder});
        return seen;
    };
    EXPECT_EQ(run(false), run(true));
}

// A timer counting events that takes a tick between a load and the first slice end (a line's end
// the scheduler hands it first) is on the timeline from that slice end on: its last time is
// brought up to date as a catch-up at every slice end brings it.
TEST_F(MfpTest, ATimerCountingEventsIsBroughtUpToDateAfterALoad) {
    auto run = [&](bool lazy) {
        SetUp();
        Write(kMfpTbdr, 50, 0);
        Write(kMfpTbcr, 8, 100);
        SaveRunOnAndLoad(1000, 5000);
        std::vector<int64_t> seen;
        for (int32_t cycle = 1200; cycle < 40000; cycle += 512) {
            MfpTimerCountEvent(kTimerB);
            if (lazy) MfpSliceEnd(cycle);
            else MfpCatchUp(cycle);
            SnapshotStream out;
            EXPECT_TRUE(MfpSaveTimerState(out));
            seen.insert(seen.end(), out.bytes().begin(), out.bytes().end());
        }
        return seen;
    };
    EXPECT_EQ(run(false), run(true));
}

// An enable bit stored straight into the register page (as the I/O reset and a snapshot's body
// do) makes a timer that lagged with its interrupt disabled due at the next slice end.
// The first grid cycle after `from` at which a slice end finds the timer pending; its bit cleared.
int32_t NextExpiry(int timer, int32_t from) {
    const MfpTimer& t = g_MfpTimers[timer];
    for (int32_t cycle = from + 4;; cycle += 4) {
        MfpSliceEnd(cycle);
        if (g_MfpRegs[t.channel.ipr] & t.channel.bit) {
            g_MfpRegs[t.channel.ipr] &= static_cast<uint8_t>(~t.channel.bit);
            return cycle;
        }
    }
}

// The timeline the frame end never moves back grows by a frame a frame: more frames than 64 bits
// of its time would hold (here in big steps, the CPU's count going back by 2^31 cycles at a time)
// leave a running timer's next expiry within its period, and its expiries a period apart.
TEST_F(MfpTest, AgesOfFramesLeaveATimersPeriodAsItWas) {
    StartTimer(kTimerA, 7, 192, 0);  // 192 ticks of 200 MFP clocks: 125,332 cycles
    const int32_t first = NextExpiry(kTimerA, 0);
    EXPECT_EQ(NextExpiry(kTimerA, first) - first, 125332);
    constexpr int32_t kFar = INT32_MAX & ~3;
    for (int i = 0; i < 500000; ++i) {  // 6.7 billion frames
        MfpSliceEnd(kFar);
        MfpSliceEnd(0);
        ASSERT_LE(MfpTimerNextEvent(kTimerA, 0), 125332) << "after " << i << " steps back";
    }
    ClearPending(kTimerA);  // its expiries over those frames
    const int32_t later = NextExpiry(kTimerA, 0);
    EXPECT_EQ(NextExpiry(kTimerA, later) - later, 125332);
}

TEST_F(MfpTest, SliceEndSeesAnEnableStoredDirectly) {
    auto run = [&](bool lazy) {
        SetUp();
        StartTimer(kTimerC, 7, 200, 0);  // far off: the earliest due time while D is disabled
        StartTimer(kTimerD, 1, 2, 0);    // every few hundred cycles
        Write(kMfpIerb, g_MfpRegs[kMfpIerb] & ~g_MfpTimers[kTimerD].channel.bit, 0);
        std::vector<int64_t> seen;
        for (int32_t cycle = 100; cycle < 3000; cycle += 100) {
            if (cycle == 1500) g_MfpRegs[kMfpIerb] |= static_cast<uint8_t>(g_MfpTimers[kTimerD].channel.bit);
            if (lazy) MfpSliceEnd(cycle);
            else MfpCatchUp(cycle);
            seen.push_back(Pending(kTimerD));
        }
        return seen;
    };
    const std::vector<int64_t> full = run(false);
    EXPECT_EQ(full, run(true));
    EXPECT_EQ(full.back(), 1) << "the timer expired after its interrupt was enabled";
}

}  // namespace
