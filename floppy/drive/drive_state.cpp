// The "FDC!" snapshot body of the file-image drive: 32-bit values, version 6. Older versions end
// earlier (1 after the sectors left, 2 after port A, 3 after the STX flag and its block, 4 after
// the sector buffer, before the disk's place in its turn and the DMA FIFO, 5 after the FIFO,
// before the register $FF8604 reaches, the controller's select, the forced interrupt's
// conditions, the jitter's place in its sequence and the sensor's disk-change pulse). Every value
// is read and checked before any is applied; a refusal names the field and its value.
#include "floppy/drive/file_disk_drive.h"

#include "floppy/drive/drive_link.h"
#include "floppy/drive/fdc_registers.h"
#include "board/snapshot_stream.h"
#include "floppy/pasti/pasti.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kStateVersion = 6;
// Well beyond the longest delay a command can set (spin-up, a seek over every track the track
// register can name, an error, a sector buffer's worth of sector times, two turns of the disk).
constexpr int kMaxCountdown = 64000000;

uint32_t Bits(int value) { return static_cast<uint32_t>(value); }

// A value the body holds, with the range the drive takes it in; refusals name it ("holds the track
// register 300, outside -1 to 255.") and a body that ends in it ("ends in its track register").
struct Field {
    const char* name;
    int low, high;
    int hexDigits;  // 0: shown in decimal
};

constexpr Field kCountdownField = {"countdown", -kMaxCountdown, kMaxCountdown, 0};
constexpr Field kTrackField = {"track register", -1, 255, 0};
constexpr Field kSectorField = {"sector register", 0, 0xFFFF, 4};
constexpr Field kDataField = {"data register", 0, 0xFFFF, 4};
constexpr Field kStatusField = {"status register", 0, 0xFF, 2};
constexpr Field kPendingField = {"pending status", 0, 0xFF, 2};
constexpr Field kDmaAddressField = {"DMA address", 0, 0xFFFFFF, 6};
constexpr Field kDmaToDiskField = {"DMA direction", 0, 1, 0};
constexpr Field kDmaOffField = {"DMA off bit", 0, 1, 0};
constexpr Field kSectorCountField = {"DMA sector count", 0, 0xFFFF, 0};
constexpr Field kSectorsLeftField = {"count of sectors left", 0, 0xFFFF, 0};
constexpr Field kLastCycleField = {"last update's frame cycle", 0, kFrameCycles - 1, 0};
constexpr Field kContinueField = {"continued command", 0, 0xFFFF, 4};
constexpr Field kSeekTargetField = {"seek target", -1, 255, 0};
constexpr Field kTimerStateField = {"timer state", kTimerIdle, kTimerMotorRunDown, 0};
constexpr Field kCommandKindField = {"command kind", 0, kKindForcedInterrupt, 0};
constexpr Field kSectorBytesField = {"sector buffer's length", 0, kSectorBufferBytes, 0};
constexpr Field kRotationField = {"place in the disk's turn", 0, kIndexCycles - 1, 0};
constexpr Field kFifoBytesField = {"FIFO's byte count", 0, kDmaBurstBytes - 1, 0};
constexpr Field kRegSelectField = {"$FF8604 register select", 0, 4, 0};
constexpr Field kNotSelectedField = {"controller's deselect flag", 0, 1, 0};
constexpr Field kIrqHeldField = {"immediate interrupt's hold flag", 0, 1, 0};
constexpr Field kIrqOnIndexField = {"index pulse interrupt flag", 0, 1, 0};
constexpr Field kDiskChangeField = {"disk-change pulse", 0, kDiskChangeCycles, 0};

std::string Hex(const Field& field, int value) { return SnapshotHex(static_cast<uint32_t>(value), field.hexDigits); }

// Reads the body's values in order; the first one the body does not hold whole, or holds out of
// its range, fails the stream with its name and value, and every later read then fails too.
class BodyReader {
public:
    explicit BodyReader(SnapshotStream& file) : file_(file) {}

