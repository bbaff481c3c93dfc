// The floppy system wired into the machine: the I/O page's handler forms, the drive's link to
// ST RAM, the MFP's register image, YM2149 port A (g_YmRegs), the CPU and the host, and the drive object's
// entry points of start-up, shutdown, the scheduler and the snapshots.
#include "board/st_memory.h"
#include "cpu/cpu.h"
#include "floppy/drive/disk_drive.h"
#include "floppy/drive/drive_link.h"
#include "floppy/drive/fdc_registers.h"
#include "floppy/drive/file_disk_drive.h"
#include "floppy/image_stream.h"
#include "floppy/pasti/pasti.h"
#include "floppy/raw/raw_disk_drive.h"
#include "machine/devices.h"
#include "machine/host.h"
#include "machine/memory_maps.h"
#include "machine/settings.h"

namespace {

void EndCpuRun() { CpuEndRun(); }

void PlayNoise(DriveNoise noise) {
    switch (noise) {
        case DriveNoise::kMotorOn: PlayDriveNoise(&g_DriveNoiseMotorOn); break;
        case DriveNoise::kMotorOff: PlayDriveNoise(&g_DriveNoiseMotorOff); break;
        case DriveNoise::kSeekShort: PlayDriveNoise(&g_DriveNoiseSeekShort); break;
        case DriveNoise::kSeekLong: PlayDriveNoise(&g_DriveNoiseSeekLong); break;
    }
}

// Receives the drive's messages while an insert that asked for them runs.
std::string* g_driveTold = nullptr;

// Runs `act` with the drive's messages going to `told` as well (when given).
template <class Act>
bool Telling(std::string* told, Act act) {
    if (told != nullptr) told->clear();
    g_driveTold = told;
    const bool done = act();
    g_driveTold = nullptr;
    return done;
}

// The disk a snapshot load took out of the drive, as it left it, until the load ends.
struct DiskHold {
    bool held = false;
    HeldDisk disk;
    std::string name;      // drive A's name then
    bool written = false;  // its changes were written on the way out
};
DiskHold g_hold;

// Only the image drive holds disks in memory (no snapshot loads under the real drive: its state
// cannot be kept).
CFileDiskDrive* FileDrive() { return dynamic_cast<CFileDiskDrive*>(g_Drive); }

void ShowMessage(const std::string& text, const std::string& caption) {
    if (g_driveTold != nullptr) *g_driveTold = text;
    HostMessageBox(text.c_str(), caption.c_str(), HostMessageKind::kWarning);
}

PastiInitFunction LoadPastiLibrary() {
    return reinterpret_cast<PastiInitFunction>(HostLibraryFunction("pasti.dll", "pastiInit"));
}

}  // namespace

bool DriveHasStxImage() { return FdcStxImageInserted(); }

void DriveUpdate(int32_t cycle) {
    if (g_Drive != nullptr) g_Drive->Update(cycle);
}

bool DriveIdleAt(int32_t cycle) {
    if (g_Drive == nullptr) return true;
    if (!g_Drive->IdleUpdateOnlyNotes || g_Drive->TimerState != kTimerIdle || g_Drive->DiskChangeCycles > 0 ||
        FdcStxImageInserted())
        return false;
    g_Drive->LastCycle = cycle;
    return true;
}

// Without a drive object (a machine made without start-up) the body is empty.
bool DriveSaveState(SnapshotStream& file) { return g_Drive == nullptr || g_Drive->SaveState(file); }
// A disk the load took out or put in (the snapshot's "MAIN") slid past the sensor as any other, so
// the program sees the change whatever pulse the body holds; otherwise the body's pulse goes on.
bool DriveLoadState(SnapshotStream& file) {
    if (g_Drive == nullptr) return true;
    if (!g_Drive->LoadState(file)) return false;
    if (g_hold.held && (g_hold.disk.present || g_Drive->ImagePresent)) g_Drive->SignalDiskChange();
    return true;
}

