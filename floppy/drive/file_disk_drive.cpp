#include "floppy/drive/file_disk_drive.h"

#include "floppy/drive/dma_fifo.h"
#include "floppy/drive/drive_link.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kCommandSettle = 0x04;    // E: read sector waits for the head to settle
constexpr int kCommandMotorOn = 0x08;   // h: the motor is taken to be on already
constexpr int kCommandMultiple = 0x10;  // m

constexpr int kStepRates[4] = {48000, 96000, 16000, 24000};
constexpr int kLongSeekTracks = 5;

void EndCpuRun() { DriveLink().endCpuRun(); }
void Noise(DriveNoise noise) { DriveLink().playNoise(noise); }

void SeekNoise(int tracks) {
    if (tracks != 0) Noise(tracks > kLongSeekTracks ? DriveNoise::kSeekLong : DriveNoise::kSeekShort);
}

// The head's travel time; the distance is at most a few hundred tracks (the track register holds
// a byte, seek targets are clamped), so this stays far from overflowing.
int StepCycles(int command, int tracks) { return kStepRates[command & 3] * tracks; }

}  // namespace

CDiskDrive* g_Drive = nullptr;

void CFileDiskDrive::BeginCommand(int command) {
    Countdown = 0;
    StatusRegister = kStatusMotorOn | kStatusBusy | (TrackRegister == 0 ? kStatusTrack0 : 0);
    if (!(command & kCommandMotorOn)) {
        if (MotorOn) {
            StatusRegister |= kStatusSpunUp;
        } else {
            Countdown += kSpinUpCycles + random_.Jitter(kSpinUpJitter);
            MotorOn = true;
            Noise(DriveNoise::kMotorOn);
        }
    }
    PendingStatus = kStatusMotorOn;
    TimerState = kTimerCommand;
}

void CFileDiskDrive::CmdRestore(int command) {
    BeginCommand(command);
    const int tracks = std::abs(TrackRegister);
    SeekNoise(tracks);
    Countdown += StepCycles(command, tracks) + kSettleCycles + random_.Jitter(kSettleJitter);
    CommandKind = kKindRestore;
    EndCpuRun();
}

void CFileDiskDrive::CmdSeek(int target, int command) {
    target = std::clamp(target, 0, kDriveLastTrack);
    BeginCommand(command);
    const int tracks = std::abs(TrackRegister - target);
    SeekNoise(tracks);
    if (target > TrackRegister) StepIn = true;
    else if (target < TrackRegister) StepIn = false;
    Countdown += StepCycles(command, tracks) + kSettleCycles + random_.Jitter(kSettleJitter);
    SeekTarget = target;
    CommandKind = kKindSeek;
    EndCpuRun();
}

// Read sector, read address and read track wait for the head to settle when E asks.
void CFileDiskDrive::BeginRead(int command, int kind) {
    BeginCommand(command);
    if (command & kCommandSettle) Countdown += kSettleCycles;
    CommandKind = kind;
}

void CFileDiskDrive::CmdReadSector(int command) {
    BeginRead(command, kKindReadSector);
    if (command & kCommandMultiple) {
        SectorsLeft = DmaSectorCount;
        ContinueCommand = command & ~kCommandMultiple;
    }
    const bool found = ReadImageSector(TrackRegister, SelectedSide(), SectorRegister);
    if (!found) {
        Countdown += kErrorCycles;
        PendingStatus |= kStatusRecordNotFound;
    }
    const int bytes = SectorBytes;
    // A sector that was not found is not transferred: the buffer holds an older one.
    int burstBytes = 0;
    if (!found || !DmaThroughFifo(burstBytes)) {
        if (!(PendingStatus & kStatusRecordNotFound)) Countdown += kErrorCycles;
        PendingStatus |= kStatusRecordNotFound;
    }
    Countdown += bytes / kSectorBytes * kSectorCycles + random_.Jitter(kSectorJitter);
    EndCpuRun();
}

