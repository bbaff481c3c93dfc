/*
 * Remembers the last presented frame and its way of drawing: Stage copies a candidate, Presented
 * promotes it, and Forget drops both.
 */
#include "frontend/display/shown_picture.h"

#include <cstring>
#include <utility>

#include "chips/shifter/shifter_interface.h"

namespace {

constexpr size_t kFramePixels = size_t{kFrameWidth} * kFrameHeight;

}  // namespace

bool ShownPicture::Shows(const uint16_t* frame, uint32_t way) const {
    // known_ comes first: before any present shown_ is empty, and memcmp would read past it.
    return known_ && shownWay_ == way && std::memcmp(shown_.data(), frame, kFramePixels * sizeof *frame) == 0;
}

void ShownPicture::Stage(const uint16_t* frame, uint32_t way) {
    staged_.assign(frame, frame + kFramePixels);
    stagedWay_ = way;
    stagedValid_ = true;
}

void ShownPicture::Presented() {
    // The exchange uses the staged frame up, so a second Presented without a new Stage leaves
    // known_ false.
    known_ = std::exchange(stagedValid_, false);
    if (!known_) return;
    std::swap(shown_, staged_);
    shownWay_ = stagedWay_;
}

void ShownPicture::Forget() { known_ = stagedValid_ = false; }
