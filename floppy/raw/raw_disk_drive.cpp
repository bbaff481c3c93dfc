/*
 * Carries out floppy commands on a real drive, with the slow driver calls on a worker thread. A
 * Cmd method sets the busy status, copies the registers it needs into a RawRequest and posts it;
 * WorkerLoop takes it, calls the driver and queues the result; Update applies the queued results
 * to the registers and RAM and raises the interrupt. lock_ guards the posted request, the wake
 * flags and the finished queue. Once the thread runs, the track cache and RingIndex belong to the
 * worker, the registers and the motor countdown to the emulation side.
 */
#include "floppy/raw/raw_disk_drive.h"

#include "floppy/drive/dma_fifo.h"
#include "floppy/drive/drive_link.h"
#include "floppy/drive/file_disk_drive.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

// Sector data travels from the worker to Update in these slots, and a result carries only the
// slot's number. A slot is used again after kRawRingSlots further reads.
uint8_t g_RawRing[kRawRingSlots][kRawSlotBytes];

namespace {

// A sector read that ends with one of these bits set moves nothing to RAM.
constexpr int kStatusErrors = 0x1C;
constexpr int kSizeCode512 = 2;
constexpr int kDiskSectorsPerTrack = 10;
constexpr auto kRestoreTime = std::chrono::milliseconds(15);
// A driver call can hang on a broken drive: exit does not wait for it longer than this.
constexpr auto kStopTimeLimit = std::chrono::seconds(2);

}  // namespace

void CRawDiskDrive::ShowMessage(const std::string& text) { DriveLink().showMessage(text, kRawMessageCaption); }

// Asks the control device for the driver's version before opening the drive itself. Each failure
// shows its own message and returns kNoDevice with nothing left open.
IRawDriverPort::Device CRawDiskDrive::RawOpenDriver() {
    uint32_t version = 0;
    const IRawDriverPort::Device control = port_.Open(kRawControlDevice);
    if (control != IRawDriverPort::kNoDevice) {
        // Version 0 stands for both a control device that does not open and a query that fails, so
        // both end in the "not installed" message.
        if (!port_.Control(control, kRawGetVersion, nullptr, 0, &version, sizeof version)) version = 0;
        port_.Close(control);
    }
    if (version == 0) {
        ShowMessage(std::string(kRawNotInstalledText) + "\n" + kRawDriverPageText);
        return IRawDriverPort::kNoDevice;
    }
    if (version <= kRawOldestRefusedVersion) {
        ShowMessage(std::string(kRawIncompatibleText) + "\n" + kRawDriverPageText);
        return IRawDriverPort::kNoDevice;
    }
    const IRawDriverPort::Device device = port_.Open(kRawDriveDevice);
    if (device == IRawDriverPort::kNoDevice) {
        ShowMessage(kRawNoAccessText);
        return IRawDriverPort::kNoDevice;
    }
    if (!port_.Control(device, kRawReset, nullptr, 0, nullptr, 0)) {
        ShowMessage(kRawResetFailedText);
        std::printf(" %08x\n", port_.LastError());
        // Closed here because the caller sees only kNoDevice and could not close it.
        port_.Close(device);
        return IRawDriverPort::kNoDevice;
    }
    const uint8_t dataRate = 0x10;
    port_.Control(device, kRawSetDataRate, &dataRate, 1, nullptr, 0);
    return device;
}

bool CRawDiskDrive::Init() {
    Device = RawOpenDriver();
    if (Device == IRawDriverPort::kNoDevice) return false;
    RequestPending = false;
    RingIndex = 0;
    MotorFlag = false;
    MotorCountdown = -1;
    StatusRegister = 0;
    signalled_ = false;
    CachedTrack = -1;
    // Started last: the worker uses Device, RingIndex and CachedTrack without the lock, so they
    // must be set before it runs.
    thread_ = std::thread(&CRawDiskDrive::WorkerLoop, this);
    return true;
}

