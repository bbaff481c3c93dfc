#include <cstdint>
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
    // Each with the values a live machine can hold.
    const struct {
        int32_t* value;
        const char* name;
        int64_t lowest, highest;
    } fields[] = {
        {&kind, "event kind", kEventVbl, kEventNone},        {&catchUp, "keyboard catch-up", -kTimeBound, kTimeBound},
        {&nextVbl, "next VBL", -kTimeBound, kTimeBound},     {&line, "line", 0, kFrameLines},
        {&reserved, "reserved field", INT32_MIN, INT32_MAX}, {&nextHbl, "next HBL", -kTimeBound, kTimeBound},
        {&lineStart, "line start", -kTimeBound, kTimeBound}, {&frameCount, "frame count", 0, kMaxFrameCount},
    };
    for (const auto& field : fields) {
        uint32_t stored = 0;
        if (!SnapshotReadField(file, stored, field.name)) return false;
        *field.value = int32_t(stored);
    }
    for (const auto& field : fields)
        if (!SnapshotWithin(file, *field.value, field.lowest, field.highest, std::string("the ") + field.name))
            return false;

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
