/*
 * Builds one revolution of a formatted track as a run of bytes and notes where each ID field lies
 * in it. BuildTrack first settles the gap sizes for the whole sector list, then appends sector
 * after sector, taking each CRC over bytes already in the vector. TrackByteCycle turns an offset
 * in the result into a time within the turn, scaled by the track's actual length, so an overlong
 * track still spans one revolution.
 */
#include "floppy/drive/track_layout.h"

namespace {

constexpr uint8_t kGapByte = 0x4E;
constexpr uint8_t kSyncByte = 0x00;
constexpr uint8_t kMarkSyncByte = 0xA1;
constexpr uint8_t kIdMark = 0xFE;
constexpr uint8_t kDataMark = 0xFB;
constexpr int kSyncBytes = 12;
constexpr int kMarkSyncBytes = 3;

// The gaps of the ST's format: before the first sector, between an ID field and its data, after
// a sector's data.
struct Gaps {
    int first = 60;
    int idToData = 22;
    int afterData = 40;
};

// The code written in the ID field and the length of the data both come from here, so they agree
// even for a code out of range: 7 becomes 2, 512 bytes.
int SizeCode(const TrackSector& sector) { return sector.sizeCode >= 0 && sector.sizeCode <= 3 ? sector.sizeCode : 2; }
int DataBytes(const TrackSector& sector) { return 128 << SizeCode(sector); }

// A sector's bytes without its two gaps: sync, mark and ID field with CRC, sync, mark, data, CRC.
int SectorBytesWithoutGaps(const TrackSector& sector) {
    const int markedField = kSyncBytes + kMarkSyncBytes + 1;
    return markedField + kIdFieldBytes + markedField + DataBytes(sector) + 2;
}

Gaps GapsFor(const std::vector<TrackSector>& sectors) {
    const Gaps standard;
    int fixed = 0;
    for (const TrackSector& sector : sectors) fixed += SectorBytesWithoutGaps(sector);
    const int count = static_cast<int>(sectors.size());
    const int gapBytes = standard.first + count * (standard.idToData + standard.afterData);
    const int room = kTrackBytes - fixed;
    if (fixed + gapBytes <= kTrackBytes || room < 0) return standard;
    // Eleven 512-byte sectors take 6,072 bytes and want 742 of gaps where 178 are left, so the
    // gaps become 14, 5 and 9. Rounding down keeps the total, 6,240, within the revolution;
    // BuildTrack pads the rest.
    Gaps packed;
    packed.first = standard.first * room / gapBytes;
    packed.idToData = standard.idToData * room / gapBytes;
    packed.afterData = standard.afterData * room / gapBytes;
    return packed;
}

void Put(std::vector<uint8_t>& bytes, uint8_t value, int count) { bytes.insert(bytes.end(), count, value); }

// The sync run, the three $A1 and the mark; the CRC then covers them from the $A1 on.
size_t PutMark(std::vector<uint8_t>& bytes, uint8_t mark) {
    Put(bytes, kSyncByte, kSyncBytes);
    const size_t crcStart = bytes.size();
    Put(bytes, kMarkSyncByte, kMarkSyncBytes);
    bytes.push_back(mark);
    return crcStart;
}

void PutCrc(std::vector<uint8_t>& bytes, size_t crcStart) {
    const uint16_t crc = TrackCrc(bytes.data() + crcStart, bytes.size() - crcStart);
    bytes.push_back(static_cast<uint8_t>(crc >> 8));
    bytes.push_back(static_cast<uint8_t>(crc & 0xFF));
}

}  // namespace

uint16_t TrackCrc(const uint8_t* bytes, size_t count, uint16_t crc) {
    for (size_t i = 0; i < count; ++i) {
        crc ^= static_cast<uint16_t>(bytes[i] << 8);
        for (int bit = 0; bit < 8; ++bit) crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

TrackLayout BuildTrack(const std::vector<TrackSector>& sectors) {
    const Gaps gaps = GapsFor(sectors);
    TrackLayout track;
    std::vector<uint8_t>& bytes = track.bytes;
    bytes.reserve(kTrackBytes);
    Put(bytes, kGapByte, gaps.first);
    for (const TrackSector& sector : sectors) {
        IdFieldPlace id;
        // PutMark has not run yet, so its sync run is added in advance: after a first gap of 60
        // the mark lies at 72 and the field ends at 82.
        id.markOffset = static_cast<int>(bytes.size()) + kSyncBytes;
        const size_t idStart = PutMark(bytes, kIdMark);
        for (int value : {sector.track, sector.side, sector.sector, SizeCode(sector)})
            bytes.push_back(static_cast<uint8_t>(value));
        PutCrc(bytes, idStart);
        id.endOffset = static_cast<int>(bytes.size());
        for (int i = 0; i < kIdFieldBytes; ++i)
            id.field[i] = bytes[static_cast<size_t>(id.endOffset - kIdFieldBytes + i)];
        track.ids.push_back(id);

        Put(bytes, kGapByte, gaps.idToData);
        const size_t dataStart = PutMark(bytes, kDataMark);
        if (sector.data != nullptr) bytes.insert(bytes.end(), sector.data, sector.data + DataBytes(sector));
        else Put(bytes, 0, DataBytes(sector));
        PutCrc(bytes, dataStart);
        Put(bytes, kGapByte, gaps.afterData);
    }
    // A negative count would turn into a huge unsigned one in Put, so an overlong track must skip
    // the padding.
    if (bytes.size() < static_cast<size_t>(kTrackBytes))
        Put(bytes, kGapByte, kTrackBytes - static_cast<int>(bytes.size()));
    return track;
}

int TrackByteCycle(const TrackLayout& track, int offset) {
    const int64_t length = static_cast<int64_t>(track.bytes.size());
    // The product needs 64 bits: from offset 1,343 on it passes the 32-bit range. In 6,250 bytes
    // each takes 256 cycles, so offset 72 gives 18,432.
    return length == 0 ? 0 : static_cast<int>(int64_t{offset} * kIndexCycles / length);
}