// Does nothing when Init failed or after an earlier Shutdown, as Device is then kNoDevice. The
// stop request takes the place of one the worker has not taken yet.
void CRawDiskDrive::Shutdown() {
    if (Device == IRawDriverPort::kNoDevice) return;
    RawRequest stop;
    stop.operation = kRawStop;
    PostRequest(stop);
    {
        std::unique_lock<std::mutex> hold(lock_);
        // Waits for a flag instead of joining at once, because join has no time limit. A detached
        // thread is no longer joinable, so the join below is then skipped.
        if (!wake_.wait_for(hold, kStopTimeLimit, [this] { return workerEnded_; })) {
            hold.unlock();
            thread_.detach();  // stuck in the driver: leave it to the end of the process
        }
    }
    if (thread_.joinable()) thread_.join();
    port_.Close(Device);
    Device = IRawDriverPort::kNoDevice;
}

// Fixed figures that do not depend on the disk in the drive; the name is ignored.
bool CRawDiskDrive::ProbeImage(const std::string&, DiskInfo& info) {
    info.sides = 2;
    info.tracks = 82;
    info.sectorsPerTrack = 10;
    info.fileSize = 1048576;
    info.imageType = kDiskImageRealFloppy;
    info.writable = false;
    return true;
}

void CRawDiskDrive::BeginCommand(int command) {
    // Bit 0 is busy and bit 2 track 0, hence $85 on track 0 and $81 elsewhere. With command bit 3
    // clear the motor is marked as running, but the spun-up bit is added only if it already was
    // before this command.
    StatusRegister = TrackRegister == 0 ? 0x85 : 0x81;
    if (!(command & 0x08)) {
        if (MotorFlag) StatusRegister |= kStatusSpunUp;
        MotorFlag = true;
    }
}

void CRawDiskDrive::PostRequest(const RawRequest& request) {
    // Stops the motor countdown while the command runs; otherwise Update could reach its end and
    // clear the busy status.
    MotorCountdown = -1;
    std::lock_guard<std::mutex> hold(lock_);
    if (RequestPending) {
        // Never taken: it completes as failed, so its command does not stay busy.
        RawRequest replaced = Request;
        replaced.status |= kStatusRecordNotFound;
        // No slot was filled for it, so there is none to name.
        replaced.ringSlot = -1;
        replaced.failed = true;
        finished_.push_back(replaced);
    }
    Request = request;
    RequestPending = true;
    signalled_ = true;
    wake_.notify_all();
}

void CRawDiskDrive::PostSimpleCommand(int operation, int command) {
    RawRequest request;
    request.operation = operation;
    request.command = command;
    PostRequest(request);
}

void CRawDiskDrive::CmdRestore(int command) {
    BeginCommand(command);
    CommandKind = kKindRestore;
    PostSimpleCommand(kRawRestore, command);
}

void CRawDiskDrive::CmdSeek(int target, int command) {
    BeginCommand(command);
    CommandKind = kKindSeek;
    RawRequest request;
    request.operation = kRawSeekOp;
    request.command = command;
    // The clamped track is what TrackRegister receives at the end: a seek to -1 finishes on track
    // 0.
    request.track = std::clamp(target, 0, kRawLastCylinder);
    PostRequest(request);
}

void CRawDiskDrive::CmdReadSector(int command) {
    BeginCommand(command);
    CommandKind = kKindReadSector;
    // The request holds copies of the registers, since the program may change them before the
    // worker gets to it.
    RawRequest request;
    request.operation = kRawReadSector;
    request.track = TrackRegister;
    request.sector = SectorRegister;
    // Command bit 4 asks for several sectors, as many as the DMA count says; without it one is
    // read. For the side, port A bit 0 is active low: 0 selects side 1.
    request.count = (command & 0x10) ? DmaSectorCount : 1;
    request.side = (*DriveLink().ymPortA & 1) ? 0 : 1;
    request.status = kStatusMotorOn;
    request.command = command;
    request.dmaAddress = DmaAddress;
    PostRequest(request);
}

