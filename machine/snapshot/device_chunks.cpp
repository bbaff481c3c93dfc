// The wrappers the machine core writes around the state of the MFP, the shifter and the YM2149.
#include <cstring>
#include <string>

#include "board/st_memory.h"
#include "chips/sound/drive_noise_state.h"
#include "machine/devices.h"
#include "machine/snapshot/frame_display_block.h"
#include "machine/snapshot/machine_chunks.h"

namespace {

constexpr uint32_t kMfpVersion = 3;
constexpr uint32_t kMfpOldTimerBytesV1 = 52;  // the timer data of versions 0 and 1, not read
constexpr uint32_t kMfpOldTimerBytesV2 = 56;
// Version 3: an ST's palette holds the ST's bits and shows at its levels; the layout is version 2's,
// which added the resolution to version 1's. Version 4 adds the base of the logged-write window;
// older versions take the frame's video base. Version 5 adds the frame's display state (a save in
// the middle of a frame); older versions load the state as a frame starts.
constexpr uint32_t kShftVersion = 5;
constexpr uint32_t kShftResolutionVersion = 2;
constexpr uint32_t kShftWindowVersion = 4;
constexpr uint32_t kShftFrameDisplayVersion = 5;
constexpr uint32_t kMaxVideoBase = 0xFFFFFF;
constexpr uint32_t kMaxResolution = 3;
// Version 2 adds, before the YM2149's body, the register $FF8802 reaches and port B, which the body
// does not hold (port A is the drive's, in "FDC!"); version 1 leaves them as they are. Version 3
// adds after them the drive noise playing and each noise's position; older versions leave the
// noise playing on as it is.
constexpr uint32_t kSndVersion = 3;
constexpr uint32_t kSndPortsVersion = 2;
constexpr uint32_t kSndDriveNoiseVersion = 3;

// A video base is an address of 24 bits.
bool AddressFits(SnapshotStream& file, uint32_t value, const char* field) {
    return value <= kMaxVideoBase ||
           SnapshotRefuse(file, std::string("holds the ") + field + " " + SnapshotHex(value, 8) +
                                    ", more than the $FFFFFF of a 24-bit address.");
}

}  // namespace

void StartLoadedFrame() {
    ShifterRestartVideoLog();
    RegWriteLogRestart(g_YmLog, g_YmLogBuffer);
}

bool SaveMfpChunk(SnapshotStream& file) {
    SnapshotWriteU32(file, kMfpVersion);
    SnapshotWriteBlock(file, g_MfpRegs, sizeof g_MfpRegs);
    return MfpSaveTimerState(file);
}

bool LoadMfpChunk(SnapshotStream& file) {
    const uint32_t version = SnapshotReadVersion(file, 0, kMfpVersion);
    uint8_t page[sizeof g_MfpRegs];
    if (!SnapshotHolds(file, sizeof page, "register page")) return false;
    SnapshotReadBlock(file, page, sizeof page);
    if (version >= kMfpVersion) {
        // The timer block checks itself and changes nothing when it fails.
        if (!MfpLoadTimerState(file)) return false;
    } else {
        const uint32_t oldBytes = version == 2 ? kMfpOldTimerBytesV2 : kMfpOldTimerBytesV1;
        if (!SnapshotHolds(file, oldBytes, "old timer data")) return false;
        uint8_t old[kMfpOldTimerBytesV2];
        SnapshotReadBlock(file, old, oldBytes);
    }
    if (SnapshotFailed(file)) return false;
    std::memcpy(g_MfpRegs, page, sizeof page);
    return true;
}

bool SaveShftChunk(SnapshotStream& file) {
    SnapshotWriteU32(file, kShftVersion);
    SnapshotWriteU32(file, g_FrameVideoBase);
    SnapshotWriteU32(file, g_VideoBase);
    uint32_t shown[16];
    ShifterShownPaletteNow(shown);
    SnapshotWriteBlock(file, shown, sizeof shown);
    SnapshotWriteBlock(file, g_ShifterRegs, sizeof g_ShifterRegs);
    SnapshotWriteU32(file, uint32_t(g_ShifterResolution));
    SnapshotWriteU32(file, g_ScreenCopyBase);
    SaveFrameDisplay(file);
    return true;
}

