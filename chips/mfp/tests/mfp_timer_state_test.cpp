// The timer state block of the "MFP!" chunk: round trip, truncated and corrupt bodies.
#include <vector>

#include "chips/mfp/tests/mfp_fixture.h"

namespace {

std::vector<int64_t> TimerState() {
    std::vector<int64_t> s;
    for (const MfpTimer& t : g_MfpTimers) s.insert(s.end(), {t.control, t.counter, t.data, t.lastTime, t.remainder});
    return s;
}

// Four timers in four states, brought up to date at `cycle`.
void BusyTimers(int32_t cycle) {
    MfpWriteByte(0xFFFA1F, 77, nullptr, 0);
    MfpWriteByte(0xFFFA19, 5, nullptr, 0);
    MfpWriteByte(0xFFFA21, 3, nullptr, 0);
    MfpWriteByte(0xFFFA1B, 8, nullptr, 0);
    MfpTimerCountEvent(kTimerB);
    MfpWriteByte(0xFFFA23, 0, nullptr, 0);
    MfpWriteByte(0xFFFA1D, 0x71, nullptr, 0);
    MfpCatchUp(cycle);
}

std::vector<uint8_t> Saved() {
    SnapshotStream out;
    EXPECT_TRUE(MfpSaveTimerState(out));
    return out.bytes();
}

uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

class TimerStateTest : public MfpTest, public ::testing::WithParamInterface<int32_t> {};

// The cycle counter at the save, also past 2^31 and 2^32 MFP units (the last time is stored
// in 32 bits and comes back next to the loaded CPU's time).
TEST_P(TimerStateTest, RoundTrip) {
    const int32_t cycle = GetParam();
    BusyTimers(cycle);
    g_Cpu.elapsedCycles = cycle;
    const std::vector<int64_t> before = TimerState();
    const std::vector<uint8_t> bytes = Saved();
    ASSERT_EQ(bytes.size(), 84u);
    EXPECT_EQ(U32At(bytes, 0), 1u);
    EXPECT_EQ(U32At(bytes, 4), 5u) << "Timer A's control first";
    MfpReset();
    SnapshotStream in(bytes);
    EXPECT_TRUE(MfpLoadTimerState(in));
    EXPECT_EQ(TimerState(), before);
}

INSTANTIATE_TEST_SUITE_P(CycleCounters, TimerStateTest, ::testing::Values(0, 100000, 300000, 600000, 2000000));

// Saved between frames: the timers were brought up to 160,300 and the frame end has moved the
// CPU's count back to 44 since.
TEST_F(MfpTest, TimersAheadOfTheCpuAfterAFrameEnd) {
    BusyTimers(160300);
    g_Cpu.elapsedCycles = 160300 - 160256;
    const std::vector<int64_t> before = TimerState();
    const std::vector<uint8_t> bytes = Saved();
    MfpReset();
    SnapshotStream in(bytes);
    ASSERT_TRUE(MfpLoadTimerState(in));
    EXPECT_EQ(TimerState(), before);
}

TEST_F(MfpTest, TruncatedBodiesChangeNothing) {
    BusyTimers(5000);
    const std::vector<uint8_t> bytes = Saved();
    MfpReset();
    const std::vector<int64_t> reset = TimerState();
    for (size_t n = 0; n < bytes.size(); ++n) {
        SnapshotStream in(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
        EXPECT_FALSE(MfpLoadTimerState(in)) << n;
        EXPECT_EQ(TimerState(), reset) << n;
    }
}

struct Corruption {
    const char* what;
    size_t field;  // u32 index in the body: 0 the version, then 5 per timer
    uint32_t value;
};

class CorruptTimerStateTest : public MfpTest, public ::testing::WithParamInterface<Corruption> {};

TEST_P(CorruptTimerStateTest, IsRefusedAndChangesNothing) {
    const Corruption c = GetParam();
    BusyTimers(5000);
    std::vector<uint8_t> bytes = Saved();
    for (int i = 0; i < 4; ++i) bytes[c.field * 4 + i] = static_cast<uint8_t>(c.value >> (8 * i));
    MfpReset();
    const std::vector<int64_t> reset = TimerState();
    SnapshotStream in(bytes);
    EXPECT_FALSE(MfpLoadTimerState(in)) << c.what;
    EXPECT_EQ(TimerState(), reset) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Fields, CorruptTimerStateTest,
                         ::testing::Values(Corruption{"version 2", 0, 2}, Corruption{"version 0", 0, 0},
                                           Corruption{"control 16", 1, 16}, Corruption{"counter 0", 2, 0},
                                           Corruption{"counter -1", 7, 0xFFFFFFFF}, Corruption{"counter 257", 12, 257},
                                           Corruption{"data 0", 3, 0}, Corruption{"data -5", 8, 0xFFFFFFFB},
                                           Corruption{"data 257", 18, 257},
                                           Corruption{"remainder past the longest tick", 10, 6266600},
                                           Corruption{"remainder -1", 20, 0xFFFFFFFF}));

}  // namespace
