// The frame's mix chain and the sound scope.
#include <cmath>

#include "machine/sound_mix.h"
#include "machine/tests/machine_fixture.h"

namespace {

class SoundMixTest : public MachineTest {
protected:
    // One frame's sound as the frame end makes it, and the left channel's RMS.
    static double MixedFrameRms() {
        DmaSoundEndFrame();
        MixFrameSound(882);
        DmaSoundNewFrame();
        RegWriteLogRestart(g_YmLog, g_YmLogBuffer);
        double sum = 0;
        for (int32_t i = 0; i < 882; ++i) sum += double{g_MixOutput[2 * i]} * g_MixOutput[2 * i];
        return std::sqrt(sum / 882);
    }
    static void YmSet(uint32_t reg, uint32_t value) {
        Bus(Op::kWriteByte, 0xFF8800, reg);
        Bus(Op::kWriteByte, 0xFF8802, value);
    }
    static void MicrowireSend(uint32_t command) {
        Bus(Op::kWriteWord, 0xFF8924, 0x07FF);
        Bus(Op::kWriteWord, 0xFF8922, command);
    }
};

TEST_F(SoundMixTest, SourcesOffGiveSilence) {
    g_YMSound = g_DiskSound = g_bDACSound = 0;
    std::fill(std::begin(g_MixOutput), std::end(g_MixOutput), int16_t{123});
    MixFrameSound(882);
    for (int32_t i = 0; i < 2 * 882; ++i) ASSERT_EQ(g_MixOutput[i], 0);
    EXPECT_EQ(g_MixSampleCount, 882);
    g_YMSound = g_DiskSound = g_bDACSound = 1;
}

// On the STE the YM sounds through the LMC1992: mixed at power-on, not mixed, 12 dB down, and
// under the master volume; the ST has no LMC1992 and sounds as at power-on whatever it holds.
TEST_F(SoundMixTest, TheYmSoundsThroughTheLmc1992OnTheSte) {
    g_Machine = 1;
    g_DiskSound = 0;
    YmSet(0, 0x40);  // channel A, about 2 kHz, loudest
    YmSet(7, 0x3E);
    YmSet(8, 15);
    MixedFrameRms();  // the first render after the reset is silent
    MixedFrameRms();  // the DC filter settles
    const double mixed = MixedFrameRms();
    ASSERT_GT(mixed, 1000.0);
    const struct {
        uint32_t command;
        double db;  // below the mixed YM; -inf: silent
    } kSteps[] = {{0x0402, -INFINITY}, {0x0400, -12}, {0x0401, 0}, {0x04DE, -20}};
    for (const auto& step : kSteps) {
        MicrowireSend(step.command);
        const double rms = MixedFrameRms();
        if (std::isinf(step.db)) EXPECT_LT(rms, 1.0) << std::hex << step.command;
        else EXPECT_NEAR(20 * std::log10(rms / mixed), step.db, 0.3) << std::hex << step.command;
    }
    g_Machine = 0;
    EXPECT_NEAR(20 * std::log10(MixedFrameRms() / mixed), 0.0, 0.3) << "the ST's YM as it stands";
    g_Machine = 1;
    MicrowireSend(0x04E8);
    g_DiskSound = 1;
}

TEST_F(SoundMixTest, CountsAreHeldToTheBuffers) {
    MixFrameSound(8192);
    EXPECT_EQ(g_MixSampleCount, kMixMaxSamples);
}

TEST_F(SoundMixTest, ScopeNeedsEightSamplesAndStaysInTheFrame) {
    std::fill(std::begin(g_FrameBuffer), std::end(g_FrameBuffer), uint16_t{0});
    DrawSoundScope(7);
    EXPECT_EQ(std::count(std::begin(g_FrameBuffer), std::end(g_FrameBuffer), 0), kFrameWidth * kFrameHeight);
    for (int32_t i = 0; i < kMixMaxSamples; ++i) {
        g_MixOutput[2 * i] = static_cast<int16_t>(i & 1 ? 32767 : -32768);
        g_MixOutput[2 * i + 1] = static_cast<int16_t>(-g_MixOutput[2 * i] - 1);
    }
    DrawSoundScope(kMixMaxSamples);  // the last column reaches one step past the last sample
    EXPECT_EQ(g_FrameBuffer[137 * kFrameWidth + 5] == 0xFF00 || g_FrameBuffer[137 * kFrameWidth + 5] == 0xFFFF, true);
    g_bSoundStereo = 1;
    DrawSoundScope(kMixMaxSamples);
    g_bSoundStereo = 0;
    EXPECT_NE(g_FrameBuffer[68 * kFrameWidth + 400], 0);
    EXPECT_NE(g_FrameBuffer[205 * kFrameWidth + 400], 0);
}

}  // namespace
