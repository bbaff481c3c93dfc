/*
 * Checks the MSA disk format in both directions: EncodeMsa turns flat sectors into a header and
 * tracks with a length each, and DecodeMsa expands them into a DiskImage. Whole disks make the
 * round trip, small tracks are compared byte for byte, and files that do not fit must be refused
 * with a fitting message.
 */
#include "floppy/msa_codec.h"

#include "floppy/tests/temp_folder.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kTrack9 = 9 * 512;

// A refusal is only recorded, as gtest's ASSERT cannot be used in a function that returns a value;
// the caller goes on with the image as it stands.
DiskImage Decode(const Bytes& file, std::string* message = nullptr) {
    DiskImage image;
    std::string text;
    EXPECT_TRUE(DecodeMsa(file.data(), file.size(), image, text)) << text;
    if (message != nullptr) *message = text;
    return image;
}

std::string DecodeFailure(const Bytes& file) {
    DiskImage image;
    std::string message;
    EXPECT_FALSE(DecodeMsa(file.data(), file.size(), image, message));
    return message;
}

}  // namespace

TEST(MsaCodec, BlankDiskRoundTrips) {
    const Bytes blank = ReadBytes(FLOPPY_BLANK_DISK);
    ASSERT_EQ(blank.size(), 737280u);
    const Bytes file = EncodeMsa(blank.data(), 2, 80, 9);
    // The header is five big-endian words: the mark 0x0E0F, sectors per track, sides less one,
    // first track and last track, here 79.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 10), (Bytes{0x0E, 0x0F, 0, 9, 0, 1, 0, 0, 0, 79}));
    EXPECT_LT(file.size(), blank.size() / 10);
    const DiskImage image = Decode(file);
    EXPECT_EQ(image.size, 737280);
    EXPECT_EQ(image.sides, 2);
    EXPECT_EQ(image.tracks, 80);
    EXPECT_EQ(image.sectorsPerTrack, 9);
    ASSERT_GE(image.data.size(), static_cast<size_t>(kImageBufferBytes));
    EXPECT_TRUE(std::equal(blank.begin(), blank.end(), image.data.begin()));
    EXPECT_EQ(EncodeMsa(image.data.data(), 2, 80, 9), file);
}

TEST(MsaCodec, PellowImageRoundTrips) {
    const Bytes pellow = ReadBytes(Fixture("pellow_disk.msa"));
    ASSERT_FALSE(pellow.empty());
    const DiskImage image = Decode(pellow);
    EXPECT_EQ(image.sides, 2);
    EXPECT_EQ(image.tracks, 81);
    EXPECT_EQ(image.sectorsPerTrack, 10);
    const std::string text = "A disk made by Pellow.\r\n";
    EXPECT_NE(std::search(image.data.begin(), image.data.begin() + image.size, text.begin(), text.end()),
              image.data.begin() + image.size);
    const DiskImage again = Decode(EncodeMsa(image.data.data(), 2, 81, 10));
    // The whole buffers are compared, so the part past the image has to come out equal too.
    EXPECT_EQ(again.data, image.data);
}

TEST(MsaCodec, CodesTracksAsTheFormatSays) {
    Bytes sectors(kTrack9, 0xE5);
    Bytes file = EncodeMsa(sectors.data(), 1, 1, 9);
    // 4608 equal bytes become one run: data length 4, then 0xE5, the value and the count 0x1200.
    EXPECT_EQ(Bytes(file.begin() + 10, file.end()), (Bytes{0, 4, 0xE5, 0xE5, 0x12, 0x00}));

    for (size_t i = 0; i < kTrack9; ++i) sectors[i] = static_cast<uint8_t>(i * 7 + i / 256);
    file = EncodeMsa(sectors.data(), 1, 1, 9);
    // No two neighbours are equal and each 0xE5 would take four bytes, so coding only makes the
    // track longer. It is stored raw, marked by a data length equal to the track's 0x1200.
    ASSERT_EQ(file.size(), 10 + 2 + kTrack9);
    EXPECT_EQ(file[10], 0x12);
    EXPECT_EQ(file[11], 0x00);

    // Four equal bytes stay literal, five become a run; a lone $E5 is a run of one.
    Bytes track(kTrack9, 0);
    const Bytes head = {1, 1, 1, 1, 2, 2, 2, 2, 2, 0xE5, 3};
    std::copy(head.begin(), head.end(), track.begin());
    file = EncodeMsa(track.data(), 1, 1, 9);
    // The 4597 zeros after the 11 leading bytes close the track as a run with count 0x11F5.
    const Bytes expected = {1, 1, 1, 1, 0xE5, 2, 0, 5, 0xE5, 0xE5, 0, 1, 3, 0xE5, 0, 0x11, 0xF5};
    EXPECT_EQ(Bytes(file.begin() + 12, file.end()), expected);
    EXPECT_EQ(Decode(file).data[10], 3);
}

TEST(MsaCodec, RunsPastTheTrackAreCut) {
    // Track 0 is one run longer than the track; track 1 still starts at its own boundary.
    const Bytes file = {0x0E, 0x0F, 0, 1, 0, 0, 0, 0, 0, 1, 0, 4, 0xE5, 0xAA, 0x30, 0x00, 0, 4, 0xE5, 0xBB, 0x02, 0x00};
    const DiskImage image = Decode(file);
    EXPECT_EQ(image.data[511], 0xAA);
    EXPECT_EQ(image.data[512], 0xBB);
    EXPECT_EQ(image.data[1024], 0);
}

TEST(MsaCodec, RefusesHeadersAndTracksThatDoNotFit) {
    // 121 tracks of 2 sides and 9 sectors are 1115136 bytes, over 1048576. The last three headers
    // state three sides, state no sectors, and break off after four bytes.
    EXPECT_NE(DecodeFailure({0x0E, 0x0F, 0, 9, 0, 1, 0, 0, 0, 120}).find("larger than 1 MB"), std::string::npos);
    EXPECT_NE(DecodeFailure({0x0E, 0x0F, 0, 26, 0, 0, 0, 0, 0, 0}).find("more than 25 sectors"), std::string::npos);
    EXPECT_FALSE(DecodeFailure({0x0E, 0x0F, 0, 9, 0, 2, 0, 0, 0, 0}).empty());
    EXPECT_FALSE(DecodeFailure({0x0E, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0}).empty());
    EXPECT_FALSE(DecodeFailure({0x0E, 0x0F, 0, 9}).empty());

    const Bytes blank = ReadBytes(FLOPPY_BLANK_DISK);
    const Bytes file = EncodeMsa(blank.data(), 2, 80, 9);
    // From 10 on the header is whole, so each cut falls in the track data.
    for (size_t length = 10; length < file.size(); length += 7)
        EXPECT_NE(DecodeFailure(Bytes(file.begin(), file.begin() + length)).find("reads past the end"),
                  std::string::npos)
            << length;
    // A raw track whose data is cut.
    Bytes raw = {0x0E, 0x0F, 0, 1, 0, 0, 0, 0, 0, 0, 0x02, 0x00};
    raw.resize(12 + 511, 0x11);
    EXPECT_NE(DecodeFailure(raw).find("track 0 side 0"), std::string::npos);
}
