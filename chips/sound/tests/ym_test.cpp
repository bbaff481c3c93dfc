// The YM2149 measured on its rendered samples: tone frequency, noise, envelope shapes, the mixer's
// tables, saturation, the replay's timing, the first frame after a reset, and the register page.
#include <algorithm>
#include <cmath>

#include "chips/sound/tests/sound_fixture.h"

namespace {

constexpr uint32_t kMixerToneA = 0x3E;   // tone A only, no noise
constexpr uint32_t kMixerNoiseA = 0x37;  // noise A only
constexpr uint32_t kMixerSilent = 0x3F;  // tones and noise off
constexpr uint32_t kMixerAllTones = 0x38;

int32_t DcStep(int32_t x) { return x - x / 512; }

// The channel level whose summed-table value (channel A alone) is nearest.
int32_t NearestLevel(int32_t value) {
    int32_t best = 0;
    for (int32_t l = 1; l < 16; ++l)
        if (std::abs(g_YmSummedTable[l << 8] - value) < std::abs(g_YmSummedTable[best << 8] - value)) best = l;
    return best;
}

int32_t RisingCrossings(const std::vector<int32_t>& s, size_t from) {
    int32_t n = 0;
    for (size_t i = from + 1; i < s.size(); ++i) n += s[i - 1] < 0 && s[i] >= 0;
    return n;
}

TEST_F(YmTest, TonePeriodGivesItsFrequency) {
    for (uint32_t period : {71u, 284u, 1000u, 3000u}) {
        SetUp();
        Start({{0, period & 0xFF}, {1, period >> 8}, {7, kMixerToneA}, {8, 15}});
        const std::vector<int32_t> out = Frames(25);  // 0.5 s
        const double seconds = (out.size() - 1024) / 44100.0;
        const double expected = 125332.0 / period * seconds;
        EXPECT_NEAR(RisingCrossings(out, 1024), expected, 1.5) << "period " << period;
    }
}

TEST_F(YmTest, PeriodsUpToFiveHoldTheChannelHigh) {
    Start({{0, 5}, {1, 0}, {7, kMixerToneA}, {8, 15}});
    const std::vector<int32_t> out = Frame();
    EXPECT_EQ(out[0], DcStep(g_YmSummedTable[15 << 8]));
    EXPECT_GT(out[100], 0);
    EXPECT_EQ(RisingCrossings(out, 0), 0);
}

TEST_F(YmTest, NoiseSoundsOnlyWhereEnabled) {
    Start({{6, 20}, {7, kMixerNoiseA}, {8, 15}});
    std::vector<int32_t> out = Frames(4);
    YmWrite(7, kMixerSilent, 0);
    const std::vector<int32_t> quiet = Frame();
    out.insert(out.end(), quiet.begin(), quiet.end());
    const std::vector<int32_t> values = TableValues(out);
    const int32_t full = g_YmMeasuredTableA[15 << 8];
    auto near = [](int32_t target) { return [target](int32_t v) { return std::abs(v - target) <= 2; }; };
    const auto high = std::count_if(values.begin(), values.begin() + 4 * 882, near(full));
    const auto low = std::count_if(values.begin(), values.begin() + 4 * 882, near(0));
    EXPECT_EQ(high + low, 4 * 882) << "two levels only";
    EXPECT_GT(high, 1200);
    EXPECT_GT(low, 1200);
    EXPECT_EQ(std::count_if(values.begin() + 4 * 882, values.end(), near(full)), 882) << "steady without noise";
}

// The 17-bit shift register: the output changes level at the shifts whose feedback bit is 0,
// and the pattern repeats only after 2^17 - 1 shifts.
TEST_F(YmTest, NoiseFollowsTheShiftRegister) {
    Start({{6, 3}, {7, kMixerNoiseA}, {8, 15}});
    const std::vector<int32_t> levels = TableValues(Frames(10));
    uint32_t lfsr = 1, out = 1;
    std::vector<uint32_t> expected;
    // With period 3 the register shifts at 65,536 phase units, the step being 62,085 a sample.
    uint32_t phase = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (phase >= 65536) {
            const uint32_t bit = (lfsr ^ (lfsr >> 2)) & 1;
            lfsr = (lfsr >> 1) | (bit << 16);
            if (bit == 0) out ^= 1;
            phase &= 0xFFFF;
        }
        expected.push_back(out);
        phase += ym->NoiseIncrement(3);
    }
    for (size_t i = 0; i < levels.size(); ++i) ASSERT_EQ(levels[i] != 0, expected[i] == 1) << "sample " << i;
}