// Every field is checked before anything is applied. Whatever the version, an ST keeps only its
// own colour bits: a file saved after an STE was set to an ST holds the STE's words.
bool LoadShftChunk(SnapshotStream& file) {
    const uint32_t version = SnapshotReadVersion(file, 0, kShftVersion);
    if (!SnapshotHolds(file, 4, "frame video base")) return false;
    const uint32_t frameVideoBase = SnapshotReadU32(file);
    if (!SnapshotHolds(file, 4, "video base")) return false;
    const uint32_t videoBase = SnapshotReadU32(file);
    uint32_t palette[16];
    if (!SnapshotHolds(file, sizeof palette, "shown palette")) return false;
    SnapshotReadBlock(file, palette, sizeof palette);
    uint8_t page[sizeof g_ShifterRegs];
    if (!SnapshotHolds(file, sizeof page, "register page")) return false;
    SnapshotReadBlock(file, page, sizeof page);
    uint32_t resolution = uint32_t(g_ShifterResolution);
    if (version >= kShftResolutionVersion) {
        if (!SnapshotHolds(file, 4, "resolution")) return false;
        resolution = SnapshotReadU32(file);
    }
    // The window the frame end put over the frame's video base (a RESET since clears that base).
    uint32_t windowBase = frameVideoBase & (kStRamBytes - 2);
    if (version >= kShftWindowVersion) {
        if (!SnapshotHolds(file, 4, "logged-write window base")) return false;
        windowBase = SnapshotReadU32(file);
    }
    if (SnapshotFailed(file)) return false;
    if (!AddressFits(file, frameVideoBase, "frame video base") || !AddressFits(file, videoBase, "video base"))
        return false;
    if (resolution > kMaxResolution)
        return SnapshotRefuse(
            file, "holds the resolution " + std::to_string(resolution) + ", where the shift modes are 0 to 3.");
    if (windowBase >= kStRamBytes || (windowBase & 1))
        return SnapshotRefuse(file, "holds the logged-write window base " + SnapshotHex(windowBase, 6) +
                                        ", not an even address below $400000.");
    static FrameDisplay display;  // 2.5 KB; loads run one at a time
    display = FrameStartDisplay();
    if (version >= kShftFrameDisplayVersion && !ReadFrameDisplay(file, display)) return false;
    const char* last = version >= kShftFrameDisplayVersion ? "last line's display window"
                       : version >= kShftWindowVersion     ? "logged-write window base"
                       : version >= kShftResolutionVersion ? "resolution"
                                                           : "register page";
    if (file.remaining() != 0)
        return SnapshotRefuse(file, "goes on for " + SnapshotByteCount(file.remaining()) + " after its " + last +
                                        ", the last field of its version " + std::to_string(version) + ".");

    g_FrameVideoBase = frameVideoBase;
    g_VideoBase = videoBase;
    std::memcpy(g_HostPalette, palette, sizeof palette);
    std::memcpy(g_ShifterRegs, page, sizeof page);
    ShifterRestoreLineRegisters();
    ApplyFrameDisplay(display);
    g_ShifterResolution = int32_t(resolution);
    ShifterKeepStColours();
    // The screen copy is taken once the RAM is loaded too (the load's hook, RegisterSnapshotChunks).
    g_ScreenCopyBase = windowBase;
    std::memcpy(g_LinePalette, g_HostPalette, sizeof g_LinePalette);
    return true;
}

bool SaveSndChunk(SnapshotStream& file) {
    SnapshotWriteU32(file, kSndVersion);
    SnapshotWriteU32(file, g_YmSelect);
    SnapshotWriteU32(file, g_YmRegs[kYmPortB]);
    DriveNoiseSaveState(file);
    return YmSaveState(file);
}

// The YM2149's body changes nothing unless it loads whole; the fields before it are applied after it.
bool LoadSndChunk(SnapshotStream& file) {
    const uint32_t version = SnapshotReadVersion(file, 0, kSndVersion);
    uint32_t select = g_YmSelect, portB = g_YmRegs[kYmPortB];
    if (version >= kSndPortsVersion) {
        if (!SnapshotReadField(file, select, "selected register") || !SnapshotReadField(file, portB, "port B"))
            return false;
        if (!SnapshotWithin(file, select, 0, 0xFF, "the selected register") ||
            !SnapshotWithin(file, portB, 0, 0xFF, "port B"))
            return false;
    }
    DriveNoiseState noise{};
    if (version >= kSndDriveNoiseVersion && !DriveNoiseReadState(file, noise)) return false;
    if (SnapshotFailed(file) || !YmLoadState(file)) return false;
    g_YmSelect = select;
    g_YmRegs[kYmPortB] = uint8_t(portB);
    if (version >= kSndDriveNoiseVersion) DriveNoiseApplyState(noise);
    return true;
}
