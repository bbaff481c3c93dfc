// The STE DMA sound through its register page: rates and sample counts, mono and stereo, the
// repeat bit, counter reads in mid-frame, writes timed at their own cycle (after a read, in the
// overshoot), Timer A's event count and the mix.
#include <numeric>

#include "chips/sound/tests/sound_fixture.h"
#include "cpu/engine.h"

namespace {

constexpr uint32_t kStart = 0x10000;
constexpr uint32_t kMono = 0x80;
constexpr uint32_t kPlay = 1, kPlayRepeat = 3;

std::vector<int8_t> Ramp(size_t n) {
    std::vector<int8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<int8_t>(i * 7);
    return v;
}

TEST_F(DmaSoundTest, EachRateGivesItsSamplesAFrameMonoAndStereo) {
    const struct {
        uint32_t rate;
        int32_t samples;
    } kRates[] = {{0, 130}, {1, 250}, {2, 500}, {3, 1001}};
    for (const auto& r : kRates)
        for (uint32_t mono : {kMono, 0u}) {
            SetUp();
            Play(kStart, Ramp(0x8000), mono | r.rate, kPlayRepeat, 0);
            DmaSoundEndFrame();
            EXPECT_EQ(g_DmaSoundSampleCount, r.samples) << "rate " << r.rate;
            const uint32_t bytes = mono ? 1 : 2;
            EXPECT_EQ(g_DmaSoundAddress, kStart + bytes * static_cast<uint32_t>(r.samples)) << "rate " << r.rate;
            DmaSoundNewFrame();
        }
}

TEST_F(DmaSoundTest, MonoAndStereoSampleValues) {
    Play(kStart, {-128, 64, 1, -1}, kMono | 3, kPlayRepeat, 0);
    DmaSoundEndFrame();
    EXPECT_EQ(g_DmaSoundSamples[0].left, -16384);
    EXPECT_EQ(g_DmaSoundSamples[0].right, -16384);
    EXPECT_EQ(g_DmaSoundSamples[1].left, 64 * 128);
    DmaSoundNewFrame();
    WriteByte(0x21, 3, 0);  // stereo
    WriteByte(0x01, kPlayRepeat, 0);
    DmaSoundEndFrame();
    EXPECT_EQ(g_DmaSoundSamples[0].left, -16384) << "as loud as mono";
    EXPECT_EQ(g_DmaSoundSamples[0].right, 64 * 128);
    EXPECT_EQ(g_DmaSoundSamples[1].left, 128);
    EXPECT_EQ(g_DmaSoundSamples[1].right, -128);
}

TEST_F(DmaSoundTest, WithoutRepeatTheSoundStopsAtTheFrameEnd) {
    Play(kStart, Ramp(8), kMono | 3, kPlay, 0);
    EXPECT_EQ(ReadByte(0x01, 100) & 1, 1u) << "plays until the first sample frame ends";
    EXPECT_EQ(ReadByte(0x01, 8 * 160) & 1, 0u);
    EXPECT_EQ(Counter(8 * 160), kStart);
    DmaSoundEndFrame();
    EXPECT_EQ(g_SoundFakes.timerAEvents, 1);
    EXPECT_EQ(g_DmaSoundSamples[8].left, 0) << "silent once stopped";
}

TEST_F(DmaSoundTest, RepeatLoopsAndTicksTimerAOncePerSampleFrame) {
    // A 4-byte stereo frame: two samples a pass.
    Play(kStart, {1, 2, 3, 4}, 3, kPlayRepeat, 0);
    EXPECT_EQ(Counter(100), kStart);
    EXPECT_EQ(Counter(170), kStart + 2);
    EXPECT_EQ(Counter(330), kStart);
    EXPECT_EQ(g_SoundFakes.timerAEvents, 1);
    DmaSoundEndFrame();
    EXPECT_EQ(g_SoundFakes.timerAEvents, 1001 / 2);
    EXPECT_EQ(ReadByte(0x01, 0), uint32_t{kPlayRepeat});
}

// +64/-64 bytes at 50 kHz mono: the frame's output is exactly the square wave, a Timer A event
// every four samples, and the mix to 882 samples takes the nearest earlier sample.
TEST_F(DmaSoundTest, SquareWaveReference) {
    Play(kStart, {64, 64, -64, -64}, kMono | 3, kPlayRepeat, 0);
    DmaSoundEndFrame();
    ASSERT_EQ(g_DmaSoundSampleCount, 1001);
    for (int32_t i = 0; i < 1001; ++i) ASSERT_EQ(g_DmaSoundSamples[i].left, (i & 2) ? -8192 : 8192) << i;
    EXPECT_EQ(g_SoundFakes.timerAEvents, 250);
    std::vector<int32_t> mix(2 * 882, 5);
    DmaSoundMix(mix.data(), 882);
    const int32_t step = 1001 * 65536 / 882;
    for (int32_t i = 0; i < 882; ++i) {
        const int32_t expected = 5 + (((i * step) >> 16) & 2 ? -8192 : 8192);
        ASSERT_EQ(mix[2 * static_cast<size_t>(i)], expected) << i;
        ASSERT_EQ(mix[2 * static_cast<size_t>(i) + 1], expected) << i;
    }
}

TEST_F(DmaSoundTest, AControlWriteWhilePlayingRestartsTheFrame) {
    Play(kStart, Ramp(0x1000), kMono | 3, kPlayRepeat, 0);
    EXPECT_EQ(Counter(160 * 10), kStart + 10);
    WriteByte(0x01, kPlayRepeat, 160 * 10 + 20);
    EXPECT_EQ(Counter(160 * 10 + 40), kStart);
    EXPECT_EQ(Counter(160 * 12), kStart + 2);
}

// Double buffering: while frame A (32 bytes at kStart) plays, the program writes frame B's start
// and end (16 bytes); both are taken at the next frame restart, A's end or a control write that
// restarts. While stopped, the end is taken at once, as the start is.
TEST_F(DmaSoundTest, AnEndWrittenWhilePlayingWaitsForTheFrameRestart) {
    constexpr uint32_t kA = kStart, kBelow = 0x8000, kAbove = 0x18000;
    enum Frame { kInA, kInB };
    struct Probe {
        int32_t cycle;
        Frame frame;
        uint32_t offset;  // the counter's offset in that frame (even: its bit 0 reads 0)
    };
    const struct {
        const char* what;
        uint32_t b;
        uint32_t control;
        bool stopFirst;     // a control write of 0 before B is written
        int32_t restartAt;  // a control write of `control` then (0: none)
        uint32_t endInUse;  // just after B is written
        Probe probes[4];
        int32_t timerAEvents;
        uint32_t controlAfter;
    } kCases[] = {
        // A ends at cycle 32 x 160 = 5120, B 16 x 160 = 2560 cycles after it starts.
        {"playing, B below A, repeat",
         kBelow,
         kPlayRepeat,
         false,
         0,
         kA + 32,
         {{4900, kInA, 30}, {5200, kInB, 0}, {5500, kInB, 2}, {7700, kInB, 0}},
         2,
         kPlayRepeat},
        {"playing, B above A, repeat",
         kAbove,
         kPlayRepeat,
         false,
         0,
         kA + 32,
         {{4900, kInA, 30}, {5200, kInB, 0}, {5500, kInB, 2}, {7700, kInB, 0}},
         2,
         kPlayRepeat},
        {"playing, no repeat: A's end stops the sound at B",
         kBelow,
         kPlay,
         false,
         8010,
         kA + 32,
         {{4900, kInA, 30}, {5200, kInB, 0}, {8330, kInB, 2}, {10600, kInB, 0}},
         2,
         0},
        {"playing, a control write restarts at B",
         kAbove,
         kPlayRepeat,
         false,
         2010,
         kA + 32,
         {{2000, kInA, 12}, {2050, kInB, 0}, {4600, kInB, 0}, {5210, kInB, 4}},
         1,
         kPlayRepeat},
        {"stopped: taken at once",
         kBelow,
         kPlayRepeat,
         true,
         2010,
         kBelow + 16,
         {{1010, kInB, 0}, {2330, kInB, 2}, {4600, kInB, 0}, {5210, kInB, 4}},
         1,
         kPlayRepeat},
    };
    for (const auto& c : kCases) {
        SetUp();
        Play(kA, Ramp(32), kMono | 3, c.control, 0);
        if (c.stopFirst) WriteByte(0x01, 0, 990);
        SetAddress(0x03, c.b, 1000);
        SetAddress(0x0F, c.b + 16, 1000);
        if (c.restartAt) WriteByte(0x01, c.control, c.restartAt);
        ReadByte(0x01, 1005);
        EXPECT_EQ(g_DmaSoundFrameEnd, c.endInUse) << c.what;
        for (const Probe& p : c.probes) {
            const uint32_t expected = (p.frame == kInA ? kA : c.b) + p.offset;
            EXPECT_EQ(Counter(p.cycle), expected) << c.what << " at cycle " << p.cycle;
        }
        EXPECT_EQ(g_SoundFakes.timerAEvents, c.timerAEvents) << c.what;
        EXPECT_EQ(ReadByte(0x01, c.probes[3].cycle), c.controlAfter) << c.what;
    }
}

TEST_F(DmaSoundTest, AWriteAfterACounterReadTakesEffectAtItsOwnCycle) {
    Play(kStart, Ramp(0x2000), kMono | 3, 0, 0);
    EXPECT_EQ(Counter(50000), kStart);
    WriteByte(0x01, kPlayRepeat, 60010);
    DmaSoundEndFrame();
    EXPECT_EQ(g_DmaSoundAddress, kStart + 1001 - 375) << "the sample positions after cycle 60,010";
}

TEST_F(DmaSoundTest, TheSilenceBeforeAStartKeepsItsSamplePositions) {
    for (uint32_t rate : {3u, 0u}) {
        SetUp();
        const uint32_t perSample = g_DmaSoundRateCycles[rate];
        Play(kStart, Ramp(0x2000), kMono | rate, 0, 0);
        WriteByte(0x01, kPlayRepeat, 60010);
        DmaSoundEndFrame();
        // Sample i is taken at cycle (i + 1) x perSample.
        const int32_t total = static_cast<int32_t>(kDmaSoundFrameCycles / perSample);
        const int32_t firstPlayed = static_cast<int32_t>((60010 + perSample - 1) / perSample) - 1;
        EXPECT_EQ(g_DmaSoundSampleCount, total) << "rate " << rate;
        EXPECT_EQ(g_DmaSoundSamples[firstPlayed - 1].left, 0) << "rate " << rate;
        EXPECT_EQ(g_DmaSoundSamples[firstPlayed + 1].left, 7 * 128) << "rate " << rate;
        DmaSoundNewFrame();
    }
}

TEST_F(DmaSoundTest, AWriteInTheOvershootPlaysFromTheNextFrame) {
    Play(kStart, Ramp(0x2000), kMono | 3, 0, 0);
    WriteByte(0x01, kPlayRepeat, 160300);
    DmaSoundEndFrame();
    EXPECT_EQ(g_DmaSoundAddress, kStart) << "not yet";
    DmaSoundNewFrame();
    EXPECT_EQ(Counter(320), kStart + 2) << "due 44 cycles into the new frame";
    DmaSoundEndFrame();
    EXPECT_EQ(g_DmaSoundAddress, kStart + 1002) << "the clock ran on: a sample 64 cycles into the frame, then each 160";
}

// An unrolled loop writing the control register every 5 cycles makes more records than the log
// holds: none is lost, and each takes effect at its cycle.
TEST_F(DmaSoundTest, AFrameOfWritesBeyondTheLogLosesNone) {
    Play(kStart, std::vector<int8_t>(0x2000, 1), kMono | 3, kPlayRepeat, 0);
    for (int32_t i = 1; i <= 30000; ++i) WriteByte(0x01, kPlayRepeat, 5 * i);  // each restarts the frame
    WriteByte(0x01, 0, 150100);
    EXPECT_EQ(ReadByte(0x01, 150200), 0u) << "the stop is seen";
    DmaSoundEndFrame();
    EXPECT_EQ(g_DmaSoundSampleCount, 1001);
    EXPECT_EQ(g_DmaSoundAddress, kStart + 1) << "restarted at 150,000, a sample at 150,080, stopped at 150,100";
    EXPECT_EQ(g_DmaSoundSamples[937].left, 128) << "the sample at 150,080";
    EXPECT_EQ(g_DmaSoundSamples[938].left, 0) << "silent from the stop on";
}

TEST_F(DmaSoundTest, ResetRestartsTheReplayWithTheLog) {
    for (int32_t i = 0; i < 20; ++i) WriteWord(0x24, 0x07FF, 100 * i);
    EXPECT_EQ(ReadWord(0x24, 500), 0x07FFu);
    DmaSoundReset();
    Play(kStart, Ramp(0x2000), kMono | 3, kPlayRepeat, 0);
    DmaSoundEndFrame();
    EXPECT_EQ(g_DmaSoundSampleCount, kDmaSoundMaxSamples)
        << "the 3 sample positions before the reset stay in the frame";
    EXPECT_EQ(g_DmaSoundSamples[4].left, 7 * kDmaSoundSampleScale) << "then the reset's, from the fourth on";
    EXPECT_EQ(g_DmaSoundAddress, kStart + 1001) << "every position fetched, those past the frame's room too";
}

TEST_F(DmaSoundTest, RateChangeInMidFrame) {
    Play(kStart, Ramp(0x2000), kMono | 3, kPlayRepeat, 0);
    WriteByte(0x21, kMono | 0, 80000);  // the write takes the tie with the sample at 80,000
    DmaSoundEndFrame();
    // 499 samples 160 cycles apart, then from 81,067 one each 1,227 cycles.
    EXPECT_EQ(g_DmaSoundSampleCount, 499 + 65);
}

TEST_F(DmaSoundTest, RegisterPage) {
    SetAddress(0x03, 0xFFFFFF, 0);
    SetAddress(0x0F, 0x123457, 0);
    EXPECT_EQ(ReadByte(0x03, 0), 0x3Fu) << "masked once applied";
    EXPECT_EQ(ReadByte(0x07, 0), 0xFEu);
    EXPECT_EQ(ReadWord(0x12, 0), 0x0056u);
    EXPECT_EQ(Counter(0), 0x3FFFFEu) << "stopped: the counter follows the start";
    WriteWord(0x20, 0x128F, 10);
    EXPECT_EQ(ReadByte(0x21, 20), 0xFFu) << "mode not readable by byte";
    EXPECT_EQ(ReadWord(0x20, 20), 0x1283u) << "the word's even byte is kept as written";
    EXPECT_EQ(ReadWord(0x08, 20), 0xFF3Fu);
    EXPECT_EQ(ReadByte(0x08, 20), 0xFFu);
    EXPECT_EQ(ReadByte(0x3F, 20), 0xFFu);
    EXPECT_EQ(ReadWord(0x3E, 20), 0xFFFFu);
    const RegWriteRecord* before = g_DmaSoundLog.next;
    WriteByte(0x09, 0x12, 30);
    WriteWord(0x08, 0x1234, 30);
    EXPECT_EQ(g_DmaSoundLog.next, before) << "the counter is not writable";
}

// Nothing answers past the first 64 bytes (TOS looks for a later machine's sound codec at $FF8943).
TEST_F(DmaSoundTest, PastTheRegistersIsABusError) {
    const struct {
        uint32_t offset;
        bool busError;
    } cases[] = {{0x25, false}, {0x3F, false}, {0x40, true}, {0x43, true}, {0xFE, true}, {0xFF, true}};
    for (const auto& c : cases) {
        for (int access = 0; access < 4; ++access) {
            g_CpuBusErrorPending = 0;
            const RegWriteRecord* before = g_DmaSoundLog.next;
            const uint32_t o = access < 2 ? c.offset : c.offset & 0xFE;
            switch (access) {
                case 0: ReadByte(o, 0); break;
                case 1: WriteByte(o, 0x12, 0); break;
                case 2: ReadWord(o, 0); break;
                default: WriteWord(o, 0x1234, 0); break;
            }
            EXPECT_EQ(g_CpuBusErrorPending != 0, c.busError) << "offset " << o << " access " << access;
            if (c.busError) {
                EXPECT_EQ(g_DmaSoundLog.next, before) << "nothing logged";
            }
        }
    }
    g_CpuBusErrorPending = 0;
}

}  // namespace