// The 16 shapes, each as its 16-step segments (from, to) with 1 = level 15: the first two play
// once, the last two repeat.
TEST_F(YmTest, EveryEnvelopeShapeStepsThroughItsSegments) {
    const int32_t kShapes[16][4][2] = {
        {{1, 0}, {0, 0}, {0, 0}, {0, 0}}, {{1, 0}, {0, 0}, {0, 0}, {0, 0}}, {{1, 0}, {0, 0}, {0, 0}, {0, 0}},
        {{1, 0}, {0, 0}, {0, 0}, {0, 0}}, {{0, 1}, {0, 0}, {0, 0}, {0, 0}}, {{0, 1}, {0, 0}, {0, 0}, {0, 0}},
        {{0, 1}, {0, 0}, {0, 0}, {0, 0}}, {{0, 1}, {0, 0}, {0, 0}, {0, 0}}, {{1, 0}, {1, 0}, {1, 0}, {1, 0}},
        {{1, 0}, {0, 0}, {0, 0}, {0, 0}}, {{1, 0}, {0, 1}, {1, 0}, {0, 1}}, {{1, 0}, {1, 1}, {1, 1}, {1, 1}},
        {{0, 1}, {0, 1}, {0, 1}, {0, 1}}, {{0, 1}, {1, 1}, {1, 1}, {1, 1}}, {{0, 1}, {1, 0}, {0, 1}, {1, 0}},
        {{0, 1}, {0, 0}, {0, 0}, {0, 0}}};
    constexpr uint32_t kPeriod = 100;
    const double samplesPerStep = kPeriod * 512.0 * 44100.0 / (kYmClock / kYmClockDivider) / 32.0;
    for (uint32_t shape = 0; shape < 16; ++shape) {
        SetUp();
        Start({{0, 0}, {1, 0}, {7, kMixerToneA}, {8, 0x10}, {11, kPeriod}, {12, 0}});
        YmWrite(13, shape, 0);
        const std::vector<int32_t> values = TableValues(Frames(6));
        for (int32_t step = 0; step < 128; ++step) {
            const int32_t segment = step < 32 ? step / 16 : 2 + (step - 32) % 32 / 16;
            const int32_t from = kShapes[shape][segment][0], to = kShapes[shape][segment][1];
            const int32_t level = 15 * from + (step % 16) * (to - from);
            const auto at = static_cast<size_t>((step + 0.5) * samplesPerStep);
            ASSERT_EQ(NearestLevel(values[at]), level) << "shape " << shape << " step " << step;
        }
    }
}

TEST_F(YmTest, WritingTheShapeRestartsTheEnvelope) {
    Start({{0, 0}, {1, 0}, {7, kMixerToneA}, {8, 0x10}, {11, 100}, {12, 0}, {13, 0x0D}});
    Frames(2);  // shape 13 has risen and holds 15
    YmWrite(13, 0x0D, 0);
    const std::vector<int32_t> out = Frame();
    EXPECT_LT(out[5], 0) << "back at step 0, below the held level's mean";
}

TEST_F(YmTest, MixerChoosesTheTable) {
    struct Case {
        uint32_t mixer;
        uint32_t period;
        const uint16_t* table;
    } cases[] = {
        {kMixerSilent, 0, g_YmMeasuredTableA},   {kMixerNoiseA, 0, g_YmMeasuredTableA},
        {kMixerAllTones, 0, g_YmMeasuredTableB}, {kMixerAllTones, 1, g_YmSummedTable},
        {kMixerToneA, 0, g_YmSummedTable},
    };
    for (const Case& c : cases) {
        SetUp();
        Start({{0, c.period}, {2, 0}, {4, 0}, {6, 0}, {7, c.mixer}, {8, 15}});
        EXPECT_EQ(Frame()[0], DcStep(c.table[15 << 8])) << "mixer " << c.mixer << " period " << c.period;
    }
}

TEST_F(YmTest, LevelTablesEndAtTheGivenValues) {
    EXPECT_EQ(g_YmMeasuredTableA[0], 0);
    EXPECT_EQ(g_YmMeasuredTableA[0xFFF], 49152);
    EXPECT_EQ(g_YmMeasuredTableB[0xFFF], 46602u * 49152u / 65119u);
    EXPECT_EQ(g_YmMeasuredTableB[0], 0);
    EXPECT_EQ(g_YmSummedTable[0xFFF], 3 * 10922);
    EXPECT_EQ(g_YmLevels[0], 0);
    EXPECT_EQ(g_YmLevels[1], 53);
    EXPECT_EQ(g_YmLevels[15], 10922);
    EXPECT_EQ(g_YmMeasuredListA[0], 65119);
    EXPECT_EQ(g_YmMeasuredListA[15], 55377);
    EXPECT_EQ(g_YmMeasuredListA[806], 863);
    EXPECT_EQ(g_YmMeasuredListB[0], 46602);
    EXPECT_EQ(g_YmMeasuredListB[813], 129);
    EXPECT_EQ(*std::max_element(g_YmMeasuredListA, g_YmMeasuredListA + 816), 65119);
    EXPECT_EQ(*std::max_element(g_YmMeasuredListB, g_YmMeasuredListB + 816), 46602);
    // One value for all orders of the same three levels.
    EXPECT_EQ(g_YmMeasuredTableA[0x9A3], g_YmMeasuredTableA[0x39A]);
    EXPECT_EQ(g_YmMeasuredTableA[0x9A3], g_YmMeasuredTableA[0xA93]);
}