bool DriveCreate(IRawDriverPort* realDrive) {
    DriveConnect({g_StRamHost, &g_RamBytes, g_MfpRegs, &g_YmRegs[kYmPortA], &g_FloppyAProtected, EndCpuRun, PlayNoise,
                  ShowMessage});
    PastiConnect({CpuCurrentPc, CpuElapsedCycles, LoadPastiLibrary});
    if (realDrive != nullptr) {
        auto* drive = new CRawDiskDrive(*realDrive);
        if (!drive->Init()) {
            delete drive;
            return false;
        }
        g_Drive = drive;
        return true;
    }
    if (g_Drive == nullptr) g_Drive = new CFileDiskDrive;
    return g_Drive->Init();
}

bool DriveAInsert(CDiskDrive& drive, const std::string& path) {
    const bool inserted = drive.InsertDisk(path);
    g_DriveA = drive.ImagePresent ? drive.ImagePath : "";
    return inserted;
}

void DriveAEject(CDiskDrive& drive) {
    drive.EjectDisk();
    g_DriveA = drive.ImagePresent ? drive.ImagePath : "";
}

bool DriveInsertDisk(const std::string& path, std::string* told) {
    const std::string asked = path;  // may be g_DriveA itself
    const bool inserted = Telling(told, [&] { return g_Drive != nullptr && DriveAInsert(*g_Drive, asked); });
    if (DriveImagePath().empty() && DriveImageMissing(asked)) g_DriveA = asked;
    return inserted;
}

std::string DriveImagePath() { return g_Drive != nullptr && g_Drive->ImagePresent ? g_Drive->ImagePath : ""; }

void DriveEjectDisk() {
    if (g_Drive != nullptr) DriveAEject(*g_Drive);
}

bool DriveHoldDiskForLoad(std::string* told) {
    CFileDiskDrive* drive = FileDrive();
    if (drive == nullptr || g_hold.held) {
        Telling(told, [] {
            DriveEjectDisk();
            return true;
        });
        return DriveImagePath().empty();
    }
    const bool changed = drive->ImagePresent && drive->Dirty && drive->Writable;
    HeldDisk disk;
    if (!Telling(told, [&] { return drive->TakeOutDisk(disk); })) return false;
    g_hold = {true, std::move(disk), g_DriveA, changed};
    g_DriveA.clear();
    return true;
}

std::string DrivePutBackHeldDisk() {
    if (!g_hold.held) return "";
    DiskHold hold = std::move(g_hold);
    g_hold = {};
    const std::string path = hold.disk.path, copy = hold.disk.changesFile;
    FileDrive()->PutBackDisk(std::move(hold.disk));
    g_DriveA = copy.empty() ? hold.name : DriveImagePath();
    if (!hold.written) return "";
    if (!copy.empty())
        return " Its disk is back in drive A as " + copy +
               ", where its changes were saved when the snapshot's disk went in; " + path + " is left as it is.";
    return " Its disk is back in drive A; its changes were written back to " + path +
           " when the snapshot's disk went in.";
}

void DriveDropHeldDisk() { g_hold = {}; }

std::string DriveImageRefusal(const std::string& path) { return DiskImageRefusal(path); }

bool DriveImageMissing(const std::string& path) {
    FileProblem problem = FileProblem::kNone;
    if (ZipFile* stream = OpenImageStream(path, &problem)) {
        ZipClose(stream);
        return false;
    }
    return problem == FileProblem::kMissing;
}

bool DriveTellIfMissing(const std::string& path) {
    if (!DriveImageMissing(path)) return false;
    const size_t cut = path.find_last_of("\\/");
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    HostNotice(("Drive A is empty: " + name + " was not found").c_str());
    return true;
}

bool DriveShutdown() {
    if (g_Drive == nullptr) return true;
    g_Drive->Shutdown();
    const CFileDiskDrive* drive = FileDrive();
    if (drive != nullptr && drive->ImagePresent && !drive->ChangesFile().empty()) g_DriveA = drive->ChangesFile();
    return !(g_Drive->ImagePresent && g_Drive->Dirty);
}
