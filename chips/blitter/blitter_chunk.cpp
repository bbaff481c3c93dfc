// The "BLT!" snapshot chunk body: a version word, the register image as it is, and a running
// blit's cycles still owed and source shift register. Version 1 (the image alone) was written
// before a blit could outlast the write that started it, so its BUSY is always clear.
#include <cstring>

#include "chips/blitter/blitter.h"
#include "chips/blitter/blitter_interface.h"

namespace {
constexpr uint32_t kImageOnlyVersion = 1;
constexpr uint32_t kBlitterChunkVersion = 2;
}  // namespace

bool SaveBlitterChunk(SnapshotStream& file) {
    SnapshotWriteU32(file, kBlitterChunkVersion);
    SnapshotWriteBlock(file, g_BlitterRegs, sizeof g_BlitterRegs);
    SnapshotWriteU32(file, g_BlitProgress.owedCycles);
    SnapshotWriteU32(file, g_BlitProgress.shifterBits);
    return true;
}

// BUSY set is a running blit: it goes on from the registers with what it still owes.
bool LoadBlitterChunk(SnapshotStream& file) {
    const uint32_t version = SnapshotReadVersion(file, kImageOnlyVersion, kBlitterChunkVersion);
    uint8_t regs[sizeof g_BlitterRegs];
    SnapshotReadBlock(file, regs, sizeof regs);
    const bool busy = (regs[kBltControl] & kBltBusy) != 0;
    BlitProgress progress = {busy, 0, 0};
    if (version == kBlitterChunkVersion) {
        progress.owedCycles = SnapshotReadU32(file);
        progress.shifterBits = SnapshotReadU32(file);
    }
    if (SnapshotFailed(file) || (busy && version == kImageOnlyVersion)) return false;
    if (progress.owedCycles > kBltMaxCost || (!busy && (progress.owedCycles | progress.shifterBits) != 0)) return false;
    std::memcpy(g_BlitterRegs, regs, sizeof regs);
    g_BlitProgress = progress;
    return true;
}