TEST_F(YmTest, FullLevelSaturatesInsteadOfWrapping) {
    Start({{7, kMixerSilent}, {8, 15}, {9, 15}, {10, 15}});
    const std::vector<int32_t> out = Frame();
    EXPECT_EQ(out[0], 32767);
    EXPECT_GE(*std::min_element(out.begin(), out.end()), 0) << "never the opposite sign";
}

TEST_F(YmTest, DcFilterStepResponse) {
    Start({{7, kMixerSilent}, {8, 15}});
    const int32_t x = g_YmMeasuredTableA[15 << 8];
    const std::vector<int32_t> out = Frame();
    for (int32_t k : {0, 1, 100, 300, 510})
        EXPECT_EQ(out[static_cast<size_t>(k)], std::min(32767, x - (k + 1) * x / 512)) << "k " << k;
    EXPECT_EQ(out[511], 0);
}

TEST_F(YmTest, LowPassAveragesThreeSamples) {
    g_bLowPass = 1;
    Start({{7, kMixerToneA}, {0, 0}, {1, 0}, {8, 12}});
    const std::vector<int32_t> out = Frame();
    const int32_t s = DcStep(g_YmSummedTable[12 << 8]);
    EXPECT_EQ(out[0], s >> 2);
    g_bLowPass = 0;
}

TEST_F(YmTest, FirstFrameAfterResetIsSilentButAppliesItsWrites) {
    YmWrite(0, 0, 500);
    YmWrite(7, kMixerToneA, 1000);
    YmWrite(8, 15, 1200);
    std::vector<int32_t> out(882, 12345);
    g_YmLog.next->delta = kYmLogEnd;
    ym->Render(g_YmLogBuffer, out.data(), 882);
    EXPECT_EQ(std::count(out.begin(), out.end(), 12345), 882) << "nothing written";
    uint8_t regs[14];
    ym->GetRegisters(regs, nullptr);
    EXPECT_EQ(regs[7], kMixerToneA);
    EXPECT_EQ(regs[8], 15);
    g_YmLog = {g_YmLogBuffer, 0};
    EXPECT_EQ(Frame()[0], DcStep(g_YmSummedTable[15 << 8])) << "the next frame sounds the written state";
}

// More writes than the log holds in a frame: none is lost, and the last ones keep their cycles.
// (The machine's generator, g_Ym, is the one a full log is taken into.)
TEST_F(YmTest, AFrameOfWritesBeyondTheLogLosesNone) {
    YmReset();
    std::vector<int32_t> out(882);
    YmRender(g_YmLogBuffer, out.data(), 882);  // the silent frame after the reset
    g_YmLog = {g_YmLogBuffer, 0};
    YmWrite(7, kMixerToneA, 0);
    YmWrite(1, 0, 0);
    for (int32_t i = 0; i < 30000; ++i) YmWrite(0, 0x80 | (i & 0x7F), 5 * i);
    YmWrite(8, 15, 150100);
    g_YmLog.next->delta = kYmLogEnd;
    YmRender(g_YmLogBuffer, out.data(), 882);
    g_YmLog = {g_YmLogBuffer, 0};
    EXPECT_EQ(g_Ym.reg[0], 0x80u | (29999 & 0x7F));
    EXPECT_EQ(g_Ym.reg[8], 15u);
    const auto volumeAt = out.begin() + static_cast<std::ptrdiff_t>(150100 / kCyclesPerSample882);
    EXPECT_TRUE(std::all_of(out.begin(), volumeAt, [](int32_t s) { return s == 0; }))
        << "silent up to the volume write";
    EXPECT_TRUE(std::any_of(volumeAt + 2, out.end(), [](int32_t s) { return s != 0; })) << "sounding after it";
}

TEST_F(YmTest, ResetEmptiesTheFramesLog) {
    YmWrite(8, 15, 100);
    YmReset();
    EXPECT_EQ(g_YmLog.next, g_YmLogBuffer);
    EXPECT_EQ(g_YmLog.lastCycle, 0u);
}

TEST_F(YmTest, FrameHasExactlyTheRequestedSamples) {
    for (int32_t count : {882, 735, 881, 1}) {
        Start({{0, 0}, {1, 0}, {7, kMixerToneA}, {8, 15}});
        std::vector<int32_t> out(static_cast<size_t>(count) + 8, 777777);
        g_YmLog.next->delta = kYmLogEnd;
        ym->Render(g_YmLogBuffer, out.data(), count);
        EXPECT_EQ(std::count(out.begin(), out.end(), 777777), 8) << count;
    }
}

