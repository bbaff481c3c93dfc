// The "BLT!" snapshot chunk body: a version word, the register image as it is, and a running
// blit's cycles still owed and source shift register. Version 1 (the image alone) was written
// before a blit could outlast the write that started it, so its BUSY is always clear.
#include <cstring>
#include <string>

#include "chips/blitter/blitter.h"
#include "chips/blitter/blitter_interface.h"

namespace {

constexpr uint32_t kImageOnlyVersion = 1;
constexpr uint32_t kBlitterChunkVersion = 2;

std::string ControlText(uint8_t control) {
    return "$FF8A3C is " + SnapshotHex(control, 2) + ((control & kBltBusy) ? " (BUSY set)" : " (BUSY clear)");
}

// The values a blit can hold: a running one owes at most the saturated cost; one at rest owes
// nothing and keeps no shift register.
bool Possible(SnapshotStream& file, uint8_t control, const BlitProgress& progress) {
    if (progress.owedCycles > kBltMaxCost)
        return SnapshotRefuse(file, "holds cycles owed of " + std::to_string(progress.owedCycles) + ", more than the " +
                                        std::to_string(kBltMaxCost) + " a blit can take.");
    if (progress.running) return true;
    if (progress.owedCycles != 0)
        return SnapshotRefuse(file, "holds cycles owed of " + std::to_string(progress.owedCycles) +
                                        " with no blit running: its " + ControlText(control) + ".");
    if (progress.shifterBits != 0)
        return SnapshotRefuse(file, "holds the shift register " + SnapshotHex(progress.shifterBits, 8) +
                                        " with no blit running: its " + ControlText(control) + ".");
    return true;
}

}  // namespace

bool SaveBlitterChunk(SnapshotStream& file) {
    SnapshotWriteU32(file, kBlitterChunkVersion);
    SnapshotWriteBlock(file, g_BlitterRegs, sizeof g_BlitterRegs);
    SnapshotWriteU32(file, g_BlitProgress.owedCycles);
    SnapshotWriteU32(file, g_BlitProgress.shifterBits);
    return true;
}

// BUSY set is a running blit: it goes on from the registers with what it still owes. On an ST it
// loads as it is but stays at rest, as nothing of the blitter runs there: a snapshot saved after
// the machine was set to an ST holds the STE's blit, which the Run's cold reset ends, or which
// goes on once the machine is an STE again; and a refused load that puts the machine back with
// the file's machine type still set keeps the running blit it had.
bool LoadBlitterChunk(SnapshotStream& file) {
    const uint32_t version = SnapshotReadVersion(file, kImageOnlyVersion, kBlitterChunkVersion);
    uint8_t regs[sizeof g_BlitterRegs];
    if (!SnapshotHolds(file, sizeof regs, "register image")) return false;
    SnapshotReadBlock(file, regs, sizeof regs);
    const uint8_t control = regs[kBltControl];
    BlitProgress progress = {(control & kBltBusy) != 0, 0, 0};
    if (version == kImageOnlyVersion && progress.running)
        return SnapshotRefuse(file,
                              "is of version 1, which keeps no running blit, yet its " + ControlText(control) + ".");
    if (version == kBlitterChunkVersion) {
        if (!SnapshotHolds(file, 4, "cycles owed")) return false;
        progress.owedCycles = SnapshotReadU32(file);
        if (!SnapshotHolds(file, 4, "shift register")) return false;
        progress.shifterBits = SnapshotReadU32(file);
    }
    if (SnapshotFailed(file) || !Possible(file, control, progress)) return false;
    std::memcpy(g_BlitterRegs, regs, sizeof regs);
    g_BlitProgress = progress;
    return true;
}
