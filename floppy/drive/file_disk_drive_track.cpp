// The track under the head as the image's sectors make it, where the disk is in its turn, and what
// read address and read track deliver at their end.
#include "floppy/drive/file_disk_drive.h"

#include <algorithm>

TrackLayout CFileDiskDrive::TrackUnderHead() const {
    std::vector<TrackSector> sectors;
    const int side = SelectedSide();
    for (int sector = 1; sector <= SectorsPerTrack; ++sector) {
        const int64_t offset = SectorOffset(TrackRegister, side, sector);
        if (offset >= 0) sectors.push_back({TrackRegister, side, sector, 2, ImageData.data() + offset});
    }
    return BuildTrack(sectors);
}

int CFileDiskDrive::CyclesToIndexAfter(int delay) const {
    const int place = static_cast<int>((int64_t{RotationCycles} + delay) % kIndexCycles);
    return (kIndexCycles - place) % kIndexCycles;
}

int CFileDiskDrive::BufferNextIdField(int delay) {
    const TrackLayout track = TrackUnderHead();
    if (track.ids.empty()) return -1;
    const int place = static_cast<int>((int64_t{RotationCycles} + delay) % kIndexCycles);
    const IdFieldPlace* next = &track.ids.front();
    int turn = kIndexCycles;  // none passes before the index pulse: the first, a turn later
    for (const IdFieldPlace& id : track.ids) {
        if (TrackByteCycle(track, id.markOffset) >= place) {
            next = &id;
            turn = 0;
            break;
        }
    }
    for (int i = 0; i < kIdFieldBytes; ++i) SectorBuffer[i ^ 1] = next->field[i];
    SectorBytes = kIdFieldBytes;
    return turn + TrackByteCycle(track, next->endOffset) - place;
}

// As a multi-sector read, the DMA takes the sector count's 512-byte blocks (one with a count of 0).
void CFileDiskDrive::BufferTrack() {
    const TrackLayout track = TrackUnderHead();
    const int64_t allowed = int64_t{std::max(DmaSectorCount, 1)} * kSectorBytes;
    const int count =
        static_cast<int>(std::min({static_cast<int64_t>(track.bytes.size()), allowed, int64_t{kSectorBufferBytes}}));
    for (int i = 0; i < count; ++i) SectorBuffer[i ^ 1] = track.bytes[static_cast<size_t>(i)];
    SectorBytes = count;
}

// The DMA address moves on by the bursts that filled; what is left waits in the FIFO.
void CFileDiskDrive::CompleteTrackCommand() {
    int burstBytes = 0;
    DmaThroughFifo(burstBytes);
    DmaAddress = (DmaAddress + burstBytes) & 0xFFFFFF;
    if (CommandKind == kKindReadAddress) SectorRegister = SectorBuffer[1];  // the ID field's track number
}

// The reset ends a running read address or read track: nothing is delivered, no interrupt comes,
// the motor runs down.
void CFileDiskDrive::ControllerReset() {
    if (TimerState != kTimerCommand || (CommandKind != kKindReadAddress && CommandKind != kKindReadTrack)) return;
    StatusRegister = kStatusMotorOn;
    TimerState = kTimerMotorRunDown;
    Countdown = kMotorOffCycles;
}
