#include <cstdint>
#include <string>

#include "machine/devices.h"
#include "machine/host.h"
#include "machine/machine_control.h"
#include "machine/memory_maps.h"
#include "machine/rom_list.h"
#include "machine/settings.h"
#include "machine/snapshot/machine_chunks.h"
#include "machine/version.h"

namespace {

// Version 3 adds the machine TOS booted with; the versions before hold none.
constexpr uint32_t kMainVersion = 3;
constexpr size_t kDriveAChars = 511;
constexpr size_t kTosPathChars = 259;
constexpr uint32_t kNoTos = 0xFFFFFFFF;

// A path of at most `most` characters; a longer one fails the load with a message, never cut
// into another path.
std::string ReadPath(SnapshotStream& file, size_t most, const char* what) {
    std::string path = SnapshotReadString(file, UINT32_MAX, (std::string(what) + " path").c_str());
    if (!file.failed() && path.size() > most)
        file.fail("The snapshot's " + std::string(what) + " path has " + std::to_string(path.size()) +
                  " characters, more than the " + std::to_string(most) + " it may have.");
    return path;
}

// Fails the save of a path the load would refuse.
bool PathFits(SnapshotStream& file, const std::string& path, size_t most, const char* what) {
    if (path.size() <= most) return true;
    file.fail("The " + std::string(what) + " path has " + std::to_string(path.size()) + " characters, more than the " +
              std::to_string(most) + " a snapshot may hold.");
    return false;
}

// The TOS entry of the ROM list whose image is at path; -1 when the list has none.
int32_t FindTosByPath(const char* path) {
    for (int32_t i = 0; i < g_RomList.Count(); ++i) {
        const int32_t id = g_RomList.IdAt(i);
        if (g_RomList.GetKind(id) == kRomTos && g_RomList.GetPath(id) == std::string(path)) return id;
    }
    return -1;
}

// The RAM size in bytes of one of the size codes.
bool IsRamSize(uint32_t bytes) {
    for (int32_t code = 0; code < 4; ++code)
        if (RamBytesOfCode(code) == bytes) return true;
    return false;
}

constexpr const char* kNotInserted = "The snapshot's disk could not be inserted: ";

// Fails the load unless the drive ends holding the snapshot's disk, or empty when it names none
// or one that is not there (told on the message line): the snapshot's program would otherwise
// write into another disk. A disk already in the drive under that path stays as it is, with its
// changes; an image file the drive would refuse fails the load before the drive is touched.
// Another disk is held until the load ends, so that a load that fails puts it back as it was.
bool InsertSnapshotDisk(SnapshotStream& file, const std::string& path) {
    if (!path.empty() && DriveImagePath() == path) return true;
    if (!path.empty() && !DriveImageMissing(path)) {
        const std::string refusal = DriveImageRefusal(path);
        if (!refusal.empty()) {
            const std::string text = kNotInserted + refusal + " The snapshot was not loaded.";
            HostMessageBox(text.c_str(), "Kovra Floppy", HostMessageKind::kWarning);
            file.fail(kNotInserted + refusal);
            return false;
        }
    }
    // The drive shows its own reasons: the disk in it, whose changes it could not write back,
    // stays; an image it would not load.
    std::string told;
    if (!DriveHoldDiskForLoad(&told)) {
        file.fail((path.empty() ? "The snapshot has no disk, and the one in the drive could not be taken out: "
                                : kNotInserted) +
                  told);
        return false;
    }
    if (path.empty() || DriveInsertDisk(path, &told) || DriveTellIfMissing(path)) return true;
    file.fail(kNotInserted + (told.empty() ? path + " could not be read as a disk." : told));
    return false;
}

}  // namespace

std::optional<BootedMachine> g_LoadedBootedMachine;

bool SaveMainChunk(SnapshotStream& file) {
    if (!PathFits(file, g_DriveA, kDriveAChars, "drive A") || !PathFits(file, g_TosPath, kTosPathChars, "TOS image"))
        return false;
    // Only a machine whose TOS never booted has none; the load would refuse it.
    if (!IsRamSize(g_BootedMachine.ramBytes)) {
        file.fail("TOS has not booted on this machine yet, so a snapshot could not say which machine it booted on.");
        return false;
    }
    SnapshotWriteU32(file, kMainVersion);
    SnapshotWriteU32(file, uint32_t(g_Machine));
    SnapshotWriteString(file, kVersionText);
    SnapshotWriteString(file, g_DriveA);
    const int32_t tos = g_RomList.FindActive(0);
    SnapshotWriteU32(file, tos < 0 ? kNoTos : uint32_t(tos));
    SnapshotWriteString(file, g_TosPath);
    SnapshotWriteU32(file, g_BootedMachine.ste ? 1 : 0);
    SnapshotWriteU32(file, g_BootedMachine.ramBytes);
    return true;
}

bool LoadMainChunk(SnapshotStream& file) {
    const uint32_t version = SnapshotReadVersion(file, 0, kMainVersion);
    uint32_t machine = 0;
    if (!SnapshotReadField(file, machine, "machine type")) return false;
    SnapshotReadString(file, UINT32_MAX, "title");
    const std::string driveA = ReadPath(file, kDriveAChars, "drive A");
    std::string tosPath;
    if (version >= 2) {
        // The id held only in the run that saved it: the TOS is found again by its path.
        uint32_t id = 0;
        if (!SnapshotReadField(file, id, "TOS id")) return false;
        tosPath = ReadPath(file, kTosPathChars, "TOS image");
    }
    uint32_t bootedMachine = 0, bootedRam = 0;
    if (version >= 3) {
        if (!SnapshotHolds(file, 8, "booted machine")) return false;
        bootedMachine = SnapshotReadU32(file);
        bootedRam = SnapshotReadU32(file);
    }
    if (SnapshotFailed(file) || !SnapshotWithin(file, machine, 0, 1, "the machine type")) return false;
    if (version >= 3) {
        if (!SnapshotWithin(file, bootedMachine, 0, 1, "the booted machine type")) return false;
        if (!IsRamSize(bootedRam))
            return SnapshotRefuse(file,
                                  "holds a booted RAM of " + SnapshotByteCount(bootedRam) + ", a size no machine has.");
    }

    // The TOS first: a snapshot whose TOS will not load fails before anything changed.
    if (version >= 2) {
        std::string error;
        if (!LoadTosImage(tosPath.c_str(), &error)) {
            file.fail(!tosPath.empty() ? error : "The snapshot names no TOS image.");
            return false;
        }
        const int32_t tos = FindTosByPath(tosPath.c_str());
        if (tos >= 0) g_RomList.SetActive(tos);
    }
    g_Machine = int32_t(machine);
    g_LoadedBootedMachine.reset();
    if (version >= 3) g_LoadedBootedMachine = BootedMachine{bootedMachine == 1, bootedRam};
    return InsertSnapshotDisk(file, driveA);
}
