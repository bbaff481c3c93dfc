#pragma once

// A track as the WD1772 reads it in one revolution, made from its sectors in the ST's own format:
// 60 x $4E; each sector 12 x $00, 3 x $A1, $FE, track, side, sector, size code, CRC, 22 x $4E,
// 12 x $00, 3 x $A1, $FB, its data, CRC, 40 x $4E; $4E to the end of the revolution (6,250 bytes,
// one each 32 us at 250 kbit/s, 300 rpm). Ten 512-byte sectors fit with these gaps. Eleven do not:
// the gaps shrink by one factor until they fit, as a formatter packs such a track. Where even
// gapless sectors overflow a revolution (12 and more), the gaps stay as they are and the track
// holds more bytes, each passing the head that much faster, so a revolution still takes 200 ms.

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kTrackBytes = 6250;      // a revolution's bytes at 250 kbit/s and 300 rpm
constexpr int kIndexCycles = 1600000;  // a turn of the disk, index pulse to index pulse: 200 ms at 8 MHz
constexpr int kIdFieldBytes = 6;       // track, side, sector, size code, CRC high, CRC low

struct TrackSector {
    int track = 0;
    int side = 0;
    int sector = 0;
    int sizeCode = 2;               // the data is 128 << sizeCode bytes (0-3; others count as 2)
    const uint8_t* data = nullptr;  // that many bytes in disk order; null: zeros
};

// Where a sector's ID field lies: the offset of the first $A1 of its address mark, the offset just
// past its CRC (where the controller has read it), and its six bytes.
struct IdFieldPlace {
    int markOffset = 0;
    int endOffset = 0;
    uint8_t field[kIdFieldBytes] = {};
};

struct TrackLayout {
    std::vector<uint8_t> bytes;     // one revolution, from the index pulse on
    std::vector<IdFieldPlace> ids;  // in the order they pass the head
};

// CRC-CCITT (polynomial $1021, MSB first) of `count` bytes, continuing from `crc`; the controller
// presets $FFFF and covers the $A1 sync bytes, the mark and the field.
uint16_t TrackCrc(const uint8_t* bytes, size_t count, uint16_t crc = 0xFFFF);

// The track the sectors make, in the order given.
TrackLayout BuildTrack(const std::vector<TrackSector>& sectors);

// The cycle of a revolution, counted from the index pulse, at which the byte at `offset` of the
// track has passed the head's start.
int TrackByteCycle(const TrackLayout& track, int offset);
