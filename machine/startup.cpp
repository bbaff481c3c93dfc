#include "machine/startup.h"

#include <string>

#include "machine/devices.h"
#include "machine/host.h"
#include "machine/machine_control.h"
#include "machine/machine_setup.h"
#include "machine/rom_list.h"
#include "machine/run_loop.h"
#include "machine/settings.h"
#include "machine/settings_io.h"
#include "machine/snapshot/memory_snapshot.h"
#include "machine/version.h"
#include "host_files/regular_file.h"

namespace {

const char* const kCreatedFolders[] = {"shot", "sound", "MemoryShot"};

bool Refuse(const char* text, const char* caption) {
    HostMessageBox(text, caption, HostMessageKind::kWarning);
    return false;
}

// With -floppy the real drive; when it does not start, the image drive takes its place.
bool CreateDrive() {
    if (g_OptFloppy) {
        IRawDriverPort* driver = HostFloppyDriver();
        if (driver != nullptr && DriveCreate(driver)) return true;
        HostMessageBox("Unable to use Floppy controller, switch back to disk file image mode", "Kovra Floppy Driver",
                       HostMessageKind::kWarning);
    }
    return DriveCreate();
}

void InsertStartDisk() {
    if (g_OptFloppy) return;
    const std::string named = g_DriveA;
    if (DriveInsertDisk(named)) return;
    if (!named.empty()) DriveTellIfMissing(named);
    DriveInsertDisk(kDefaultDiskPath);
}

void LoadRomImages() {
    const int32_t tos = g_RomList.FindActive(0);
    LoadTosImage(tos >= 0 ? g_RomList.GetPath(tos) : kDefaultRomPath);
    const int32_t cartridge = g_RomList.FindActive(1);
    LoadCartridgeImage(cartridge >= 0 ? g_RomList.GetPath(cartridge) : nullptr);
}

}  // namespace

bool StartupBeforeWindow() {
    if (g_OptAutorun && !RegularFileOpens(g_AutorunIni))
        return Refuse("Unable to find specified autorun file !", "Autorun path error");
    LoadSettings();
    if (g_bAskFullscreen)
        g_bFullscreen =
            HostMessageBox("Do you want to run Kovra in fullscreen ?", kVersionText, HostMessageKind::kYesNo);
    MachineCreateFault fault{};
    if (!CreateMachine(g_RAMSize, &fault)) return Refuse(fault.text, fault.caption);
    if (!CreateDrive()) return false;
    for (const char* folder : kCreatedFolders) HostCreateDirectory(folder);
    RegisterSnapshotChunks(ScreenShotLoadChunk, ScreenShotSaveChunk);
    InsertStartDisk();
    LoadRomImages();
    return true;
}

void StartupAfterWindow() {
    PowerOnMachine();
    if (g_OptAutorun) {
        SetRunState(kRunRunning);
    } else if (g_Snapshot.Serialize(kDefaultSnapshotPath, true)) {
        g_StopPage = kPageTools;
        SetRunState(g_bDefautMemRun ? kRunRunning : kRunStopped);
    } else {
        SetRunState(kRunStopped);
    }
    OsdTakeStartupLines();
}

int ShutdownAfterLoop(bool frameCaptured) {
    // The last crash log is whole on disk before Kovra ends.
    FinishCrashLogs();
    // Before the host devices go: a recording still running is saved.
    RecordersStop();
    // The disk's changes first: saved under a new name, that file is drive A's disk for the
    // default snapshot and the settings, so the next start resumes on the disk that holds them.
    DriveShutdown();
    // Under -autorun the user's default snapshot is not the one this run started from.
    if (frameCaptured && !g_OptFloppy && !g_OptAutorun) g_Snapshot.Serialize(kDefaultSnapshotPath, false);
    ShutdownHost();
    SaveSettings();
    return 0;
}
