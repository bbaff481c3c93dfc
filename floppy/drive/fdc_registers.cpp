/*
 * Decodes CPU reads and writes of the floppy I/O page into the drive's registers and command
 * methods. A word written to the DMA mode register sets the two globals below, and they decide
 * what a later access at offset $04 reaches, so software writes the mode first. A command passes
 * through WriteCommand, which settles the interrupt state, to StartCommand, which picks the drive
 * method. The read and write handlers test for an STX image, then for a null g_Drive, before they
 * use the drive.
 */
#include "floppy/drive/fdc_registers.h"

#include "floppy/drive/disk_drive.h"
#include "floppy/drive/drive_link.h"
#include "floppy/pasti/pasti.h"

// Indexes the value table in ReadFdcAccess, so it must stay within 0 to 4.
int g_FdcRegSelect = 0;
int g_FdcNotSelected = 0;

namespace {

enum Register : uint32_t {
    kRegFdcAccess = 0x04,
    kRegDmaMode = 0x06,
    kRegDmaHigh = 0x09,
    kRegDmaMid = 0x0B,
    kRegDmaLow = 0x0D,
};

constexpr uint32_t kNothingAnswers = 0xFFFF;

// The first four match bits 1-2 of the DMA mode, and all five give the order of the table in
// ReadFdcAccess.
enum Select { kSelectStatus = 0, kSelectTrack = 1, kSelectSector = 2, kSelectData = 3, kSelectCount = 4 };

// Bit position of the DMA address byte at the odd address, or -1.
int DmaAddressShift(uint32_t offset) {
    switch (offset) {
        case kRegDmaHigh: return 16;
        case kRegDmaMid: return 8;
        case kRegDmaLow: return 0;
        default: return -1;
    }
}

// Replaces one byte and keeps the other two: address 0x012345 with shift 8 and value 0xAB becomes
// 0x01AB45.
void WriteDmaAddressByte(CDiskDrive& drive, int shift, uint32_t value) {
    drive.DmaAddress = (drive.DmaAddress & ~(0xFF << shift)) | static_cast<int>((value & 0xFF) << shift);
}

void StartCommand(CDiskDrive& drive, int command) {
    const int track = drive.TrackRegister;
    switch ((command >> 4) & 0xF) {
        case 0x0: drive.CmdRestore(command); break;
        case 0x1: drive.CmdSeek(drive.DataRegister, command); break;
        case 0x2:
        // A step repeats the last direction, which CmdSeek keeps in StepIn. Stepping out at track
        // 0 asks for track -1, which CFileDiskDrive clamps to 0.
        case 0x3: drive.CmdSeek(drive.StepIn ? track + 1 : track - 1, command); break;
        case 0x4:
        case 0x5: drive.CmdSeek(track + 1, command); break;
        case 0x6:
        case 0x7: drive.CmdSeek(track - 1, command); break;
        case 0x8:
        case 0x9: drive.CmdReadSector(command); break;
        case 0xA:
        case 0xB: drive.CmdWriteSector(command); break;
        case 0xC: drive.CmdReadAddress(command); break;
        case 0xD: drive.CmdForceInterrupt(command); break;
        case 0xE: drive.CmdReadTrack(command); break;
        default: drive.CmdWriteTrack(command); break;
    }
}

// A command write resets the interrupt request, unless an immediate interrupt holds it: only a
// plain forced interrupt lets the next status read or command reset that one.
void WriteCommand(CDiskDrive& drive, int command) {
    if (!drive.IrqHeld) DriveReleaseIrqLine();
    else if (IsPlainForcedInterrupt(command)) drive.IrqHeld = false;
    // Cleared before the command starts, because CmdForceInterrupt may set it again.
    drive.IrqOnIndex = false;
    StartCommand(drive, command);
}

// The sector count is the DMA chip's own register; the rest is the device the mode selects: the
// floppy controller, or the hard-disk bus, where nothing answers.
void WriteFdcAccess(CDiskDrive& drive, int value) {
    if (g_FdcRegSelect == kSelectCount) {
        drive.DmaSectorCount = value;
        return;
    }
    if (g_FdcNotSelected) return;
    switch (g_FdcRegSelect) {
        case kSelectStatus: WriteCommand(drive, value); break;
        case kSelectTrack: drive.TrackRegister = value & 0xFF; break;
        case kSelectSector: drive.SectorRegister = value & 0xFF; break;
        // Only the data register is left here, as the sector count returned above.
        default: drive.DataRegister = value; break;
    }
}

// A status read resets the interrupt request as a command write does.
uint32_t ReadFdcAccess(const CDiskDrive& drive) {
    if (g_FdcRegSelect != kSelectCount && g_FdcNotSelected) return kNothingAnswers;
    if (g_FdcRegSelect == kSelectStatus && !drive.IrqHeld) DriveReleaseIrqLine();
    const int values[] = {drive.StatusAsRead(), drive.TrackRegister, drive.SectorRegister, drive.DataRegister,
                          drive.DmaSectorCount};
    // The mask turns a track register of -1, which a snapshot may hold, into 0xFFFF.
    return static_cast<uint32_t>(values[g_FdcRegSelect]) & 0xFFFF;
}

void WriteDmaMode(CDiskDrive& drive, int mode) {
    drive.DmaDisabled = (mode >> 6) & 1;
    const int toDisk = (mode >> 8) & 1;
    // Compared before DmaToDisk is overwritten: a change of direction drops the bytes still
    // waiting in the FIFO.
    if (toDisk != drive.DmaToDisk) drive.DmaFifoBytes = 0;
    drive.DmaToDisk = toDisk;
    g_FdcNotSelected = (!(mode & 0x80) || (mode & 0x08)) ? 1 : 0;
    // Mode 0x84 gives 2, the sector register; 0x90 has bit 4 set and gives the sector count
    // whatever bits 1-2 hold.
    g_FdcRegSelect = (mode & 0x10) ? kSelectCount : (mode >> 1) & 3;
}

}  // namespace

