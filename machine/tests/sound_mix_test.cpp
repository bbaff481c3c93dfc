// The frame's mix chain and the sound scope.
#include "machine/sound_mix.h"
#include "machine/tests/machine_fixture.h"

namespace {

class SoundMixTest : public MachineTest {};

TEST_F(SoundMixTest, SourcesOffGiveSilence) {
    g_YMSound = g_DiskSound = g_bDACSound = 0;
    std::fill(std::begin(g_MixOutput), std::end(g_MixOutput), int16_t{123});
    MixFrameSound(882);
    for (int32_t i = 0; i < 2 * 882; ++i) ASSERT_EQ(g_MixOutput[i], 0);
    EXPECT_EQ(g_MixSampleCount, 882);
    g_YMSound = g_DiskSound = g_bDACSound = 1;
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
