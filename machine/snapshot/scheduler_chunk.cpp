#include <cstdint>
#include <iterator>
#include <string>

#include "machine/devices.h"
#include "machine/scheduler.h"
#include "machine/snapshot/machine_chunks.h"

uint32_t g_ItReserved = 0;

namespace {

constexpr uint32_t kItVersion = 1;
// Event times of a live machine stay within about a frame of the cycle counter; four frames
// either way keeps every sum the scheduler forms far from overflowing.
constexpr int32_t kTimeBound = 4 * kFrameCycles;
constexpr int32_t kMaxFrameCount = INT32_MAX / 2;

}  // namespace

bool SaveItChunk(SnapshotStream& file) {
    SnapshotWriteU32(file, kItVersion);
    SnapshotWriteU32(file, uint32_t(g_EventKind));
    SnapshotWriteU32(file, uint32_t(g_IkbdNextCatchUp));
    SnapshotWriteU32(file, uint32_t(g_NextVbl));
    SnapshotWriteU32(file, uint32_t(g_Line));
    SnapshotWriteU32(file, g_ItReserved);
    SnapshotWriteU32(file, uint32_t(g_NextHbl));
    SnapshotWriteU32(file, uint32_t(g_LineStart));
    SnapshotWriteU32(file, uint32_t(g_FrameCount));
    return true;
}

bool LoadItChunk(SnapshotStream& file) {
    SnapshotReadVersion(file, 0, kItVersion);  // one layout so far
    int32_t kind, catchUp, nextVbl, line, reserved, nextHbl, lineStart, frameCount;
    // Each with the values a live machine can hold (the line is the one whose end comes next: 313
    // once the frame's last line has ended). A refusal shows a field that cannot be negative as
    // the unsigned word it holds.
    const struct {
        int32_t* value;
        const char* name;
        int64_t lowest, highest;
        const char* range = nullptr;  // the refusal's words for the values taken, when not "outside ..."
    } fields[] = {
        {&kind, "event kind", kEventVbl, kEventNone},
        {&catchUp, "keyboard catch-up", -kTimeBound, kTimeBound},
        {&nextVbl, "next VBL", -kTimeBound, kTimeBound},
        {&line, "line", 0, kFrameLines, "where a frame's lines are 0 to 312 and 313 follows the last one's end"},
        {&reserved, "reserved field", INT32_MIN, INT32_MAX},
        {&nextHbl, "next HBL", -kTimeBound, kTimeBound},
        {&lineStart, "line start", -kTimeBound, kTimeBound},
        {&frameCount, "frame count", 0, kMaxFrameCount},
    };
    uint32_t stored[std::size(fields)];
    for (size_t i = 0; i < std::size(fields); ++i)
        if (!SnapshotReadField(file, stored[i], fields[i].name)) return false;
    for (size_t i = 0; i < std::size(fields); ++i) {
        const auto& field = fields[i];
        const int64_t value = field.lowest < 0 ? int64_t(int32_t(stored[i])) : int64_t(stored[i]);
        const std::string name = std::string("the ") + field.name;
        if (field.range && (value < field.lowest || value > field.highest))
            return SnapshotRefuse(file, "holds " + name + " " + std::to_string(value) + ", " + field.range + ".");
        if (!SnapshotWithin(file, value, field.lowest, field.highest, name)) return false;
        *field.value = int32_t(stored[i]);
    }

    g_EventKind = kind;
    g_IkbdNextCatchUp = catchUp;
    g_NextVbl = nextVbl;
    g_Line = line;
    g_ItReserved = uint32_t(reserved);
    g_NextHbl = nextHbl;
    g_LineStart = lineStart;
    g_FrameCount = frameCount;
    return true;
}