// The next ID field under the head, in the order the sectors pass, is read to its end; where the
// track has none (no disk, a track or side the image does not have), record not found.
void CFileDiskDrive::CmdReadAddress(int command) {
    BeginRead(command, kKindReadAddress);
    const int wait = BufferNextIdField(Countdown);
    if (wait < 0) {
        Countdown += kErrorCycles;
        PendingStatus |= kStatusRecordNotFound;
    } else {
        Countdown += wait;
    }
    EndCpuRun();
}

// From the next index pulse to the one after, the whole track passes the head. Without a disk no
// index pulse comes: record not found.
void CFileDiskDrive::CmdReadTrack(int command) {
    BeginRead(command, kKindReadTrack);
    if (!ImagePresent) {
        Countdown += kErrorCycles;
        PendingStatus |= kStatusRecordNotFound;
    } else {
        BufferTrack();
        Countdown += CyclesToIndexAfter(Countdown) + kIndexCycles;
    }
    EndCpuRun();
}

void CFileDiskDrive::CmdWriteSector(int command) {
    BeginCommand(command);
    CommandKind = kKindWriteSector;
    if (WriteProtected()) {
        Countdown += kErrorCycles;
        PendingStatus |= kStatusWriteProtect;
    } else if (!WriteImageSector(TrackRegister, SelectedSide(), SectorRegister)) {
        Countdown += kErrorCycles;
        PendingStatus |= kStatusRecordNotFound;
    }
    if (PendingStatus == kStatusMotorOn) Countdown += kSectorCycles + random_.Jitter(kSectorJitter);
    EndCpuRun();
}

// The command running ends; an interrupt comes only where the condition bits ask: at once, or at
// the index pulses while the motor turns.
void CFileDiskDrive::CmdForceInterrupt(int command) {
    CommandKind = kKindForcedInterrupt;  // its status is a type I one
    if (command & kForceOnIndex) IrqOnIndex = true;
    if (command & kForceNow) {
        IrqHeld = true;
        Countdown = 0;
        PendingStatus = kStatusMotorOn | kStatusSpunUp;
        EndCpuRun();
        TimerState = kTimerCommand;  // completes at the next update
        return;
    }
    Countdown = kMotorOffCycles + random_.Jitter(kMotorOffJitter);
    TimerState = kTimerMotorRunDown;
    StatusRegister = kStatusMotorOn | kStatusSpunUp;
}

void CFileDiskDrive::CmdWriteTrack(int command) {
    // Formatting takes its time and leaves the image as it is.
    BeginCommand(command);
    StatusRegister = kStatusMotorOn | kStatusSpunUp;
    PendingStatus = kStatusMotorOn | kStatusSpunUp;
    Countdown = 0;
    if (WriteProtected()) {
        Countdown = kErrorCycles;
        PendingStatus = kStatusMotorOn | kStatusWriteProtect;
    }
    Countdown += SectorsPerTrack * kSectorCycles;
    CommandKind = kKindWriteTrack;
    EndCpuRun();
}

// The setting protects every disk; an image that cannot be written back (an archive member, a
// DIM image) is protected too, so the program's writes fail instead of being lost at eject.
bool CFileDiskDrive::WriteProtected() const { return *DriveLink().writeProtected != 0 || !Writable; }

int CFileDiskDrive::SelectedSide() const { return (~*DriveLink().ymPortA) & 1; }

int64_t CFileDiskDrive::SectorOffset(int track, int side, int sector) const {
    if (!ImagePresent || side < 0 || side >= Sides || track < 0 || track >= Tracks || sector < 1 ||
        sector > SectorsPerTrack)
        return -1;
    const int64_t offset = ((static_cast<int64_t>(track) * Sides + side) * SectorsPerTrack + sector - 1) * kSectorBytes;
    return offset + kSectorBytes <= static_cast<int64_t>(ImageData.size()) ? offset : -1;
}

bool CFileDiskDrive::ReadImageSector(int track, int side, int sector) {
    const int64_t offset = SectorOffset(track, side, sector);
    if (offset < 0) return false;
    const uint8_t* disk = ImageData.data() + offset;
    for (int i = 0; i < kSectorBytes; ++i) SectorBuffer[i] = disk[i ^ 1];
    SectorBytes = kSectorBytes;
    return true;
}