// A lone volume write first sounds at the second sample after it; three together at once.
TEST_F(YmTest, VolumeWritesLandAtTheirSample) {
    Start({{0, 0}, {1, 0}, {7, kMixerToneA}, {8, 0}});
    const int32_t write = 80128;
    YmWrite(8, 15, write);
    const std::vector<int32_t> out = Frame();
    const auto first =
        static_cast<size_t>(std::find_if(out.begin(), out.end(), [](int32_t v) { return v != 0; }) - out.begin());
    const auto sampleAfterWrite = static_cast<size_t>(write / kCyclesPerSample882);  // its 0-based index
    EXPECT_EQ(first, sampleAfterWrite + 1);

    SetUp();
    Start({{7, kMixerSilent}, {8, 0}, {9, 0}, {10, 0}});
    for (uint32_t r : {8u, 9u, 10u}) YmWrite(r, 15, write);
    const std::vector<int32_t> together = Frame();
    const auto firstTogether = static_cast<size_t>(
        std::find_if(together.begin(), together.end(), [](int32_t v) { return v != 0; }) - together.begin());
    EXPECT_EQ(firstTogether, sampleAfterWrite);
}

TEST_F(YmTest, WritesPastTheLastSampleTakeEffectForTheNextFrame) {
    Start({{0, 0}, {1, 0}, {7, kMixerToneA}, {8, 0}});
    YmWrite(8, 15, 160300);  // in the frame's overshoot
    const std::vector<int32_t> out = Frame();
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), 882);
    EXPECT_EQ(Frame()[0], DcStep(g_YmSummedTable[15 << 8]));
}

// ---- the register page ----

TEST_F(YmTest, PageSelectsReadsBackMaskedAndIgnoresHighSelects) {
    YmWriteByte(0xFF8801, 1, nullptr, 0);  // $FF8801 selects like $FF8800
    EXPECT_EQ(YmReadByte(0xFF8802, nullptr, 0), 1u);
    YmWriteByte(0xFF8803, 0xFF, nullptr, 0);
    EXPECT_EQ(g_YmRegs[1], 0xFF);
    EXPECT_EQ(YmReadByte(0xFF8800, nullptr, 0), 0x0Fu);
    EXPECT_EQ(YmReadWord(0xFF8800, nullptr, 0), 0x0FFFu);
    EXPECT_EQ(YmReadWord(0xFF8802, nullptr, 0), 0x01FFu);
    EXPECT_EQ(YmReadByte(0xFF8801, nullptr, 0), 0xFFu);
    EXPECT_EQ(YmReadByte(0xFF8807, nullptr, 0), 0xFFu);
    YmWriteWord(0xFF8804, 0x0700, nullptr, 0);  // the page repeats every 4 bytes
    YmWriteWord(0xFF8806, 0xAB00, nullptr, 0);
    EXPECT_EQ(g_YmRegs[7], 0xAB);
    EXPECT_EQ(YmReadByte(0xFF8800, nullptr, 0), 0xABu & 0x3F);

    const RegWriteRecord* before = g_YmLog.next;
    YmWrite(16, 0x55, 0);
    EXPECT_EQ(g_YmLog.next, before) << "select 16: nothing";
    EXPECT_EQ(YmReadByte(0xFF8800, nullptr, 0), 0xFFu);
    EXPECT_EQ(YmReadWord(0xFF8800, nullptr, 0), 0xFFFFu);
}

TEST_F(YmTest, WritesAreLoggedWithTheirCycle) {
    YmWrite(3, 0x12, 1000);
    YmWrite(9, 0x0C, 1500);
    ASSERT_EQ(g_YmLog.next - g_YmLogBuffer, 2);
    EXPECT_EQ(g_YmLogBuffer[0].delta, 1000u);
    EXPECT_EQ(g_YmLogBuffer[0].code, 3u);
    EXPECT_EQ(g_YmLogBuffer[1].delta, 500u);
    EXPECT_EQ(g_YmLogBuffer[1].value, 0x0Cu);
}

TEST_F(YmTest, PortAReachesTheFloppyAndIsNotLogged) {
    g_SoundFakes = {};
    YmWrite(kYmPortA, 0xA5, 2000);
    EXPECT_EQ(g_YmRegs[kYmPortA], 0xA5);
    EXPECT_EQ(g_SoundFakes.portAWrites, 1);
    EXPECT_EQ(g_SoundFakes.portA, 0xA5u);
    EXPECT_EQ(g_YmLog.next, g_YmLogBuffer);
    EXPECT_EQ(YmReadByte(0xFF8800, nullptr, 0), 0xA5u) << "read back in full";
}

}  // namespace
