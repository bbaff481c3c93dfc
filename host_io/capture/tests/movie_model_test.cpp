/*
 * Checks how a frame becomes a movie picture, and which frames the timeline turns into pictures
 * and sound. The conversion is compared pixel by pixel at chosen spots; the timeline is stepped
 * frame by frame and its totals compared with worked counts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host_io/capture/movie_model.h"
#include "host_io/capture/screen_shot.h"

namespace {

TEST(MovieModel, ThePictureIsTheFrameBottomUpWithSixBlackRowsOnTop) {
    std::vector<uint16_t> frame(800 * 274);
    // Scattered values make a wrong row, column or colour shift show up.
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint16_t(i * 2654435761u >> 7);
    // The 0xAA fill proves that the black rows are really written.
    std::vector<uint8_t> bits(kMovieImageBytes, 0xAA);
    ConvertMovieFrame(frame.data(), bits.data());
    for (const int32_t row : {0, 1, 137, 273}) {
        for (const int32_t x : {0, 1, 200, 399}) {
            // Rows are flipped and every second column is taken: picture row 0, x 399 comes from
            // frame row 273, column 798.
            const uint16_t p = frame[size_t(273 - row) * 800 + 2 * x];
            const uint8_t* px = &bits[(size_t(row) * 400 + x) * 3];
            EXPECT_EQ(px[0], (p & 31) << 3);
            EXPECT_EQ(px[1], ((p >> 5) & 63) << 2);
            EXPECT_EQ(px[2], (p >> 11) << 3);
        }
    }
    // A row is 400 × 3 = 1,200 bytes, so six rows make the 7,200 zeros.
    EXPECT_EQ(std::vector<uint8_t>(bits.begin() + 274 * 1200, bits.end()), std::vector<uint8_t>(7200, 0));
}

struct RateCase {
    int32_t rate;
    int32_t frames;
    uint32_t pictures;
    int32_t seconds;
};

TEST(MovieModel, TheFirstTwoFramesAddNothingAndAt25EverySecondFrameGivesAPicture) {
    for (const RateCase c :
         {RateCase{50, 2 + 150, 150, 3}, RateCase{25, 2 + 150, 75, 3}, RateCase{25, 2 + 99, 49, 1}}) {
        SCOPED_TRACE(c.rate);
        CMovieTimeline timeline;
        timeline.Start(c.rate);
        EXPECT_EQ(timeline.framePeriod(), c.rate == 50 ? 20u : 40u);
        int32_t sounds = 0;
        for (int32_t f = 0; f < c.frames; ++f) {
            const CMovieTimeline::Step step = timeline.NextFrame();
            if (f < 2) {
                EXPECT_FALSE(step.picture || step.sound);
            }
            if (c.rate == 25 && f >= 2) {
                EXPECT_EQ(step.picture, (f - 2) % 2 == 1) << f;
            }
            sounds += step.sound;
        }
        EXPECT_EQ(sounds, c.frames - 2) << "every frame's sound";
        EXPECT_EQ(timeline.picturesWritten(), c.pictures);
        EXPECT_EQ(timeline.Seconds(), c.seconds) << "pictures written divided by the rate";
    }
}

TEST(MovieModel, ARestartCountsFromTheBeginning) {
    CMovieTimeline timeline;
    timeline.Start(50);
    // Enough frames to leave a count behind, which the second Start must clear along with the two
    // silent opening frames.
    for (int i = 0; i < 60; ++i) timeline.NextFrame();
    timeline.Start(25);
    EXPECT_EQ(timeline.picturesWritten(), 0u);
    EXPECT_FALSE(timeline.NextFrame().sound);
}

}  // namespace
