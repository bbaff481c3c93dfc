// The "FDC!" snapshot body of the file-image drive: 32-bit values, version 6. Older versions end
// earlier (1 after the sectors left, 2 after port A, 3 after the STX flag and its block, 4 after
// the sector buffer, before the disk's place in its turn and the DMA FIFO, 5 after the FIFO,
// before the register $FF8604 reaches, the controller's select, the forced interrupt's
// conditions, the jitter's place in its sequence and the sensor's disk-change pulse).
#include "floppy/drive/file_disk_drive.h"

#include "floppy/drive/drive_link.h"
#include "floppy/drive/fdc_registers.h"
#include "board/snapshot_stream.h"
#include "floppy/pasti/pasti.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kStateVersion = 6;
// Well beyond the longest delay a command can set (spin-up, a seek over every track the track
// register can name, an error, a sector buffer's worth of sector times, two turns of the disk).
constexpr int kMaxCountdown = 64000000;

uint32_t Bits(int value) { return static_cast<uint32_t>(value); }
int Signed(uint32_t value) { return static_cast<int>(value); }

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// The values of the body, read before any is applied.
struct DriveState {
    int countdown = 0, trackRegister = 0, sectorRegister = 0, dataRegister = 0, statusRegister = 0, pendingStatus = 0,
        dmaAddress = 0, dmaToDisk = 0, dmaDisabled = 0, dmaSectorCount = 0, sectorsLeft = 0, portA = 0, lastCycle = 0,
        continueCommand = 0, seekTarget = 0, timerState = 0, commandKind = 0, sectorBytes = 0, rotationCycles = 0,
        dmaFifoBytes = 0, regSelect = 0, notSelected = 0, irqHeld = 0, irqOnIndex = 0, diskChangeCycles = 0;
    uint32_t randomSeed = 0;
    bool motorOn = false, stepIn = false;
    uint8_t sectorBuffer[kSectorBufferBytes] = {};
    uint8_t dmaFifo[kDmaBurstBytes] = {};
    std::vector<uint8_t> pastiState;

    bool Valid(uint32_t version) const {
        const bool registers = InRange(countdown, -kMaxCountdown, kMaxCountdown) && InRange(trackRegister, -1, 255) &&
                               InRange(sectorRegister, 0, 0xFFFF) && InRange(dataRegister, 0, 0xFFFF) &&
                               InRange(statusRegister, 0, 0xFF) && InRange(pendingStatus, 0, 0xFF) &&
                               InRange(dmaAddress, 0, 0xFFFFFF) && InRange(dmaToDisk, 0, 1) &&
                               InRange(dmaDisabled, 0, 1) && InRange(dmaSectorCount, 0, 0xFFFF) &&
                               InRange(sectorsLeft, 0, 0xFFFF);
        if (version < 4) return registers;
        const bool timers =
            registers && InRange(lastCycle, 0, kFrameCycles - 1) && InRange(continueCommand, 0, 0xFFFF) &&
            InRange(seekTarget, -1, 255) && InRange(timerState, kTimerIdle, kTimerMotorRunDown) &&
            InRange(commandKind, 0, kKindForcedInterrupt) && InRange(sectorBytes, 0, kSectorBufferBytes);
        if (version < 5) return timers;
        const bool disk =
            timers && InRange(rotationCycles, 0, kIndexCycles - 1) && InRange(dmaFifoBytes, 0, kDmaBurstBytes - 1);
        if (version < 6) return disk;
        return disk && InRange(regSelect, 0, 4) && InRange(notSelected, 0, 1) && InRange(irqHeld, 0, 1) &&
               InRange(irqOnIndex, 0, 1) && InRange(diskChangeCycles, 0, kDiskChangeCycles);
    }
};

}  // namespace

bool CFileDiskDrive::SaveState(SnapshotStream& file) {
    SnapshotWriteU32(file, kStateVersion);
    SnapshotWriteU32(file, Bits(Countdown));
    SnapshotWriteU32(file, 0);
    SnapshotWriteU32(file, MotorOn ? 1 : 0);
    SnapshotWriteU32(file, Bits(TrackRegister));
    SnapshotWriteU32(file, Bits(SectorRegister));
    SnapshotWriteU32(file, Bits(DataRegister));
    SnapshotWriteU32(file, Bits(StatusRegister));
    SnapshotWriteU32(file, Bits(PendingStatus));
    SnapshotWriteU32(file, StepIn ? 1 : 0);
    SnapshotWriteU32(file, Bits(DmaAddress));
    SnapshotWriteU32(file, 0xFFFFFFFF);
    SnapshotWriteU32(file, Bits(DmaToDisk));
    SnapshotWriteU32(file, Bits(DmaDisabled));
    SnapshotWriteU32(file, Bits(DmaSectorCount));
    SnapshotWriteU32(file, Bits(SectorsLeft));
    SnapshotWriteU32(file, *DriveLink().ymPortA);
    const bool stx = ImagePresent && ImageType == kDiskImageStx;
    SnapshotWriteU32(file, stx ? 1 : 0);
    if (stx) PastiSaveState(file);
    SnapshotWriteU32(file, Bits(LastCycle));
    SnapshotWriteU32(file, Bits(Countdown));
    SnapshotWriteU32(file, Bits(SectorsLeft));
    SnapshotWriteU32(file, Bits(ContinueCommand));
    SnapshotWriteU32(file, Bits(SeekTarget));
    SnapshotWriteU32(file, Bits(TimerState));
    SnapshotWriteU32(file, Bits(CommandKind));
    SnapshotWriteU32(file, Bits(SectorBytes));
    SnapshotWriteBlock(file, SectorBuffer, static_cast<uint32_t>(SectorBytes));
    SnapshotWriteU32(file, Bits(RotationCycles));
    SnapshotWriteU32(file, Bits(DmaFifoBytes));
    SnapshotWriteBlock(file, DmaFifo, static_cast<uint32_t>(DmaFifoBytes));
    SnapshotWriteU32(file, Bits(g_FdcRegSelect));
    SnapshotWriteU32(file, Bits(g_FdcNotSelected));
    SnapshotWriteU32(file, IrqHeld ? 1 : 0);
    SnapshotWriteU32(file, IrqOnIndex ? 1 : 0);
    SnapshotWriteU32(file, random_.Seed());
    SnapshotWriteU32(file, Bits(DiskChangeCycles));
    return true;
}

