// The DMA sound's frame ends in the whole STE machine, the scheduler driven without a CPU: each
// end of the sample frame counts Timer A's event input at its own cycle, as many a second as the
// rate and the frame's length give; its "active" line shows on GPIP 7 (XORed with the colour
// monitor's 1) with its edges on channel 15 as AER selects; the ST's GPIP 7 stays 1.
#include <vector>

#include "chips/sound/dma_sound.h"
#include "machine/tests/machine_fixture.h"

namespace {

constexpr uint32_t kFrameAddress = 0x10000;
constexpr uint32_t kMono = 0x80;
constexpr uint32_t kPlay = 1, kPlayRepeat = 3;
constexpr int32_t kSecond = 50;  // frames

void Sound(uint32_t offset, uint32_t value) { DmaSoundWriteByte(0xFF8900 + offset, value, nullptr, 0); }
void Mfp(uint32_t offset, uint32_t value) { MfpWriteByte(0xFFFA00 | offset, value, nullptr, 0); }

void SoundAddress(uint32_t first, uint32_t address) {
    Sound(first, address >> 16);
    Sound(first + 2, (address >> 8) & 0xFF);
    Sound(first + 4, address & 0xFF);
}

uint32_t Gpip7() { return MfpReadByte(0xFFFA01, nullptr, g_Cpu.elapsedCycles) & kGpipMonochrome; }

// Channel 15's pending bit, cleared once seen.
bool TakeChannel15() {
    const bool pending = g_MfpRegs[kMfpIpra] & kChannelGpip7;
    g_MfpRegs[kMfpIpra] &= static_cast<uint8_t>(~kChannelGpip7);
    return pending;
}

class DmaSoundEventsTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        g_Machine = 1;
        g_Cpu.elapsedCycles = 0;
        DmaSoundNewFrame();   // a fresh frame's sample buffer
        g_DmaSoundPhase = 0;  // the sample clock from cycle 0
    }

    // `bytes` at kFrameAddress played in `mode` from cycle 0, Timer A counting each frame end.
    static void Play(uint32_t bytes, uint32_t mode, uint32_t control) {
        SoundAddress(0x03, kFrameAddress);
        SoundAddress(0x0F, kFrameAddress + bytes);
        Sound(0x21, mode);
        Sound(0x01, control);
        Mfp(kMfpTadr, 1);
        Mfp(kMfpTacr, 8);  // event count
    }

    // The scheduler's calls without a CPU up to frame cycle `until` (within a slice).
    static void RunTo(int32_t until) {
        while (g_Cpu.elapsedCycles < until) {
            const int32_t n = ScheduleNextSlice();
            ASSERT_NE(n, -1);
            if (n > 0) g_Cpu.elapsedCycles += n;
            g_Cpu.pendingIrq = 0;
        }
    }

    // The machine cycles, counted from the first frame's start, of the scheduler's calls that
    // find Timer A pending over `frames` frames (its interrupt masked: the bit is taken here).
    static std::vector<int64_t> TimerAPendingCycles(int32_t frames) {
        std::vector<int64_t> seen;
        int64_t frameStart = 0;
        for (int32_t frame = 0; frame < frames;) {
            const int32_t n = ScheduleNextSlice();
            if (n == -1) {
                frameStart += kFrameCycles;
                ++frame;
            }
            if (g_MfpRegs[kMfpIpra] & kChannelTimerA) {
                seen.push_back(frameStart + g_Cpu.elapsedCycles);
                g_MfpRegs[kMfpIpra] &= static_cast<uint8_t>(~kChannelTimerA);
            }
            if (n > 0) g_Cpu.elapsedCycles += n;
            g_Cpu.pendingIrq = 0;
        }
        return seen;
    }
};

// A 600-byte mono frame at 50 kHz ends 83 times a second (50,066 Hz / 600), each end 96,000
// cycles after the last, whatever the video frames.
TEST_F(DmaSoundEventsTest, TimerACountsEachFrameEndAtItsCycle) {
    const struct {
        const char* what;
        uint32_t mode;
        int64_t cyclesPerFrame;  // of the 600-byte sample frame
        size_t endsASecond;      // whole ones in 50 video frames
    } kCases[] = {
        {"50 kHz mono", kMono | 3, 600 * 160, 83},
        {"50 kHz stereo", 3, 300 * 160, 166},
        {"12.5 kHz mono", kMono | 1, 600 * 640, 20},
    };
    for (const auto& c : kCases) {
        SetUp();
        Play(600, c.mode, kPlayRepeat);
        const std::vector<int64_t> seen = TimerAPendingCycles(kSecond);
        EXPECT_EQ(seen.size(), c.endsASecond) << c.what;
        EXPECT_EQ(static_cast<int64_t>(c.endsASecond), kSecond * kFrameCycles / c.cyclesPerFrame) << c.what;
        for (size_t k = 0; k < seen.size(); ++k) {
            const int64_t end = static_cast<int64_t>(k + 1) * c.cyclesPerFrame;
            EXPECT_GE(seen[k], end) << c.what << ", end " << k;
            EXPECT_LT(seen[k], end + 4) << c.what << ", end " << k << ": the first instruction boundary";
        }
    }
}

