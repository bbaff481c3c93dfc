// The track a disk's sectors make: the ST's format byte for byte where it fits a revolution, every
// ID field and data field found in order with CRCs that check where gaps must give way, and where
// each ID field lies in the revolution.
#include "floppy/drive/track_layout.h"

#include "floppy/tests/ccitt_crc.h"
#include "floppy/tests/track_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Ascii(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// 0x29B1 is the published check value of this CRC variant for the text "123456789", so the
// reference CcittCrc is itself checked before TrackCrc is compared with it.
TEST(TrackCrc, IsTheCcittCrcPresetToAllOnes) {
    EXPECT_EQ(CcittCrc(Ascii("123456789")), 0x29B1);
    const std::vector<uint8_t> id = {0xA1, 0xA1, 0xA1, 0xFE, 0, 0, 1, 2};
    EXPECT_EQ(TrackCrc(id.data(), id.size()), CcittCrc(id));
    const std::vector<uint8_t> text = Ascii("123456789");
    // The CRC of the first four bytes goes in as the starting value for the other five, and the
    // result must equal the CRC of all nine in one call.
    EXPECT_EQ(TrackCrc(text.data() + 4, 5, TrackCrc(text.data(), 4)), 0x29B1) << "continued";
}

// The entries of `track` point into the buffers held by `data`, so the disk must stay alive while
// its track is built.
struct Disk {
    int sectors;
    std::vector<std::vector<uint8_t>> data;
    std::vector<TrackSector> track;
};

// Sectors numbered from 1 on track 5, side 1, each of its own bytes.
Disk MakeDisk(int sectors) {
    Disk disk{sectors, {}, {}};
    for (int s = 0; s < sectors; ++s) {
        std::vector<uint8_t> bytes(512);
        // Values wrap at 256. Sector 0 starts 0, 7, 14 and sector 1 starts 13, 20, 27, so a data
        // field placed under the wrong ID shows up as a mismatch.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + static_cast<size_t>(s) * 13);
        disk.data.push_back(bytes);
    }
    for (int s = 0; s < sectors; ++s) disk.track.push_back({5, 1, s + 1, 2, disk.data[static_cast<size_t>(s)].data()});
    return disk;
}

void Append(std::vector<uint8_t>& bytes, uint8_t value, int count) { bytes.insert(bytes.end(), count, value); }

// The CRC covers the $A1 bytes and the mark as well, and is stored high byte first. That order
// makes a CRC run over the field and its own CRC come out as zero.
void AppendWithCrc(std::vector<uint8_t>& bytes, std::vector<uint8_t> field) {
    const uint16_t crc = CcittCrc(field);
    field.push_back(static_cast<uint8_t>(crc >> 8));
    field.push_back(static_cast<uint8_t>(crc));
    bytes.insert(bytes.end(), field.begin(), field.end());
}

// The ST's format as the public documentation gives it.
std::vector<uint8_t> StFormat(const Disk& disk) {
    std::vector<uint8_t> bytes;
    Append(bytes, 0x4E, 60);
    // Each sector takes 12 + 10 + 22 + 12 + 518 + 40 = 614 bytes.
    for (int s = 0; s < disk.sectors; ++s) {
        Append(bytes, 0x00, 12);
        AppendWithCrc(bytes, {0xA1, 0xA1, 0xA1, 0xFE, 5, 1, static_cast<uint8_t>(s + 1), 2});
        Append(bytes, 0x4E, 22);
        Append(bytes, 0x00, 12);
        std::vector<uint8_t> data = {0xA1, 0xA1, 0xA1, 0xFB};
        data.insert(data.end(), disk.data[static_cast<size_t>(s)].begin(), disk.data[static_cast<size_t>(s)].end());
        AppendWithCrc(bytes, data);
        Append(bytes, 0x4E, 40);
    }
    // Fills up the revolution: nine sectors end at 60 + 9 * 614 = 5586 and leave 664 bytes, ten
    // leave 50. Eleven would reach 6814 and make the count negative, so this reference serves only
    // up to ten sectors.
    Append(bytes, 0x4E, 6250 - static_cast<int>(bytes.size()));
    return bytes;
}

