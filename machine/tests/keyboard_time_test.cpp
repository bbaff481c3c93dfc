// The keyboard processor keeps its own time whatever the 68000 does, with the scheduler driven
// without a CPU: Timer A raising at every call (due again each time the CPU has taken the last
// one), or the CPU away for thousands of frames (as after the longest blit). The processor's
// power-up answer and a key pressed meanwhile reach the keyboard ACIA, whose interrupt waits
// behind Timer A's; its clock, its catch-up time and the HBL stay within a frame.
#include "machine/tests/machine_fixture.h"

namespace {

// What the CPU leaves the scheduler for one frame.
struct Starvation {
    const char* name;
    const char* what;
    void (*start)();
    void (*frame)();
};

// Timer A at its fastest (every 13 cycles), enabled, unmasked, ended automatically (nothing in
// service holds it back), the CPU's mask at 5.
void StartTimerAStorm() {
    MfpWriteByte(0xFFFA17, 0x40, nullptr, 0);  // VR
    MfpWriteByte(0xFFFA1F, 1, nullptr, 0);     // TADR
    MfpWriteByte(0xFFFA07, 0x20, nullptr, 0);
    MfpWriteByte(0xFFFA13, 0x20, nullptr, 0);
    MfpWriteByte(0xFFFA19, 1, nullptr, 0);  // delay mode, prescaler 4
    g_Cpu.sr = 0x2500;
}

// Each interrupt taken and returned from in 64 cycles, after which Timer A is due again: from
// its first expiry on, every call but the frame end raises it.
void TimerAStormFrame() {
    int32_t quiet = 0;
    for (int32_t n = ScheduleNextSlice(); n != -1; n = ScheduleNextSlice()) {
        if (n == 0) {
            ASSERT_EQ(g_EventKind, kEventTimerA);
            g_Cpu.pendingIrq = 0;
            n = 64;
        } else {
            ASSERT_LE(++quiet, 1) << "a call that raised nothing at cycle " << g_Cpu.elapsedCycles;
        }
        g_Cpu.elapsedCycles += n;
        MfpSliceEnd(g_Cpu.elapsedCycles);
    }
}

constexpr int32_t kAwayFrames = 6000;

void StartAway() { g_Cpu.elapsedCycles = kAwayFrames * kFrameCycles + 100; }

void AwayFrame() { ASSERT_EQ(ScheduleNextSlice(), -1) << "the CPU is still away"; }

const Starvation kStarvations[] = {
    {"TimerAStorm", "Timer A raising at every call", StartTimerAStorm, TimerAStormFrame},
    {"CpuAway", "the CPU away for 6,000 frames", StartAway, AwayFrame},
};

class KeyboardTimeTest : public MachineTest, public ::testing::WithParamInterface<Starvation> {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        g_IkbdTime = IkbdCyclesToUnits(g_Cpu.elapsedCycles);
        g_IkbdNextCatchUp = g_Cpu.elapsedCycles;
        IkbdReset();
        AciaWrite(0, 0x03);  // master reset
        AciaWrite(0, 0x96);  // /64, 8 bits, 1 stop bit, receive interrupt
        MfpWriteByte(0xFFFA09, kChannelAcia, nullptr, 0);
        MfpWriteByte(0xFFFA15, kChannelAcia, nullptr, 0);
        GetParam().start();
    }
    void TearDown() override {
        MfpReset();
        g_Cpu.sr = 0x2700;
    }
    // n frames, the clocks checked at each frame end.
    void Frames(int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            ASSERT_NO_FATAL_FAILURE(GetParam().frame());
            ASSERT_GE(g_IkbdTime, -kIkbdFrameUnits) << "frame " << i;
            ASSERT_LE(g_IkbdTime, kIkbdFrameUnits) << "frame " << i;
            ASSERT_GT(g_IkbdNextCatchUp, 0) << "frame " << i;
            ASSERT_LE(g_IkbdNextCatchUp, kFrameCycles) << "frame " << i;
            ASSERT_GE(g_NextHbl, kHblLineCycle - kLineCycles) << "frame " << i;
            ASSERT_LE(g_NextHbl, kHblLineCycle) << "frame " << i;
        }
    }
    // The byte waiting in the keyboard ACIA with its interrupt pending in the MFP, taken as its
    // interrupt's handler would; -1 when none waits.
    static int32_t Received() {
        if ((g_MfpRegs[kMfpGpip] & kGpipAcia) || !(g_MfpRegs[kMfpIprb] & kChannelAcia)) return -1;
        g_MfpRegs[kMfpIprb] &= static_cast<uint8_t>(~kChannelAcia);
        return AciaRead(2);
    }
};

TEST_P(KeyboardTimeTest, TheKeyboardProcessorAnswers) {
    Frames(30);
    EXPECT_EQ(Received(), 0xF0) << GetParam().what << ": the power-up answer";
    IkbdSetKey(0x1E);  // A down
    Frames(3);
    EXPECT_EQ(Received(), 0x1E) << GetParam().what;
    IkbdSetKey(0x9E);
    Frames(3);
    EXPECT_EQ(Received(), 0x9E) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Starved, KeyboardTimeTest, ::testing::ValuesIn(kStarvations),
                         [](const ::testing::TestParamInfo<Starvation>& info) { return info.param.name; });

}  // namespace