bool CFileDiskDrive::LoadState(SnapshotStream& file) {
    const uint32_t version = SnapshotReadVersion(file, 1, kStateVersion);
    if (SnapshotFailed(file)) return false;
    DriveState s;
    s.countdown = Signed(SnapshotReadU32(file));
    SnapshotReadU32(file);
    s.motorOn = SnapshotReadU32(file) != 0;
    s.trackRegister = Signed(SnapshotReadU32(file));
    s.sectorRegister = Signed(SnapshotReadU32(file));
    s.dataRegister = Signed(SnapshotReadU32(file));
    s.statusRegister = Signed(SnapshotReadU32(file));
    s.pendingStatus = Signed(SnapshotReadU32(file));
    s.stepIn = SnapshotReadU32(file) != 0;
    s.dmaAddress = Signed(SnapshotReadU32(file));
    SnapshotReadU32(file);
    s.dmaToDisk = Signed(SnapshotReadU32(file));
    s.dmaDisabled = Signed(SnapshotReadU32(file));
    s.dmaSectorCount = Signed(SnapshotReadU32(file));
    s.sectorsLeft = Signed(SnapshotReadU32(file));
    s.portA = *DriveLink().ymPortA;
    if (version >= 2) s.portA = static_cast<uint8_t>(SnapshotReadU32(file));
    const bool stx = version >= 3 && SnapshotReadU32(file) != 0;
    if (stx && !PastiReadState(file, s.pastiState)) return false;
    if (version >= 4) {
        s.lastCycle = Signed(SnapshotReadU32(file));
        s.countdown = Signed(SnapshotReadU32(file));
        s.sectorsLeft = Signed(SnapshotReadU32(file));
        s.continueCommand = Signed(SnapshotReadU32(file));
        s.seekTarget = Signed(SnapshotReadU32(file));
        s.timerState = Signed(SnapshotReadU32(file));
        s.commandKind = Signed(SnapshotReadU32(file));
        s.sectorBytes = Signed(SnapshotReadU32(file));
        if (SnapshotFailed(file) || !InRange(s.sectorBytes, 0, kSectorBufferBytes)) return false;
        SnapshotReadBlock(file, s.sectorBuffer, static_cast<uint32_t>(s.sectorBytes));
    }
    if (version >= 5) {
        s.rotationCycles = Signed(SnapshotReadU32(file));
        s.dmaFifoBytes = Signed(SnapshotReadU32(file));
        if (SnapshotFailed(file) || !InRange(s.dmaFifoBytes, 0, kDmaBurstBytes - 1)) return false;
        SnapshotReadBlock(file, s.dmaFifo, static_cast<uint32_t>(s.dmaFifoBytes));
    }
    if (version >= 6) {
        s.regSelect = Signed(SnapshotReadU32(file));
        s.notSelected = Signed(SnapshotReadU32(file));
        s.irqHeld = Signed(SnapshotReadU32(file));
        s.irqOnIndex = Signed(SnapshotReadU32(file));
        s.randomSeed = SnapshotReadU32(file);
        s.diskChangeCycles = Signed(SnapshotReadU32(file));
    }
    if (SnapshotFailed(file) || !s.Valid(version)) return false;

    Countdown = s.countdown;
    MotorOn = s.motorOn;
    TrackRegister = s.trackRegister;
    SectorRegister = s.sectorRegister;
    DataRegister = s.dataRegister;
    StatusRegister = s.statusRegister;
    PendingStatus = s.pendingStatus;
    StepIn = s.stepIn;
    DmaAddress = s.dmaAddress;
    DmaToDisk = s.dmaToDisk;
    DmaDisabled = s.dmaDisabled;
    DmaSectorCount = s.dmaSectorCount;
    SectorsLeft = s.sectorsLeft;
    *DriveLink().ymPortA = static_cast<uint8_t>(s.portA);
    // An older body leaves $FF8604 reaching the controller's status and command register, as at
    // power-on, and no forced interrupt's condition; the jitter and the sensor go on as they are.
    g_FdcRegSelect = s.regSelect;
    g_FdcNotSelected = s.notSelected;
    IrqHeld = s.irqHeld != 0;
    IrqOnIndex = s.irqOnIndex != 0;
    if (version >= 6) {
        random_.SetSeed(s.randomSeed);
        DiskChangeCycles = s.diskChangeCycles;
    }
    RotationCycles = s.rotationCycles;
    DmaFifoBytes = s.dmaFifoBytes;
    std::memcpy(DmaFifo, s.dmaFifo, sizeof DmaFifo);
    if (version >= 4) {
        LastCycle = s.lastCycle;
        ContinueCommand = s.continueCommand;
        SeekTarget = s.seekTarget;
        TimerState = s.timerState;
        CommandKind = s.commandKind;
        SectorBytes = s.sectorBytes;
        std::memcpy(SectorBuffer, s.sectorBuffer, static_cast<size_t>(s.sectorBytes));
    }
    if (stx) PastiApplyState(s.pastiState);
    return true;
}