void CRawDiskDrive::PostTrackCommand(int operation, int kind, int command) {
    BeginCommand(command);
    CommandKind = kind;
    RawRequest request;
    request.operation = operation;
    request.track = TrackRegister;
    request.count = DmaSectorCount;
    request.side = (*DriveLink().ymPortA & 1) ? 0 : 1;
    request.status = kStatusMotorOn;
    request.command = command;
    request.dmaAddress = DmaAddress;
    PostRequest(request);
}

void CRawDiskDrive::CmdReadAddress(int command) { PostTrackCommand(kRawReadAddress, kKindReadAddress, command); }
void CRawDiskDrive::CmdReadTrack(int command) { PostTrackCommand(kRawReadTrack, kKindReadTrack, command); }

// Nothing is written to the real disk: the writes end as on a protected one.
void CRawDiskDrive::CmdWriteSector(int command) {
    BeginCommand(command);
    CommandKind = kKindWriteSector;
    // The worker only passes this request back, so the command stays busy until an Update applies
    // the result, with the write-protect bit and the interrupt.
    PostSimpleCommand(kRawWriteSector, command);
}

void CRawDiskDrive::CmdWriteTrack(int command) {
    BeginCommand(command);
    CommandKind = kKindWriteTrack;
    PostSimpleCommand(kRawWriteTrack, command);
}

// Only the immediate interrupt interrupts: the driver gives no index pulses.
void CRawDiskDrive::CmdForceInterrupt(int command) {
    // Set at once, while the status and the interrupt line wait for the result to come back
    // through Update.
    if (command & kForceNow) IrqHeld = true;
    BeginCommand(command);
    CommandKind = kKindForcedInterrupt;
    PostSimpleCommand(kRawForcedInterrupt, command);
}

// The seventh parameter is one past the last sector. Reading a whole track from sector 1 with
// count 10 and size code 2 gives 11 there, and 10 * (128 << 2) = 5120 bytes.
bool CRawDiskDrive::RawReadSectors(int cylinder, int head, int firstSector, int count, int sizeCode, uint8_t* buffer) {
    const uint8_t parameters[9] = {0x40,
                                   static_cast<uint8_t>(head),
                                   static_cast<uint8_t>(cylinder),
                                   static_cast<uint8_t>(head),
                                   static_cast<uint8_t>(firstSector),
                                   static_cast<uint8_t>(sizeCode),
                                   static_cast<uint8_t>(firstSector + count),
                                   10,
                                   0xFF};
    const uint32_t bytes = static_cast<uint32_t>(count) * (128u << sizeCode);
    return port_.Control(Device, kRawReadData, parameters, sizeof parameters, buffer, bytes);
}

// Keeps one side of one track, keyed by side + 2 * track, so side 1 of track 5 is 11. A read that
// failed without a disk change is kept as well, with its flags, and asking for the same track
// again does not call the driver.
void CRawDiskDrive::CacheTrack(RawRequest& request) {
    const int key = request.side + 2 * request.track;
    if (key != CachedTrack) {
        std::fill(std::begin(SectorOk), std::end(SectorOk), 0);
        if (RawReadSectors(request.track, request.side, 1, kDiskSectorsPerTrack, kSizeCode512, TrackCache)) {
            std::fill(SectorOk, SectorOk + kDiskSectorsPerTrack, 1);
        } else {
            // Must come before the next Control call, since it asks for the error of the failed
            // read.
            NoteDiskChange(request);
            uint8_t result[7] = {};
            // The sector reached is where the read stopped: only those before it were read.
            if (port_.Control(Device, kRawGetResult, nullptr, 0, result, sizeof result)) {
                // If the read stopped at sector 4, sectors 1 to 3 are good. The cap keeps the fill
                // within the track's flags, and a reached sector of 0 marks none. If the result
                // query fails, none is marked either.
                const int reached = std::min<int>(result[5], kRawTrackSectors + 1);
                std::fill(SectorOk, SectorOk + std::max(reached - 1, 0), 1);
            }
        }
        // Bytes 12 34 become 34 12, and the slots are filled in that order. This belongs to the
        // fresh read only: on a cache hit it would swap them back.
        for (int i = 0; i + 1 < kRawSlotBytes; i += 2) std::swap(TrackCache[i], TrackCache[i + 1]);
        CachedTrack = request.diskChanged ? -1 : key;  // a changed disk's track is read again next time
    }
}