    // A word the drive takes whatever it holds (a flag read as nonzero, an unused word, port A).
    bool Word(const char* field, uint32_t& value) { return SnapshotReadField(file_, value, field); }
    bool Skip(const char* field) {
        uint32_t unused;
        return Word(field, unused);
    }
    bool Flag(const char* field, bool& value) {
        uint32_t word = 0;
        value = Word(field, word) && word != 0;
        return !file_.failed();
    }
    // A field that cannot be negative is checked, and shown, as the unsigned word the body holds.
    bool Value(const Field& field, int& value) {
        uint32_t word = 0;
        if (!Word(field.name, word)) return false;
        value = static_cast<int>(word);
        const int64_t stored = field.low < 0 ? int64_t{value} : int64_t{word};
        const std::string name = "the " + std::string(field.name);
        if (!field.hexDigits) return SnapshotWithin(file_, stored, field.low, field.high, name);
        if (stored >= field.low && stored <= field.high) return true;
        return SnapshotRefuse(file_, "holds " + name + " " + Hex(field, value) + ", outside " + Hex(field, field.low) +
                                         " to " + Hex(field, field.high) + ".");
    }
    // A block whose length the body gave just before, already checked.
    bool Bytes(const char* field, void* data, int size) {
        if (!SnapshotHolds(file_, static_cast<uint32_t>(size), field)) return false;
        SnapshotReadBlock(file_, data, static_cast<uint32_t>(size));
        return !file_.failed();
    }

private:
    SnapshotStream& file_;
};

// The values of the body, read and checked before any is applied.
struct DriveState {
    int countdown = 0, trackRegister = 0, sectorRegister = 0, dataRegister = 0, statusRegister = 0, pendingStatus = 0,
        dmaAddress = 0, dmaToDisk = 0, dmaDisabled = 0, dmaSectorCount = 0, sectorsLeft = 0, lastCycle = 0,
        continueCommand = 0, seekTarget = 0, timerState = 0, commandKind = 0, sectorBytes = 0, rotationCycles = 0,
        dmaFifoBytes = 0, regSelect = 0, notSelected = 0, irqHeld = 0, irqOnIndex = 0, diskChangeCycles = 0;
    uint32_t portA = 0, randomSeed = 0;
    bool motorOn = false, stepIn = false, stx = false;
    uint8_t sectorBuffer[kSectorBufferBytes] = {};
    uint8_t dmaFifo[kDmaBurstBytes] = {};
    std::vector<uint8_t> pastiState;

    // Each version's values after the last one's; false with the stream failed and its reason.
    bool ReadVersionOne(BodyReader& r) {
        return r.Value(kCountdownField, countdown) && r.Skip("unused word after the countdown") &&
               r.Flag("motor flag", motorOn) && r.Value(kTrackField, trackRegister) &&
               r.Value(kSectorField, sectorRegister) && r.Value(kDataField, dataRegister) &&
               r.Value(kStatusField, statusRegister) && r.Value(kPendingField, pendingStatus) &&
               r.Flag("step direction", stepIn) && r.Value(kDmaAddressField, dmaAddress) &&
               r.Skip("unused word after the DMA address") && r.Value(kDmaToDiskField, dmaToDisk) &&
               r.Value(kDmaOffField, dmaDisabled) && r.Value(kSectorCountField, dmaSectorCount) &&
               r.Value(kSectorsLeftField, sectorsLeft);
    }
    bool ReadVersionFour(BodyReader& r) {
        return r.Value(kLastCycleField, lastCycle) && r.Value(kCountdownField, countdown) &&
               r.Value(kSectorsLeftField, sectorsLeft) && r.Value(kContinueField, continueCommand) &&
               r.Value(kSeekTargetField, seekTarget) && r.Value(kTimerStateField, timerState) &&
               r.Value(kCommandKindField, commandKind) && r.Value(kSectorBytesField, sectorBytes) &&
               r.Bytes("sector buffer", sectorBuffer, sectorBytes);
    }
    bool ReadVersionFive(BodyReader& r) {
        return r.Value(kRotationField, rotationCycles) && r.Value(kFifoBytesField, dmaFifoBytes) &&
               r.Bytes("FIFO", dmaFifo, dmaFifoBytes);
    }
    bool ReadVersionSix(BodyReader& r) {
        return r.Value(kRegSelectField, regSelect) && r.Value(kNotSelectedField, notSelected) &&
               r.Value(kIrqHeldField, irqHeld) && r.Value(kIrqOnIndexField, irqOnIndex) &&
               r.Word("jitter's seed", randomSeed) && r.Value(kDiskChangeField, diskChangeCycles);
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
    BodyReader r(file);
    DriveState s;
    s.portA = *DriveLink().ymPortA;
    if (!s.ReadVersionOne(r) || (version >= 2 && !r.Word("port A", s.portA)) ||
        (version >= 3 && !r.Flag("STX flag", s.stx)))
        return false;
    if (s.stx && !PastiReadState(file, s.pastiState)) return false;
    if ((version >= 4 && !s.ReadVersionFour(r)) || (version >= 5 && !s.ReadVersionFive(r)) ||
        (version >= 6 && !s.ReadVersionSix(r)))
        return false;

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
    if (s.stx) PastiApplyState(s.pastiState);
    return true;
}
