#pragma once

// The drive object: the WD1772 floppy controller, the drive behind it and the ST's floppy DMA as
// the rest of the machine sees them. The register front end (fdc_registers.h) calls the command
// operations; the scheduler calls Update with the frame cycle position; the pages probe, insert
// and eject; the debugger reads the register and DMA members.

#include "floppy/disk_image.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

class SnapshotStream;

// Holds a track of the most sectors an image's track has (25: 15,410 bytes).
constexpr int kSectorBufferBytes = 16384;
// The DMA chip moves the controller's bytes to memory through its FIFO, 16 bytes a burst.
constexpr int kDmaBurstBytes = 16;

// The WD1772's status bits.
constexpr int kStatusMotorOn = 0x80;
constexpr int kStatusWriteProtect = 0x40;
constexpr int kStatusSpunUp = 0x20;
constexpr int kStatusRecordNotFound = 0x10;
constexpr int kStatusTrack0 = 0x04;
constexpr int kStatusBusy = 0x01;

// While a disk slides in or out the drive's write-protect sensor takes it for a protected one: its
// line stays set for this long (half a second) of the time the status shows it.
constexpr int kDiskChangeCycles = 4000000;

class CDiskDrive {
public:
    // Operations in their slot order.
    virtual bool Init() = 0;
    virtual void Shutdown() = 0;
    virtual bool ProbeImage(const std::string& path, DiskInfo& info) = 0;
    virtual bool InsertDisk(const std::string& path) = 0;
    virtual void EjectDisk() = 0;
    virtual void CmdRestore(int command) = 0;
    virtual void CmdSeek(int target, int command) = 0;
    virtual void CmdReadSector(int command) = 0;
    virtual void CmdWriteSector(int command) = 0;
    virtual void CmdReadAddress(int command) = 0;
    virtual void CmdForceInterrupt(int command) = 0;
    virtual void CmdReadTrack(int command) = 0;
    virtual void CmdWriteTrack(int command) = 0;
    virtual void Update(int) {}
    virtual bool LoadState(SnapshotStream& file) = 0;
    virtual bool SaveState(SnapshotStream& file) = 0;
    // The controller's master reset (the machine's reset line): a running track command ends.
    virtual void ControllerReset() {}

    bool ImagePresent = false;
    int ImageType = kDiskImageSt;
    // For ST, MSA and DIM the raw sectors, track after track with the sides interleaved; at least
    // the geometry's sectors.
    std::vector<uint8_t> ImageData;
    int ImageSize = 0;
    int SectorBytes = 0;  // bytes held in SectorBuffer; what a completed sector read advances the DMA by
    int Sides = 0;
    int Tracks = 0;
    int SectorsPerTrack = 0;
    bool Writable = false;  // may be written back to its file
    bool Dirty = false;     // written since it was loaded or last written back
    // The last sector read (or the ID field or track a read address or read track delivers at its
    // end), each pair of disk bytes swapped as ST memory holds them.
    uint8_t SectorBuffer[kSectorBufferBytes] = {};
    std::string ImagePath;
    int TrackRegister = 0;
    int SectorRegister = 0;
    int DataRegister = 0;
    bool StepIn = false;  // the last seek that moved went towards higher tracks
    int StatusRegister = 0;
    int TimerState = 0;   // DriveTimerState
    int CommandKind = 0;  // DriveCommandKind: which completion applies
    bool MotorOn = false;
    int LastCycle = 0;  // frame cycle position of the last Update
    // With TimerState idle, Update only notes the position (the image drive; the real drive also
    // collects its finished requests).
    bool IdleUpdateOnlyNotes = false;
    int Countdown = 0;  // cycles until the command completes (state 1) or the motor stops (state 2)
    int PendingStatus = 0;
    int SectorsLeft = 0;
    int ContinueCommand = 0;  // the multi-sector read's command without its m bit
    int SeekTarget = 0;
    int DmaAddress = 0;  // 24 bits
    int DmaToDisk = 0;   // 1: memory to disk
    int DmaDisabled = 0;
    int DmaSectorCount = 0;
    // Bytes waiting in the DMA chip's FIFO for a burst to fill, in disk order; a change of the DMA
    // direction empties it.
    uint8_t DmaFifo[kDmaBurstBytes] = {};
    int DmaFifoBytes = 0;
    // Cycles of the sensor's disk-change pulse still to show.
    int DiskChangeCycles = 0;
    // An immediate forced interrupt holds the interrupt line: status reads and commands leave it
    // pulled until a plain forced interrupt.
    bool IrqHeld = false;
    // A forced interrupt on index pulses asks for the line to be pulled at each.
    bool IrqOnIndex = false;
    // Cycles the disk has turned since its last index pulse; it turns while the motor runs.
    int RotationCycles = 0;

    // A disk went in or out: the sensor's line is set for a moment.
    void SignalDiskChange() { DiskChangeCycles = kDiskChangeCycles; }
    // The write-protect line as the sensor sees it: a protected disk, no disk, a disk sliding.
    bool WriteProtectLine() const { return DiskChangeCycles > 0 || DiskAbsentOrProtected(); }
    // The status as the ST reads it: a type I status (and an idle drive's) carries the line.
    int StatusAsRead() const {
        return StatusRegister | (StatusIsTypeOne() && WriteProtectLine() ? kStatusWriteProtect : 0);
    }

protected:
    CDiskDrive() = default;
    ~CDiskDrive() = default;  // the drive object lives as long as the program

    virtual bool DiskAbsentOrProtected() const = 0;
    // A type I command's status, a forced interrupt's or an idle drive's.
    virtual bool StatusIsTypeOne() const = 0;
    // The pulse runs down only while the status shows it, so the ST sees all of it.
    void CountDiskChange(int elapsed) {
        if (DiskChangeCycles > 0 && StatusIsTypeOne()) DiskChangeCycles = std::max(DiskChangeCycles - elapsed, 0);
    }
};

enum DriveTimerState { kTimerIdle = 0, kTimerCommand = 1, kTimerMotorRunDown = 2 };

enum DriveCommandKind {
    kKindRestore = 1,
    kKindSeek = 2,
    kKindReadSector = 3,
    kKindReadAddress = 4,
    kKindWriteSector = 5,
    kKindReadTrack = 6,
    kKindWriteTrack = 7,
    kKindForcedInterrupt = 8,
};

// A forced interrupt's condition bits: an interrupt at every index pulse (I2), at once (I3).
constexpr int kForceOnIndex = 0x04;
constexpr int kForceNow = 0x08;

// The forced interrupt with no condition ($D0): it ends the command and asks for no interrupt.
inline bool IsPlainForcedInterrupt(int command) {
    return (command & 0xF0) == 0xD0 && !(command & (kForceOnIndex | kForceNow));
}

// The commands whose status is a type I status: restore, seek and the steps, a forced interrupt.
inline bool IsTypeOneKind(int kind) {
    return kind == kKindRestore || kind == kKindSeek || kind == kKindForcedInterrupt;
}

// The one drive object; null until start-up creates it.
extern CDiskDrive* g_Drive;