TEST(TrackLayout, NineAndTenSectorsAreTheStFormatByteForByte) {
    for (int sectors : {9, 10}) {
        SCOPED_TRACE(sectors);
        const Disk disk = MakeDisk(sectors);
        const TrackLayout track = BuildTrack(disk.track);
        EXPECT_EQ(track.bytes, StFormat(disk));
        EXPECT_EQ(track.bytes.size(), 6250u);
    }
}

TEST(TrackLayout, EverySectorReadsInOrderWithCrcsThatCheckAndTheIdPlacesAreTheirs) {
    for (int sectors : {9, 10, 11, 18}) {
        SCOPED_TRACE(sectors);
        const Disk disk = MakeDisk(sectors);
        const TrackLayout track = BuildTrack(disk.track);
        const std::vector<size_t> ids = MarkOffsets(track.bytes, 0xFE);
        const std::vector<size_t> data = MarkOffsets(track.bytes, 0xFB);
        ASSERT_EQ(ids.size(), static_cast<size_t>(sectors));
        ASSERT_EQ(data.size(), static_cast<size_t>(sectors));
        ASSERT_EQ(track.ids.size(), static_cast<size_t>(sectors));
        for (int s = 0; s < sectors; ++s) {
            const size_t id = ids[static_cast<size_t>(s)];
            const size_t field = data[static_cast<size_t>(s)];
            EXPECT_EQ(Slice(track.bytes, id + 4, 4), (std::vector<uint8_t>{5, 1, static_cast<uint8_t>(s + 1), 2}));
            EXPECT_EQ(CcittCrc(Slice(track.bytes, id, 10)), 0) << "the ID field's CRC checks";
            EXPECT_LT(id, field);
            // In StFormat this distance is 22 + 12 = 34 bytes.
            EXPECT_LE(field - (id + 10), 43u) << "the data mark follows its ID field closely enough to be read";
            EXPECT_EQ(Slice(track.bytes, field + 4, 512), disk.data[static_cast<size_t>(s)]);
            // 518 bytes are the three $A1 and the mark, 512 bytes of data and the two of the CRC.
            EXPECT_EQ(CcittCrc(Slice(track.bytes, field, 518)), 0) << "the data field's CRC checks";

            const IdFieldPlace& place = track.ids[static_cast<size_t>(s)];
            EXPECT_EQ(place.markOffset, static_cast<int>(id));
            EXPECT_EQ(place.endOffset, static_cast<int>(id + 10));
            EXPECT_EQ(std::vector<uint8_t>(place.field, place.field + 6), Slice(track.bytes, id + 4, 6));
        }
        // Up to eleven sectors the track keeps the standard length. Eighteen take 60 + 614 * 18 =
        // 11112 bytes.
        EXPECT_EQ(track.bytes.size(), sectors <= 11 ? 6250u : 60u + 614u * static_cast<size_t>(sectors));
        // Even the last byte of an overlong track must begin before the index pulse comes round
        // again.
        EXPECT_LT(TrackByteCycle(track, static_cast<int>(track.bytes.size()) - 1), kIndexCycles);
    }
}

TEST(TrackLayout, AByteTakes32MicrosecondsOnAStandardTrack) {
    const TrackLayout track = BuildTrack(MakeDisk(9).track);
    // One byte lasts 256 cycles, so offset 60 begins at cycle 15360, and 6250 bytes fill the
    // revolution's 1600000 cycles.
    for (int offset : {0, 1, 60, 3125, 6249}) EXPECT_EQ(TrackByteCycle(track, offset), offset * 256);
    EXPECT_EQ(TrackByteCycle(track, 6250), kIndexCycles);
}

}  // namespace
