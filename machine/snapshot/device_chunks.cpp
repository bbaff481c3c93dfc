// The wrappers the machine core writes around the state of the MFP, the shifter and the YM2149.
#include <cstring>

#include "machine/devices.h"
#include "machine/snapshot/machine_chunks.h"

namespace {

constexpr uint32_t kMfpVersion = 3;
constexpr uint32_t kMfpOldTimerBytesV1 = 52;  // the timer data of versions 0 and 1, not read
constexpr uint32_t kMfpOldTimerBytesV2 = 56;
// Version 3: an ST's palette holds the ST's bits and shows at its levels; the layout is version 2's.
constexpr uint32_t kShftVersion = 3;
constexpr uint32_t kMaxVideoBase = 0xFFFFFF;
constexpr uint32_t kMaxResolution = 3;
constexpr uint32_t kSndVersion = 1;

}  // namespace

bool SaveMfpChunk(SnapshotStream& file) {
    SnapshotWriteU32(file, kMfpVersion);
    SnapshotWriteBlock(file, g_MfpRegs, sizeof g_MfpRegs);
    return MfpSaveTimerState(file);
}

bool LoadMfpChunk(SnapshotStream& file) {
    const uint32_t version = SnapshotReadVersion(file, 0, kMfpVersion);
    uint8_t page[sizeof g_MfpRegs];
    SnapshotReadBlock(file, page, sizeof page);
    if (SnapshotFailed(file)) return false;
    if (version >= kMfpVersion) {
        // The timer block checks itself and changes nothing when it fails.
        if (!MfpLoadTimerState(file)) return false;
    } else {
        uint8_t old[kMfpOldTimerBytesV2];
        SnapshotReadBlock(file, old, version == 2 ? kMfpOldTimerBytesV2 : kMfpOldTimerBytesV1);
    }
    if (SnapshotFailed(file)) return false;
    std::memcpy(g_MfpRegs, page, sizeof page);
    return true;
}

bool SaveShftChunk(SnapshotStream& file) {
    SnapshotWriteU32(file, kShftVersion);
    SnapshotWriteU32(file, g_FrameVideoBase);
    SnapshotWriteU32(file, g_VideoBase);
    SnapshotWriteBlock(file, g_HostPalette, sizeof g_HostPalette);
    SnapshotWriteBlock(file, g_ShifterRegs, sizeof g_ShifterRegs);
    SnapshotWriteU32(file, uint32_t(g_ShifterResolution));
    return true;
}

bool LoadShftChunk(SnapshotStream& file) {
    const uint32_t version = SnapshotReadVersion(file, 0, kShftVersion);
    const uint32_t frameVideoBase = SnapshotReadU32(file);
    const uint32_t videoBase = SnapshotReadU32(file);
    uint32_t palette[16];
    SnapshotReadBlock(file, palette, sizeof palette);
    uint8_t page[sizeof g_ShifterRegs];
    SnapshotReadBlock(file, page, sizeof page);
    uint32_t resolution = uint32_t(g_ShifterResolution);
    if (version >= 2) resolution = SnapshotReadU32(file);
    if (SnapshotFailed(file) || frameVideoBase > kMaxVideoBase || videoBase > kMaxVideoBase ||
        resolution > kMaxResolution)
        return false;

    g_FrameVideoBase = frameVideoBase;
    g_VideoBase = videoBase;
    std::memcpy(g_HostPalette, palette, sizeof palette);
    std::memcpy(g_ShifterRegs, page, sizeof page);
    ShifterRestoreLineRegisters();
    g_ShifterResolution = int32_t(resolution);
    if (version < 3) ShifterRestoreOldPalette();
    std::memcpy(g_LinePalette, g_HostPalette, sizeof g_LinePalette);
    return true;
}

bool SaveSndChunk(SnapshotStream& file) {
    SnapshotWriteU32(file, kSndVersion);
    return YmSaveState(file);
}

bool LoadSndChunk(SnapshotStream& file) {
    SnapshotReadVersion(file, 0, kSndVersion);  // the outer version: one layout so far
    return !SnapshotFailed(file) && YmLoadState(file);
}
