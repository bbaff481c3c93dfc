// The "BLT!" snapshot chunk body: a version word and the register image as it is.
#include <cstring>

#include "chips/blitter/blitter.h"
#include "chips/blitter/blitter_interface.h"

namespace {
constexpr uint32_t kBlitterChunkVersion = 1;
}

bool SaveBlitterChunk(SnapshotStream& file) {
    SnapshotWriteU32(file, kBlitterChunkVersion);
    SnapshotWriteBlock(file, g_BlitterRegs, sizeof g_BlitterRegs);
    return true;
}

// A blit never outlives the write that started it, so a saved image never has BUSY set.
bool LoadBlitterChunk(SnapshotStream& file) {
    SnapshotReadVersion(file, kBlitterChunkVersion, kBlitterChunkVersion);
    uint8_t regs[sizeof g_BlitterRegs];
    SnapshotReadBlock(file, regs, sizeof regs);
    if (SnapshotFailed(file) || (regs[kBltControl] & kBltBusy)) return false;
    std::memcpy(g_BlitterRegs, regs, sizeof regs);
    return true;
}