bool CFileDiskDrive::WriteImageSector(int track, int side, int sector) {
    if (!ImagePresent || side < 0 || side >= Sides || track < 0 || track >= Tracks) return false;
    const int64_t offset = SectorOffset(track, side, sector);
    if (offset < 0) return true;  // a sector number the track does not have: nothing is written
    const uint8_t* ram = DriveLink().ram;
    uint8_t* disk = ImageData.data() + offset;
    for (uint32_t i = 0; i < static_cast<uint32_t>(kSectorBytes); ++i)
        disk[i] = ram[((static_cast<uint32_t>(DmaAddress) + i) & (kDriveRamBytes - 1)) ^ 1];
    if (Writable) Dirty = true;
    return true;
}

bool CFileDiskDrive::DmaThroughFifo(int& burstBytes) {
    burstBytes = 0;
    if (!ImagePresent || DmaDisabled || DmaToDisk) return false;
    return DriveDmaThroughFifo(*this, SectorBuffer, SectorBytes, burstBytes);
}

// A written sector took 512 bytes from memory, whatever the last read left in the buffer.
void CFileDiskDrive::AdvanceDma() {
    if (ImagePresent) DmaAddress = (DmaAddress + kSectorBytes) & 0xFFFFFF;
}

void CFileDiskDrive::Update(int position) {
    const int elapsed = FrameCyclesBetween(LastCycle, position);
    LastCycle = position;
    CountDiskChange(elapsed);
    if (TimerState == kTimerIdle) return;  // nothing counts down
    TurnDisk(elapsed);
    Countdown -= elapsed;
    if (Countdown > 0) return;
    if (TimerState == kTimerCommand) {
        Complete();
    } else {
        StatusRegister = 0;
        TimerState = kTimerIdle;
        MotorOn = false;
        IrqOnIndex = false;  // the disk stops: no more index pulses
        Noise(DriveNoise::kMotorOff);
        DriveClearIrqPending();
    }
}

// An index pulse each turn; after a forced interrupt on index pulses, while the motor runs down,
// each pulls the line, and a line that was released makes a request.
void CFileDiskDrive::TurnDisk(int elapsed) {
    const bool pulse = RotationCycles + elapsed >= kIndexCycles;
    RotationCycles = (RotationCycles + elapsed) % kIndexCycles;
    if (pulse && IrqOnIndex && TimerState == kTimerMotorRunDown) DrivePullIrqLine();
}

// Every completion pulls the line; those without an error are requests.
void CFileDiskDrive::Complete() {
    bool request = false;
    switch (CommandKind) {
        case kKindRestore:
            TrackRegister = 0;
            StatusRegister = kStatusMotorOn | kStatusSpunUp | kStatusTrack0;
            request = true;
            break;
        case kKindSeek:
            TrackRegister = SeekTarget;
            StatusRegister = kStatusMotorOn | kStatusSpunUp | (SeekTarget == 0 ? kStatusTrack0 : 0);
            request = true;
            break;
        case kKindReadSector:
            StatusRegister = PendingStatus;
            if (PendingStatus & kStatusRecordNotFound) break;
            DmaAddress = (DmaAddress + SectorBytes) & 0xFFFFFF;
            if (SectorsLeft > 0 && --SectorsLeft > 0) {
                ++SectorRegister;
                CmdReadSector(ContinueCommand);
                return;
            }
            request = true;
            break;
        case kKindReadAddress:
        case kKindReadTrack:
            StatusRegister = PendingStatus;
            if (PendingStatus & kStatusRecordNotFound) break;
            CompleteTrackCommand();
            request = true;
            break;
        case kKindForcedInterrupt:
            StatusRegister = PendingStatus;
            request = true;
            break;
        case kKindWriteSector:
            StatusRegister = PendingStatus;
            if (PendingStatus == kStatusMotorOn) {
                AdvanceDma();
                request = true;
            }
            break;
        default:  // write track: the status stays as the command set it
            break;
    }
    TimerState = kTimerMotorRunDown;
    Countdown = kMotorOffCycles;
    DrivePullIrqLine(request);
}