// Copies the request's sectors into its ring slot.
void CRawDiskDrive::ReadTrackIntoRequest(RawRequest& request) {
    request.ringSlot = RingIndex;
    // Each read takes the next slot, so a new read does not overwrite a result still waiting for
    // Update.
    RingIndex = (RingIndex + 1) % kRawRingSlots;
    request.status = kStatusMotorOn;
    CacheTrack(request);
    uint8_t* slot = g_RawRing[request.ringSlot];
    // After a full read of 10 sectors, a request for 3 from sector 9 copies 9 and 10 to places 0
    // and 1, and sector 11 sets record-not-found. ApplyResult then transfers none of them.
    for (int i = 0; i < request.count; ++i) {
        const int sector = request.sector + i;
        const bool read = sector >= 1 && sector <= kRawTrackSectors && SectorOk[sector - 1];
        if (!read || i >= kRawTrackSectors) {  // a slot holds 11 sectors
            request.status |= kStatusRecordNotFound;
            continue;
        }
        std::copy_n(TrackCache + (sector - 1) * kRawSectorBytes, kRawSectorBytes, slot + i * kRawSectorBytes);
    }
}

// Copies every sector of the track that was read into the request's ring slot.
void CRawDiskDrive::ReadWholeTrackIntoRequest(RawRequest& request) {
    request.ringSlot = RingIndex;
    RingIndex = (RingIndex + 1) % kRawRingSlots;
    request.status = kStatusMotorOn;
    CacheTrack(request);
    // Copies the whole cache, unread parts included; sectorsRead tells which sectors count. Ten
    // good sectors give $3FF.
    std::copy_n(TrackCache, kRawSlotBytes, g_RawRing[request.ringSlot]);
    request.sectorsRead = 0;
    for (int i = 0; i < kRawTrackSectors; ++i)
        if (SectorOk[i]) request.sectorsRead |= 1 << i;
}

void CRawDiskDrive::NoteDiskChange(RawRequest& request) {
    const uint32_t error = port_.LastError();
    // Only these two errors mean a changed disk; after others the request stays as it is. The
    // change travels in the result, so that Update's side signals it and not the worker.
    if (error != kRawErrorNotReady && error != kRawErrorMediaChanged) return;
    CachedTrack = -1;
    request.diskChanged = true;
}

// Holds the lock only to take a request and to queue its result. The driver calls run without it,
// so posting a command or an Update does not wait for the drive.
void CRawDiskDrive::WorkerLoop() {
    for (;;) {
        RawRequest request;
        {
            std::unique_lock<std::mutex> hold(lock_);
            // The flag covers a signal sent before the wait began and wake-ups without a cause.
            // wake_ also serves Shutdown's wait, hence notify_all.
            wake_.wait(hold, [this] { return signalled_; });
            signalled_ = false;
            if (!RequestPending) continue;
            request = Request;
            RequestPending = false;
        }
        switch (request.operation) {
            case kRawStop: {
                std::lock_guard<std::mutex> hold(lock_);
                workerEnded_ = true;
                wake_.notify_all();
                return;
            }
            case kRawRestore: std::this_thread::sleep_for(kRestoreTime); break;
            case kRawSeekOp: {
                const uint8_t cylinder = static_cast<uint8_t>(request.track);
                if (!port_.Control(Device, kRawSeek, &cylinder, 1, nullptr, 0)) NoteDiskChange(request);
                break;
            }
            case kRawReadSector: ReadTrackIntoRequest(request); break;
            case kRawReadAddress:
            case kRawReadTrack: ReadWholeTrackIntoRequest(request); break;
            case kRawWriteSector:
            case kRawWriteTrack:
            case kRawForcedInterrupt: break;
            default: continue;  // no result
        }
        std::lock_guard<std::mutex> hold(lock_);
        finished_.push_back(request);
    }
}

