#pragma once

// The PC's first floppy drive through the floppy driver: only reads reach the real disk, sector
// reads and the track commands, whose track and ID fields are made from the sectors the worker
// reads. A worker thread does the driver work, one request at a time; the emulation thread posts
// requests and applies the finished ones at its next Update, so completions follow the real
// drive, not the emulated clock. Writes and formatting end as on a write-protected disk;
// snapshots are not supported.

#include "floppy/drive/disk_drive.h"
#include "floppy/raw/raw_driver_port.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

constexpr int kRawRingSlots = 16;
constexpr int kRawTrackSectors = 11;
constexpr int kRawSectorBytes = 512;
constexpr int kRawSlotBytes = kRawTrackSectors * kRawSectorBytes;
constexpr int kRawLastCylinder = 83;
constexpr int kRawMotorCycles = 14400000;

constexpr const char* kRawMessageCaption = "Kovra FdRawCmd Driver";
constexpr const char* kRawNotInstalledText = "ERROR: fdrawcmd.sys is not installed.";
constexpr const char* kRawIncompatibleText =
    "ERROR: The installed fdrawcmd.sys is not compatible with this version of Kovra.";
constexpr const char* kRawDriverPageText = "Install its current version from the fdrawcmd.sys web page.";
constexpr const char* kRawNoAccessText = "ERROR: Unable to get low level floppy access.\n";
constexpr const char* kRawResetFailedText = "ERROR: Failed to initialize FLOPPY controller:";
constexpr uint32_t kRawOldestRefusedVersion = 0x01000108;

enum RawOperation {
    kRawRestore = 1,
    kRawSeekOp = 2,
    kRawReadSector = 3,
    kRawReadAddress = 4,
    kRawWriteSector = 5,
    kRawReadTrack = 6,
    kRawWriteTrack = 7,
    kRawForcedInterrupt = 8,
    kRawStop = 9,
};

struct RawRequest {
    int32_t operation = 0;
    int32_t track = -1;
    int32_t sector = -1;
    int32_t count = 1;
    int32_t side = -1;
    int32_t status = 0;
    int32_t command = 0;
    int32_t sectorSize = kRawSectorBytes;
    int32_t dmaAddress = 0;
    int32_t ringSlot = -1;
    // Read address and read track: bit s - 1 set for each sector s of the track that was read,
    // which the ring slot holds at (s - 1) x 512.
    int32_t sectorsRead = 0;
    bool failed = false;       // replaced by a newer post before the worker took it
    bool diskChanged = false;  // the driver failed it because the disk is out or was changed
};

class CRawDiskDrive final : public CDiskDrive {
public:
    explicit CRawDiskDrive(IRawDriverPort& port) : port_(port) {}
    ~CRawDiskDrive() { Shutdown(); }

    bool Init() override;
    void Shutdown() override;
    bool ProbeImage(const std::string& path, DiskInfo& info) override;
    bool InsertDisk(const std::string&) override { return true; }
    void EjectDisk() override {}
    void CmdRestore(int command) override;
    void CmdSeek(int target, int command) override;
    void CmdReadSector(int command) override;
    void CmdWriteSector(int command) override;
    void CmdReadAddress(int command) override;
    void CmdForceInterrupt(int command) override;
    void CmdReadTrack(int command) override;
    void CmdWriteTrack(int command) override;
    void Update(int position) override;
    bool LoadState(SnapshotStream&) override { return false; }
    bool SaveState(SnapshotStream&) override { return false; }

    int RingIndex = 0;
    bool MotorFlag = false;
    IRawDriverPort::Device Device = IRawDriverPort::kNoDevice;
    bool RequestPending = false;
    RawRequest Request;
    int MotorCountdown = -1;
    // Worker side: the track in the cache as side + 2 x track (-1 none), which sectors were read.
    int CachedTrack = -1;
    uint8_t SectorOk[kRawTrackSectors] = {};
    uint8_t TrackCache[kRawSlotBytes] = {};
    // Emulation side: the sector whose ID field the last read address gave; the next gives the
    // one after it on the track, as the disk turns.
    int LastIdSector = 0;

private:
    bool DiskAbsentOrProtected() const override { return false; }  // writes do nothing, whatever the tab
    // The motor stopped (status 0), or a type I command's or forced interrupt's status.
    bool StatusIsTypeOne() const override { return StatusRegister == 0 || IsTypeOneKind(CommandKind); }
    // After a failed driver call: when the driver said the disk is out or was changed, the cached
    // track is dropped and the request carries the change to the emulation.
    void NoteDiskChange(RawRequest& request);
    IRawDriverPort::Device RawOpenDriver();
    bool RawReadSectors(int cylinder, int head, int firstSector, int count, int sizeCode, uint8_t* buffer);
    void PostRequest(const RawRequest& request);
    void PostSimpleCommand(int operation, int command);
    // Read address, read track: the track under the head, the side selected, the DMA's count.
    void PostTrackCommand(int operation, int kind, int command);
    void BeginCommand(int command);
    void WorkerLoop();
    // Reads the request's track and side into the cache when another is there.
    void CacheTrack(RawRequest& request);
    void ReadTrackIntoRequest(RawRequest& request);
    void ReadWholeTrackIntoRequest(RawRequest& request);
    void ApplyResult(const RawRequest& finished);
    // The track the sectors read make: the next ID field, or the whole track, through the DMA
    // (raw_disk_drive_track.cpp); record not found where no sector was read.
    void ApplyReadAddress(const RawRequest& finished);
    void ApplyReadTrack(const RawRequest& finished);
    void ShowMessage(const std::string& text);

    IRawDriverPort& port_;
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool signalled_ = false;  // the auto-reset event
    bool workerEnded_ = false;
    std::deque<RawRequest> finished_;
};

// The worker's ring of sector buffers: a read request names the slot its sectors are in.
extern uint8_t g_RawRing[kRawRingSlots][kRawSlotBytes];

// Read address and read track deliver so: `count` bytes in disk order, odd or even, go through the
// DMA's FIFO from the request's DMA address, which then moves on by the bursts that filled; what
// is left waits in the FIFO for the next command's bytes. Nothing past the count is read.
void RawDeliverThroughDma(CDiskDrive& drive, const RawRequest& finished, const uint8_t* bytes, int count);
