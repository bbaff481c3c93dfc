// The generator's registers for the YM6 recorder and the YM body of the "SND!" chunk.
#include <cstring>
#include <string>

#include "chips/sound/ym2149.h"

namespace {
constexpr uint32_t kYmStateVersion = 1;
constexpr int32_t kStateRegisters = 14;
}  // namespace

void CYm2149::GetRegisters(uint8_t* dst, uint32_t* shapeWrittenOut) {
    for (int32_t i = 0; i < kStateRegisters; ++i) dst[i] = static_cast<uint8_t>(reg[i]);
    if (shapeWrittenOut) *shapeWrittenOut = shapeWritten;
    shapeWritten = 0;
}

bool CYm2149::SaveState(SnapshotStream& file) {
    uint8_t regs[kStateRegisters];
    GetRegisters(regs, nullptr);
    SnapshotWriteU32(file, kYmStateVersion);
    SnapshotWriteBlock(file, regs, sizeof regs);
    return true;
}

// Nothing changes unless the whole body was read. The CPU's register image takes the loaded
// registers too, so reads agree with what sounds.
bool CYm2149::LoadState(SnapshotStream& file) {
    uint8_t regs[kStateRegisters];
    if (!SnapshotHolds(file, 4, "YM2149's version word")) return false;
    const uint32_t version = SnapshotReadU32(file);
    if (version > kYmStateVersion)
        return SnapshotRefuse(file, "holds YM2149 state of version " + std::to_string(version) +
                                        ", newer than the version " + std::to_string(kYmStateVersion) +
                                        " this version of Kovra reads.");
    if (!SnapshotHolds(file, sizeof regs, "YM2149's registers")) return false;
    SnapshotReadBlock(file, regs, sizeof regs);
    for (uint32_t i = 0; i < kStateRegisters; ++i) ApplyRegister(i, regs[i], false);
    std::memcpy(g_YmRegs, regs, sizeof regs);
    return true;
}

bool YmSaveState(SnapshotStream& file) { return g_Ym.SaveState(file); }
bool YmLoadState(SnapshotStream& file) { return g_Ym.LoadState(file); }