void CRawDiskDrive::ApplyResult(const RawRequest& finished) {
    if (finished.diskChanged) SignalDiskChange();
    // A request that was replaced leaves the track, sector and DMA registers alone, but still
    // restarts the motor countdown and goes on to the interrupt below.
    if (finished.failed) {
        StatusRegister = finished.status & 0xFF;
    } else {
        switch (finished.operation) {
            case kRawRestore:
                TrackRegister = 0;
                // $A4 is motor on, spun up and track 0, with busy now clear; $A0 below is the same
                // without the track 0 bit.
                StatusRegister = 0xA4;
                break;
            case kRawSeekOp:
                TrackRegister = finished.track;
                StatusRegister = finished.track == 0 ? 0xA4 : 0xA0;
                break;
            case kRawReadSector: {
                StatusRegister = finished.status;
                // Leaves before the DMA address and the sector register move, so a failed read
                // changes only the status.
                if (finished.status & kStatusErrors) break;
                const uint32_t bytes =
                    static_cast<uint32_t>(finished.sectorSize) * static_cast<uint32_t>(finished.count);
                // Back to the address at the time of the command, as the program may have changed
                // it since.
                DmaAddress = finished.dmaAddress;
                int burstBytes = 0;
                DriveDmaThroughFifo(*this, g_RawRing[finished.ringSlot], static_cast<int>(bytes), burstBytes);
                // Computed from the start address and kept to 24 bits: $FFFE00 plus $400 bytes
                // gives $000200.
                DmaAddress = static_cast<int>((static_cast<uint32_t>(finished.dmaAddress) + bytes) & 0xFFFFFF);
                // Reading 3 sectors from sector 1 leaves 4 here; a single read leaves the register
                // alone.
                if (finished.count > 1) SectorRegister += finished.count;
                break;
            }
            case kRawReadAddress: ApplyReadAddress(finished); break;
            case kRawReadTrack: ApplyReadTrack(finished); break;
            case kRawWriteSector:
            case kRawWriteTrack: StatusRegister = kStatusMotorOn | kStatusWriteProtect; break;
            case kRawForcedInterrupt: StatusRegister = 0xA0; break;
            default: break;
        }
    }
    MotorCountdown = kRawMotorCycles;
    // A forced interrupt without the immediate bit ends the command without pulling the line.
    if (finished.operation == kRawForcedInterrupt && !(finished.command & kForceNow)) return;
    DrivePullIrqLine();
}

void CRawDiskDrive::Update(int position) {
    std::deque<RawRequest> results;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Swapped out under the lock and applied after it, so the worker is not held up by the
        // copying to RAM.
        results.swap(finished_);
    }
    for (const RawRequest& finished : results) ApplyResult(finished);
    const int elapsed = FrameCyclesBetween(LastCycle, position);
    LastCycle = position;
    CountDiskChange(elapsed);
    // A countdown of -1 means stopped. With 100 left and 160 elapsed it reaches -60, which ends
    // it: back to -1, status cleared, motor off and the pending interrupt dropped.
    if (MotorCountdown >= 0) {
        MotorCountdown -= elapsed;
        if (MotorCountdown <= 0) {
            MotorCountdown = -1;
            StatusRegister = 0;
            MotorFlag = false;
            DriveClearIrqPending();
        }
    }
}
