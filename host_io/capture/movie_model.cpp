/*
 * Turns emulated frames into bottom-up 24-bit movie pictures and decides, frame by frame, which
 * ones add a picture or sound. Start must come before NextFrame for each new movie, as it resets
 * the counters.
 */
#include "host_io/capture/movie_model.h"

#include <cstring>

#include "chips/shifter/frame_size.h"

namespace {
constexpr int32_t kTicksPerSecond = 50;  // emulated frames a second
}  // namespace

void ConvertMovieFrame(const uint16_t* frame, uint8_t* bits) {
    uint8_t* out = bits;
    for (int32_t line = kFrameHeight - 1; line >= 0; --line) {
        const uint16_t* row = frame + line * kFrameWidth;
        for (int32_t x = 0; x < kFrameWidth; x += 2) {
            const uint16_t p = row[x];
            *out++ = static_cast<uint8_t>((p & 31) << 3);
            *out++ = static_cast<uint8_t>(((p >> 5) & 63) << 2);
            *out++ = static_cast<uint8_t>((p >> 11) << 3);
        }
    }
    // Rows run bottom first, so the bytes written last are the picture's top.
    std::memset(out, 0, size_t(kMovieBlackRows) * kMovieWidth * 3);
}

void CMovieTimeline::Start(int32_t rate) {
    rate_ = rate == 25 ? 25 : 50;
    frameIndex_ = -2;
    accumulator_ = 0;
    pictures_ = 0;
}

CMovieTimeline::Step CMovieTimeline::NextFrame() {
    Step step = {false, false};
    if (frameIndex_ >= 0) {
        // At rate 25 the sum goes 25, 50, so every second frame reaches 50 and gives a picture.
        accumulator_ += rate_;
        if (accumulator_ >= kTicksPerSecond) {
            step.picture = true;
            ++pictures_;
            while (accumulator_ >= kTicksPerSecond) accumulator_ -= kTicksPerSecond;
        }
        step.sound = true;
    }
    ++frameIndex_;
    return step;
}
