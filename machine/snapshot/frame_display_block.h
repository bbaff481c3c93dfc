// The part of "SHFT" (from version 5) that holds the frame's display state as far as the frame has
// run: the display enable, the borders opened, the display's end line and each line's display
// window, which the line tricks change and the scheduler's line ends and Timer B follow.
#pragma once

#include "board/snapshot_stream.h"
#include "chips/shifter/shifter_interface.h"

struct FrameDisplay {
    int32_t displayEnable, topBorderOpen, bottomBorderOpen, displayEndLine;
    LineWindow windows[kFrameLines];
};

void SaveFrameDisplay(SnapshotStream& file);
// Reads and checks the block; a refusal names the field and its value.
bool ReadFrameDisplay(SnapshotStream& file, FrameDisplay& display);
// The state as a frame starts, for the versions before the block.
FrameDisplay FrameStartDisplay();
// Sets the shifter's frame display state (the video counter counts again from the frame's start).
void ApplyFrameDisplay(const FrameDisplay& display);
