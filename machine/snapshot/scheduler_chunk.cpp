#include <cstdint>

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

bool TimeInRange(int32_t t) { return t >= -kTimeBound && t <= kTimeBound; }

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
    const int32_t kind = int32_t(SnapshotReadU32(file));
    const int32_t catchUp = int32_t(SnapshotReadU32(file));
    const int32_t nextVbl = int32_t(SnapshotReadU32(file));
    const int32_t line = int32_t(SnapshotReadU32(file));
    const uint32_t reserved = SnapshotReadU32(file);
    const int32_t nextHbl = int32_t(SnapshotReadU32(file));
    const int32_t lineStart = int32_t(SnapshotReadU32(file));
    const int32_t frameCount = int32_t(SnapshotReadU32(file));
    if (SnapshotFailed(file)) return false;
    if (kind < kEventVbl || kind > kEventNone || line < 0 || line > kFrameLines || frameCount < 0 ||
        frameCount > kMaxFrameCount || !TimeInRange(catchUp) || !TimeInRange(nextVbl) || !TimeInRange(nextHbl) ||
        !TimeInRange(lineStart))
        return false;

    g_EventKind = kind;
    g_IkbdNextCatchUp = catchUp;
    g_NextVbl = nextVbl;
    g_Line = line;
    g_ItReserved = reserved;
    g_NextHbl = nextHbl;
    g_LineStart = lineStart;
    g_FrameCount = frameCount;
    return true;
}