// A 600-byte mono frame at 50 kHz from cycle 0 ends at cycle 96,000; with repeat the line drops
// there and rises at once, so that either edge AER selects is a request; a stop written then
// raises GPIP 7 for good.
TEST_F(DmaSoundEventsTest, Gpip7ShowsTheSoundPlayingAndChannel15TakesTheEdgeAerSelects) {
    const struct {
        const char* what;
        uint32_t control, aer;
        bool atStart, atEnd;
        uint32_t gpip7AfterEnd;
        bool atStop;
    } kCases[] = {
        {"no repeat, falling edge", kPlay, 0x00, true, false, kGpipMonochrome, false},
        {"no repeat, rising edge", kPlay, 0x80, false, true, kGpipMonochrome, false},
        {"repeat, falling edge", kPlayRepeat, 0x00, true, true, 0, false},
        {"repeat, rising edge", kPlayRepeat, 0x80, false, true, 0, true},
    };
    for (const auto& c : kCases) {
        SetUp();
        Mfp(kMfpAer, c.aer);
        EXPECT_EQ(Gpip7(), kGpipMonochrome) << c.what << ": stopped";
        Play(600, kMono | 3, c.control);
        RunTo(1000);
        EXPECT_EQ(Gpip7(), 0u) << c.what << ": playing";
        EXPECT_EQ(TakeChannel15(), c.atStart) << c.what << ": the start";
        RunTo(95990);
        EXPECT_FALSE(TakeChannel15()) << c.what << ": while the frame plays";
        RunTo(96600);
        EXPECT_EQ(TakeChannel15(), c.atEnd) << c.what << ": the frame's end";
        EXPECT_EQ(Gpip7(), c.gpip7AfterEnd) << c.what << ": after the frame's end";
        DmaSoundWriteByte(0xFF8901, 0, nullptr, g_Cpu.elapsedCycles);
        RunTo(g_Cpu.elapsedCycles + 8);
        EXPECT_EQ(TakeChannel15(), c.atStop) << c.what << ": the stop";
        EXPECT_EQ(Gpip7(), kGpipMonochrome) << c.what << ": stopped";
    }
}

TEST_F(DmaSoundEventsTest, Channel15ReachesTheCpuWithItsVector) {
    Mfp(kMfpVr, 0x48);
    Mfp(kMfpImra, kChannelGpip7);
    g_Cpu.sr = 0x2300;
    Play(600, kMono | 3, kPlay);
    ASSERT_EQ(ScheduleNextSlice(), 0) << "the start's falling edge, at once";
    EXPECT_EQ(g_Cpu.pendingIrq, 1 << 6);
    EXPECT_EQ(g_Cpu.irqVector[5], 0x4F);
    EXPECT_EQ(g_MfpRegs[kMfpIpra] & kChannelGpip7, 0);
    EXPECT_EQ(g_MfpRegs[kMfpIsra] & kChannelGpip7, kChannelGpip7) << "software end of interrupt";
}

// The ST has no DMA sound page, and its GPIP 7 is the monitor's alone, whatever the sound's state.
TEST_F(DmaSoundEventsTest, OnTheStGpip7StaysOne) {
    g_Machine = 0;
    EXPECT_TRUE(Bus(Op::kWriteByte, 0xFF8901, kPlayRepeat).busError);
    for (const uint32_t aer : {0x00u, 0x80u}) {
        Mfp(kMfpAer, aer);
        Play(600, kMono | 3, kPlayRepeat);
        for (const int32_t until : {1000, 96600, 150000}) {
            RunTo(until);
            EXPECT_EQ(Gpip7(), kGpipMonochrome) << "at cycle " << until;
            EXPECT_FALSE(TakeChannel15()) << "at cycle " << until;
        }
        SetUp();
        g_Machine = 0;
    }
}

}  // namespace
