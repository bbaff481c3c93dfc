// What read address and read track deliver from the real drive: the track the sectors the worker
// read make, in the order of their numbers (the driver tells nothing of where the disk is in its
// turn), through the DMA's FIFO as a read's sectors go.
#include "floppy/raw/raw_disk_drive.h"

#include "floppy/drive/dma_fifo.h"
#include "floppy/drive/track_layout.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kSizeCode512 = 2;

// The sectors of the track that were read, in disk byte order (the ring slot holds them as ST
// memory does); `data` keeps the bytes the track points into.
std::vector<TrackSector> SectorsRead(const RawRequest& finished, std::vector<uint8_t>& data) {
    const uint8_t* slot = g_RawRing[finished.ringSlot];
    data.resize(kRawSlotBytes);
    for (int i = 0; i < kRawSlotBytes; ++i) data[static_cast<size_t>(i)] = slot[i ^ 1];
    std::vector<TrackSector> sectors;
    for (int sector = 1; sector <= kRawTrackSectors; ++sector) {
        if (!(finished.sectorsRead & (1 << (sector - 1)))) continue;
        sectors.push_back(
            {finished.track, finished.side, sector, kSizeCode512, data.data() + (sector - 1) * kRawSectorBytes});
    }
    return sectors;
}

}  // namespace

void RawDeliverThroughDma(CDiskDrive& drive, const RawRequest& finished, const uint8_t* bytes, int count) {
    std::vector<uint8_t> memoryOrder(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) memoryOrder[static_cast<size_t>(DriveMemoryOrderIndex(i, count))] = bytes[i];
    drive.DmaAddress = finished.dmaAddress;
    int burstBytes = 0;
    DriveDmaThroughFifo(drive, memoryOrder.data(), count, burstBytes);
    drive.DmaAddress = (finished.dmaAddress + burstBytes) & 0xFFFFFF;
}

void CRawDiskDrive::ApplyReadAddress(const RawRequest& finished) {
    std::vector<uint8_t> data;
    const std::vector<TrackSector> sectors = SectorsRead(finished, data);
    if (sectors.empty()) {
        StatusRegister = kStatusMotorOn | kStatusRecordNotFound;
        return;
    }
    const TrackLayout track = BuildTrack(sectors);
    size_t next = 0;
    while (next < sectors.size() && sectors[next].sector <= LastIdSector) ++next;
    if (next == sectors.size()) next = 0;  // the turn starts again
    const IdFieldPlace& id = track.ids[next];
    LastIdSector = sectors[next].sector;
    RawDeliverThroughDma(*this, finished, id.field, kIdFieldBytes);
    SectorRegister = id.field[0];
    StatusRegister = kStatusMotorOn;
}

// As a multi-sector read, the DMA takes the sector count's 512-byte blocks (one with a count of 0).
void CRawDiskDrive::ApplyReadTrack(const RawRequest& finished) {
    std::vector<uint8_t> data;
    const std::vector<TrackSector> sectors = SectorsRead(finished, data);
    if (sectors.empty()) {
        StatusRegister = kStatusMotorOn | kStatusRecordNotFound;
        return;
    }
    const TrackLayout track = BuildTrack(sectors);
    const int64_t allowed = int64_t{std::max(finished.count, 1)} * kRawSectorBytes;
    const int count = static_cast<int>(std::min(static_cast<int64_t>(track.bytes.size()), allowed));
    RawDeliverThroughDma(*this, finished, track.bytes.data(), count);
    StatusRegister = kStatusMotorOn;
}
