#pragma once

// The drive over a disk image held in memory: the WD1772 commands with their timing in 68000
// cycles (file_disk_drive_track.cpp: read address and read track over the track the image's
// sectors make), the DMA transfer into and out of ST memory, the completion and the interrupt, the
// image files (probe, insert, eject, write-back) and the "FDC!" snapshot body.

#include "floppy/drive/disk_drive.h"
#include "floppy/drive/drive_random.h"
#include "floppy/drive/track_layout.h"

#include "board/timing.h"

// Timing in 68000 cycles at 8 MHz.
// The spin-up waits for six index pulses: the first comes within a turn of the motor's start.
// TOS gives a command 1.5 s, so a spin-up never takes longer than 1.2 s.
constexpr int kSpinUpCycles = 5 * kIndexCycles;
constexpr int kSpinUpJitter = kIndexCycles;
constexpr int kSettleCycles = 120000;
constexpr int kSettleJitter = 4000;
constexpr int kSectorCycles = 160000;
constexpr int kSectorJitter = 8000;
constexpr int kErrorCycles = 6400000;  // record not found, write protect
constexpr int kMotorOffCycles = 14400000;
constexpr int kMotorOffJitter = 160000;  // after a plain forced interrupt
// The head moves over tracks 0 to kDriveLastTrack; a seek beyond them stops there.
constexpr int kDriveLastTrack = 85;

constexpr const char* kStxRefusedText = "The STX library does not accept this image.";

// A disk out of the drive as it was in it: its image with its file's identity, its path, its
// unwritten changes, the file its changes last went to when its own could not take them, and the
// sensor's pulse then. `present` is false for an empty drive.
struct HeldDisk {
    bool present = false;
    DiskImage image;
    std::string path;
    bool dirty = false;
    std::string changesFile;
    int diskChangeCycles = 0;
};

class CFileDiskDrive final : public CDiskDrive {
public:
    CFileDiskDrive() { IdleUpdateOnlyNotes = true; }
    bool Init() override { return true; }
    void Shutdown() override;
    bool ProbeImage(const std::string& path, DiskInfo& info) override;
    bool InsertDisk(const std::string& path) override;
    void EjectDisk() override;
    void CmdRestore(int command) override;
    void CmdSeek(int target, int command) override;
    void CmdReadSector(int command) override;
    void CmdWriteSector(int command) override;
    void CmdReadAddress(int command) override;
    void CmdForceInterrupt(int command) override;
    void CmdReadTrack(int command) override;
    void CmdWriteTrack(int command) override;
    void Update(int position) override;
    bool LoadState(SnapshotStream& file) override;
    bool SaveState(SnapshotStream& file) override;
    void ControllerReset() override;

    // Writes unwritten changes back to the image file, or, when that file is no longer the one
    // inserted (the user put another in its place), under a new name beside it, which the user is
    // told; false (the user told why and then `whatFollows`, the disk still marked changed) when
    // neither could be written.
    bool WriteBackChanges(const std::string& whatFollows = "");
    // Takes the disk out as EjectDisk does, its changes written back first, and hands it over as
    // it left the drive; false, the disk staying in, when its changes could not be written.
    bool TakeOutDisk(HeldDisk& disk);
    // Puts a disk taken out back as it left the drive, in place of the one in it, which is dropped
    // unwritten (the caller knows nothing wrote to it). A disk whose changes went under a new name
    // comes back as that file, which holds them, so it is never written over the user's.
    void PutBackDisk(HeldDisk&& disk);
    // The file the changes went to under a new name at the last write-back, when the image's own
    // file could not take them (the user told); empty when its own file holds them.
    const std::string& ChangesFile() const { return changesFile_; }

private:
    bool DiskAbsentOrProtected() const override { return !ImagePresent || WriteProtected(); }
    bool StatusIsTypeOne() const override { return TimerState == kTimerIdle || IsTypeOneKind(CommandKind); }
    void BeginCommand(int command);
    void BeginRead(int command, int kind);
    // The disk turns on while the motor runs; each index pulse pulls the line when a forced
    // interrupt asks for it.
    void TurnDisk(int elapsed);
    // The track the image's sectors make under the head: the track register's, the selected side's;
    // no sectors where the image has none.
    TrackLayout TrackUnderHead() const;
    // Cycles from the disk's place `delay` cycles from now to its next index pulse (0 when a pulse
    // comes just then).
    int CyclesToIndexAfter(int delay) const;
    // Puts the first ID field whose mark passes the head `delay` cycles from now or later in
    // SectorBuffer; the cycles from then to its end, or -1 when the track has none.
    int BufferNextIdField(int delay);
    // Puts the track under the head in SectorBuffer, as much as the DMA sector count lets through.
    void BufferTrack();
    // The read address or read track's bytes in SectorBuffer go through the DMA; a read address
    // puts its track number in the sector register.
    void CompleteTrackCommand();
    bool LoadImage(const std::string& path);
    // Hands an STX image to the outside library, loading it first.
    bool LoadStxImage(const DiskImage& image);
    enum class Kept { kInItsFile, kUnderANewName, kNot };
    // Writes the changes to the image's file; under a new name beside it when that file is no
    // longer the one inserted, or cannot take them and `elsewhereWhenUnwritable`. `message` says
    // what went wrong.
    Kept SaveChanges(bool elsewhereWhenUnwritable, std::string& message);
    // The image with its geometry and its file's identity, moved out of the drive's members and
    // into them.
    DiskImage TakeImage();
    void PlaceImage(DiskImage&& image);
    // Lends the image to `write`, which may note a new file identity in it, without a copy.
    template <class Write>
    auto WithHeldImage(Write write);
    bool ReadImageSector(int track, int side, int sector);
    bool WriteImageSector(int track, int side, int sector);
    // SectorBuffer's SectorBytes bytes go to ST memory through the DMA's FIFO, from the DMA
    // address on, which does not move; `burstBytes` says how many filled bursts. False when the
    // DMA takes nothing (no image, DMA off, memory to disk) or a burst lands nowhere in RAM.
    bool DmaThroughFifo(int& burstBytes);
    void AdvanceDma();
    // Offset of the sector in ImageData, or -1 when it is not on the image.
    int64_t SectorOffset(int track, int side, int sector) const;
    int SelectedSide() const;
    bool WriteProtected() const;
    void Complete();

    DriveRandom random_;
    FileIdentity imageFile_;  // the image's file as it was read or last written back
    uint32_t imageCrc_ = 0;   // the CRC-32 of its bytes then
    std::string changesFile_;
};
