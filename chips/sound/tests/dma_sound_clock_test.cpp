// The DMA sound's sample clock and its frame ends in time: the clock runs on across video frames,
// so that the samples over many frames are as many as the rate gives, and the scheduler's event
// falls on the cycle of the next end of the sample frame.
#include "chips/sound/tests/sound_fixture.h"

namespace {

constexpr uint32_t kStart = 0x10000;
constexpr uint32_t kMono = 0x80;
constexpr uint32_t kPlay = 1, kPlayRepeat = 3;

TEST_F(DmaSoundTest, TheSamplesOverManyFramesAreAsManyAsTheRateGives) {
    constexpr int32_t kFrames = 50;
    for (uint32_t rate = 0; rate < 4; ++rate) {
        SetUp();
        const uint32_t perSample = g_DmaSoundRateCycles[rate];
        Play(kStart, std::vector<int8_t>(0x10000, 1), kMono | rate, kPlayRepeat, 0);
        int32_t samples = 0;
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            DmaSoundEndFrame();
            const int32_t fewest = static_cast<int32_t>(kDmaSoundFrameCycles / perSample);
            EXPECT_GE(g_DmaSoundSampleCount, fewest) << "rate " << rate << " frame " << frame;
            EXPECT_LE(g_DmaSoundSampleCount, fewest + 1) << "rate " << rate << " frame " << frame;
            samples += g_DmaSoundSampleCount;
            DmaSoundNewFrame();
        }
        const auto expected = static_cast<int32_t>(kFrames * kDmaSoundFrameCycles / perSample);
        EXPECT_EQ(samples, expected) << "rate " << rate << ": " << perSample << " cycles a sample";
        EXPECT_EQ(g_DmaSoundAddress, kStart + static_cast<uint32_t>(expected)) << "rate " << rate;
    }
}

// A frame played from cycle 0: the event is the cycle of its last sample; past the video frame's
// end it falls in the next one, where the clock runs on.
TEST_F(DmaSoundTest, TheNextEventIsTheNextEndOfTheSampleFrame) {
    const struct {
        const char* what;
        uint32_t bytes, mode, control;
        int32_t first, afterIt, inTheNextFrame;
    } kCases[] = {
        {"50 kHz mono", 600, kMono | 3, kPlayRepeat, 96000, kDmaSoundNoEvent, 192000 - 160256},
        {"50 kHz stereo", 600, 3, kPlayRepeat, 48000, 96000, 192000 - 160256},
        {"12.5 kHz mono", 200, kMono | 1, kPlayRepeat, 128000, kDmaSoundNoEvent, 256000 - 160256},
        {"50 kHz mono, no repeat", 600, kMono | 3, kPlay, 96000, kDmaSoundNoEvent, kDmaSoundNoEvent},
    };
    for (const auto& c : kCases) {
        SetUp();
        Play(kStart, std::vector<int8_t>(c.bytes, 1), c.mode, c.control, 0);
        EXPECT_EQ(g_DmaSoundNextEvent, 0) << c.what << ": a write makes the sound due at once";
        DmaSoundEventDue(4);
        EXPECT_EQ(g_DmaSoundNextEvent, c.first) << c.what;
        DmaSoundEventDue(c.first - 1);
        EXPECT_EQ(g_SoundFakes.timerAEvents, 0) << c.what;
        DmaSoundEventDue(c.first);
        EXPECT_EQ(g_SoundFakes.timerAEvents, 1) << c.what << ": the end at its cycle";
        EXPECT_EQ(g_DmaSoundNextEvent, c.afterIt) << c.what;
        EndFrame();
        EXPECT_EQ(g_DmaSoundNextEvent, c.inTheNextFrame) << c.what;
    }
}

}  // namespace
