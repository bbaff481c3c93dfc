// What the window shows since the last present: a copy of the frame presented there and the way it
// was drawn, so that a frame with the same picture need be neither copied nor presented again.
// A frame is staged when it is locked and becomes the shown picture when its present succeeds;
// a present of anything else, and whatever else may change the window (a clear, a failed present,
// a reset, a repaint), forgets it.
#pragma once

#include <cstdint>
#include <vector>

class ShownPicture {
public:
    // The frame (the renderer's 800 x 274 RGB565 picture) as the window shows it, drawn that way.
    bool Shows(const uint16_t* frame, uint32_t way) const;
    void Stage(const uint16_t* frame, uint32_t way);
    // The present succeeded: the staged frame is shown; without one what is shown is not known.
    void Presented();
    void Forget();

private:
    std::vector<uint16_t> shown_, staged_;
    uint32_t shownWay_ = 0, stagedWay_ = 0;
    bool known_ = false, stagedValid_ = false;
};
