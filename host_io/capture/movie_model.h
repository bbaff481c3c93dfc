// The movie recorder's decisions as plain C++: which emulated frames give a picture and sound,
// the picture's conversion, the recorded time. The Video for Windows shell
// (movie_recorder_win32.*) only carries them out.
#pragma once

#include <cstdint>

#include "chips/shifter/frame_size.h"

// The frame at half its width, under black rows that make it 280 high.
constexpr int32_t kMovieBlackRows = 6;                            // the picture's top rows above the 274 emulated lines
constexpr int32_t kMovieWidth = kFrameWidth / 2;                  // 400
constexpr int32_t kMovieHeight = kFrameHeight + kMovieBlackRows;  // 280
constexpr uint32_t kMovieImageBytes = kMovieWidth * kMovieHeight * 3;  // 336,000

// The 400 × 280 24-bit picture (blue, green, red; bottom row first) of an 800 × 274 RGB565
// frame: every second pixel, the frame's last line in the first row, the top 6 rows black.
void ConvertMovieFrame(const uint16_t* frame, uint8_t* bits);

// What one emulated frame adds to the movie: nothing for the first two after the start, then
// its sound, and a picture at 50 a second, or on every second frame at 25.
class CMovieTimeline {
public:
    struct Step {
        bool picture;
        bool sound;
    };

    void Start(int32_t rate);  // 50 or 25 pictures a second
    Step NextFrame();

    int32_t rate() const { return rate_; }
    // Milliseconds per picture: 20 or 40.
    uint32_t framePeriod() const { return uint32_t(1000 / rate_); }
    uint32_t picturesWritten() const { return pictures_; }
    // The movie's length: pictures written divided by the rate.
    int32_t Seconds() const { return int32_t(pictures_ / uint32_t(rate_)); }

private:
    int32_t rate_ = 50;
    int32_t frameIndex_ = -2;
    int32_t accumulator_ = 0;
    uint32_t pictures_ = 0;
};
