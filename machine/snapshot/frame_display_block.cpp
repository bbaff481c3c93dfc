/*
 * Moves the frame's display state between the shifter's globals, the snapshot stream and a
 * FrameDisplay. Saving writes the globals directly, while reading fills just the caller's
 * FrameDisplay, so a refused block leaves the globals alone until ApplyFrameDisplay is called. The
 * fields carry no tags, so the save and read orders must stay the same.
 */
#include "machine/snapshot/frame_display_block.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// A line trick moves a window's bounds a few cycles at a time; four lines either way is far past
// what writes can reach, and keeps every sum the scheduler forms small.
constexpr int64_t kWindowBound = 4 * kLineCycles;

// The flag is set once the value has passed as 0 or 1; on failure it keeps what it held.
bool ReadFlag(SnapshotStream& file, int32_t& flag, const char* field) {
    uint32_t value = 0;
    if (!SnapshotReadField(file, value, field) || !SnapshotWithin(file, value, 0, 1, std::string("the ") + field))
        return false;
    flag = int32_t(value);
    return true;
}

bool ReadBound(SnapshotStream& file, int32_t& bound, int32_t line, const char* which) {
    uint32_t value = 0;
    const std::string field = "line " + std::to_string(line) + "'s display window " + which;
    // Bounds may be negative: -4 is saved as 0xFFFFFFFC, and the cast turns it back into -4 before
    // the range check.
    if (!SnapshotReadField(file, value, field.c_str()) ||
        !SnapshotWithin(file, int32_t(value), -kWindowBound, kWindowBound, field))
        return false;
    bound = int32_t(value);
    return true;
}

}  // namespace

void SaveFrameDisplay(SnapshotStream& file) {
    for (int32_t value : {g_DisplayEnable, g_TopBorderOpen, g_BottomBorderOpen, g_DisplayEndLine})
        SnapshotWriteU32(file, uint32_t(value));
    for (const LineWindow& w : g_LineWindows) {
        SnapshotWriteU32(file, uint32_t(w.start));
        SnapshotWriteU32(file, uint32_t(w.end));
    }
}

bool ReadFrameDisplay(SnapshotStream& file, FrameDisplay& d) {
    if (!ReadFlag(file, d.displayEnable, "display enable") || !ReadFlag(file, d.topBorderOpen, "top border flag") ||
        !ReadFlag(file, d.bottomBorderOpen, "bottom border flag"))
        return false;
    uint32_t endLine = 0;
    if (!SnapshotReadField(file, endLine, "display end line")) return false;
    if (endLine != uint32_t(kDisplayEndLine) && endLine != uint32_t(kDisplayEndLine60Hz))
        return SnapshotRefuse(file, "holds the display end line " + std::to_string(endLine) + ", where a frame's is " +
                                        std::to_string(kDisplayEndLine60Hz) + " or " + std::to_string(kDisplayEndLine) +
                                        ".");
    d.displayEndLine = int32_t(endLine);
    // A refusal here leaves the earlier lines already filled in, so d must not be used after
    // false.
    for (int32_t line = 0; line < kFrameLines; ++line)
        if (!ReadBound(file, d.windows[line].start, line, "start") ||
            !ReadBound(file, d.windows[line].end, line, "end"))
            return false;
    return true;
}

FrameDisplay FrameStartDisplay() {
    FrameDisplay start = {0, 0, 0, kDisplayEndLine, {}};
    // An aggregate initialiser cannot repeat one value over the array, so each line gets its
    // default window here.
    for (LineWindow& w : start.windows) w = kDefaultLineWindow;
    return start;
}

// Checks nothing: d must come from FrameStartDisplay or from a ReadFrameDisplay that returned
// true.
void ApplyFrameDisplay(const FrameDisplay& d) {
    g_DisplayEnable = d.displayEnable;
    g_TopBorderOpen = d.topBorderOpen;
    g_BottomBorderOpen = d.bottomBorderOpen;
    g_DisplayEndLine = d.displayEndLine;
    std::copy(std::begin(d.windows), std::end(d.windows), g_LineWindows);
}