bool FdcStxImageInserted() {
    return g_Drive != nullptr && g_Drive->ImagePresent && g_Drive->ImageType == kDiskImageStx;
}

uint32_t FdcReadByte(uint32_t address, const MemRegion*, int32_t) {
    if (FdcStxImageInserted()) return PastiIoRead(address, PastiClock());
    const int shift = DmaAddressShift(address & 0xFF);
    if (g_Drive == nullptr || shift < 0) return kNothingAnswers;
    return (static_cast<uint32_t>(g_Drive->DmaAddress) >> shift) & 0xFF;
}

uint32_t FdcReadWord(uint32_t address, const MemRegion* region, int32_t cycle) {
    if (FdcStxImageInserted()) return PastiIoRead(address, PastiClock());
    if (g_Drive == nullptr) return kNothingAnswers;
    const uint32_t offset = address & 0xFF;
    if (offset == kRegFdcAccess) return ReadFdcAccess(*g_Drive);
    // The address byte sits at the odd address, so the high half reads as ones: with DMA address
    // 0x012345, offset $0A gives 0xFF23.
    if (DmaAddressShift(offset + 1) >= 0) return 0xFF00 | FdcReadByte(offset + 1, region, cycle);
    return kNothingAnswers;
}

void FdcWriteByte(uint32_t address, uint32_t value, const MemRegion*, int32_t) {
    if (FdcStxImageInserted()) {
        PastiIoWrite(address, value & 0xFF, PastiClock());
        return;
    }
    const int shift = DmaAddressShift(address & 0xFF);
    if (g_Drive != nullptr && shift >= 0) WriteDmaAddressByte(*g_Drive, shift, value);
}

void FdcWriteWord(uint32_t address, uint32_t value, const MemRegion*, int32_t) {
    if (FdcStxImageInserted()) {
        PastiIoWrite(address, value, PastiClock());
        return;
    }
    if (g_Drive == nullptr) return;
    const uint32_t offset = address & 0xFF;
    const int word = static_cast<int>(value & 0xFFFF);
    if (offset == kRegFdcAccess) WriteFdcAccess(*g_Drive, word);
    else if (offset == kRegDmaMode) WriteDmaMode(*g_Drive, word);
    else if (DmaAddressShift(offset + 1) >= 0) WriteDmaAddressByte(*g_Drive, DmaAddressShift(offset + 1), value);
}

// The reset line is the controller's master reset: its interrupt request and a running track
// command go, the registers stay.
void FdcReset() {
    // No return here: with an STX image inserted, the drive's own interrupt state is reset as
    // well.
    if (FdcStxImageInserted()) PastiReset();
    if (g_Drive == nullptr) return;
    g_Drive->IrqHeld = false;
    g_Drive->IrqOnIndex = false;
    g_Drive->ControllerReset();
    DriveReleaseIrqLine();
}

void FdcHbl() {
    if (FdcStxImageInserted()) PastiHbl(PastiClock());
}

// Other images need no notice, since the file drive reads port A itself when a command needs the
// side.
void FdcPortAWrite(uint32_t, uint32_t value) {
    if (FdcStxImageInserted()) PastiPortAWrite(value, PastiClock());
}
