/*
 * Checks the disk image in memory for one shape: 2 sides, 10 sectors and 81 tracks, which is 1,620
 * sectors or 829,440 bytes. Tests start from FormattedDisk, may change the data or the cluster
 * table, and compare the result with fixed offsets and values. The sector order test goes through
 * EncodeMsa and DecodeMsa, and the packing test uses a bare table without an image.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/pellow/src/fat12.h"
#include "tools/pellow/src/floppy_image.h"
#include "tools/pellow/tests/msa_decoder.h"
#include "tools/pellow/src/msa_writer.h"

namespace {

FloppyImage FormattedDisk() {
    FloppyImage image;
    EXPECT_TRUE(image.Format(2, 10, 81));
    return image;
}

TEST(FloppyImage, BootSectorHoldsTheFormatFields) {
    const FloppyImage image = FormattedDisk();
    // Bytes that no field covers must keep the 0xE5 fill, so the expected sector starts full of
    // it.
    std::vector<std::uint8_t> expected(512, 0xE5);
    const std::vector<std::uint8_t> fields = {
        0xE9, 0x00,                                                  // jump
        0xE5, 0xE5, 0xE5, 0xE5, 0xE5, 0xE5, 0xE5, 0xE5, 0xE5,        // not written
        0x00, 0x02, 0x02, 0x01, 0x00, 0x02, 0x70, 0x00, 0x54, 0x06,  // 512, 2, 1, 2, 112, 1620
        0xF7, 0x05, 0x00, 0x0A, 0x00, 0x02, 0x00, 0x00, 0x00,        // media, 5, 10, 2, 0
    };
    std::copy(fields.begin(), fields.end(), expected.begin());
    // The fields are 30 bytes long and end at 0x1E, just where this stretch begins.
    std::fill(expected.begin() + 0x1E, expected.begin() + 0x3C, 0x4E);
    EXPECT_EQ(std::vector<std::uint8_t>(image.data.begin(), image.data.begin() + 512), expected);
}

// The serial number that tells TOS one disk from another follows the content after the boot
// sector: the same content gives the same number, a change anywhere another; the rest of the
// boot sector stays as formatted.
TEST(FloppyImage, FinishGivesTheBootSectorTheSerialNumberOfTheContent) {
    using Bytes = std::vector<std::uint8_t>;
    auto finishedBoot = [](std::size_t changedByte) {
        FloppyImage image = FormattedDisk();
        // Offset 0 means that nothing is changed.
        if (changedByte != 0) image.data[changedByte] = 0x00;
        image.Finish();
        return Bytes(image.data.begin(), image.data.begin() + 512);
    };
    auto serial = [](const Bytes& boot) { return Bytes(boot.begin() + 8, boot.begin() + 11); };
    const Bytes blank = finishedBoot(0);
    EXPECT_EQ(finishedBoot(0), blank);
    const FloppyImage fresh = FormattedDisk();
    const Bytes formatted(fresh.data.begin(), fresh.data.begin() + 512);
    for (std::size_t i = 0; i < 512; ++i) {
        if (i < 8 || i > 10) {
            EXPECT_EQ(blank[i], formatted[i]) << "byte " << i;
        }
    }
    EXPECT_NE(serial(blank), Bytes(3, 0xE5));
    // 0x1600 is the first byte behind the boot sector and both FATs, (1 + 2 * 5) * 512; 0x2400 is
    // the first data byte and 829439 the last byte of the image.
    for (std::size_t changed : {std::size_t{0x1600}, std::size_t{0x2400}, std::size_t{829439}})
        EXPECT_NE(serial(finishedBoot(changed)), serial(blank)) << "byte " << changed << " changed";
}

TEST(FloppyImage, FreshDiskIsFillBytesWithNothingAllocated) {
    FloppyImage image = FormattedDisk();
    EXPECT_EQ(image.imageSize, 829440);
    ASSERT_EQ(image.data.size(), 829440u);
    EXPECT_TRUE(std::all_of(image.data.begin() + 512, image.data.end(), [](std::uint8_t b) { return b == 0xE5; }));
    EXPECT_EQ(image.nextCluster, 2);
    // One boot sector, 10 FAT sectors and 7 directory sectors (112 entries of 32 bytes) leave 1620
    // - 18 = 1602 sectors, or 801 clusters of two. Clusters are numbered from 2, so the table has
    // 803 slots.
    EXPECT_EQ(image.freeClusters, 801);
    EXPECT_EQ(image.clusterCount, 801);
    EXPECT_EQ(image.clusterTable, std::vector<std::int32_t>(803, 0));
}

TEST(FloppyImage, ClustersSpanTheDataArea) {
    FloppyImage image = FormattedDisk();
    EXPECT_EQ(image.ClusterAddress(2) - image.data.data(), 9216);
    // Cluster 802 starts at 9216 + 800 * 1024 = 828416, so it must end exactly where the image
    // does.
    EXPECT_EQ(image.ClusterAddress(802) + 1024 - image.data.data(), 829440);
}

TEST(FloppyImage, ReleaseEmptiesTheDisk) {
    FloppyImage image = FormattedDisk();
    image.Release();
    EXPECT_TRUE(image.data.empty());
    EXPECT_TRUE(image.clusterTable.empty());
}

// Logical sectors go to the MSA records in track, side, sector order.
TEST(FloppyImage, LogicalSectorsLieOnTheirTrackSideAndSector) {
    struct Case {
        int logical, track, side, sector;
    };
    for (const Case c : {Case{25, 1, 0, 6}, Case{31, 1, 1, 2}, Case{1619, 80, 1, 10}}) {
        FloppyImage image = FormattedDisk();
        std::fill_n(image.data.begin() + c.logical * 512, 512, 0x42);
        const std::vector<std::uint8_t> msa = EncodeMsa(image);
        const std::optional<DecodedMsa> decoded = DecodeMsa(msa);
        ASSERT_TRUE(decoded);
        // Sectors count from 1, tracks and sides from 0: track 1, side 1, sector 2 gives (3 * 10 +
        // 2 - 1) * 512, the start of logical sector 31.
        const std::size_t at = static_cast<std::size_t>(((c.track * 2 + c.side) * 10 + c.sector - 1) * 512);
        EXPECT_EQ(decoded->disk[at], 0x42) << "sector " << c.logical;
        EXPECT_EQ(decoded->disk[at + 511], 0x42) << "sector " << c.logical;
    }
}

TEST(Fat12, PacksTwelveBitEntriesInPairs) {
    std::vector<std::int32_t> table(8, 0);
    table[2] = 3;
    table[3] = -1;
    table[4] = 0xABC;
    table[5] = -1;
    table[7] = 0x123;  // odd last entry pairs with nothing
    std::vector<std::uint8_t> fat(16, 0);
    // Entries 0 and 1 come out as 0xFF7 and 0xFFF although the table holds 0 there. The pair 0xABC
    // and -1 (0xFFF) becomes BC FA FF: the middle byte holds the second entry's low four bits
    // above the first entry's high four.
    PackFat12(table, 0xF7, fat.data());
    const std::vector<std::uint8_t> expected = {0xF7, 0xFF, 0xFF, 0x03, 0xF0, 0xFF, 0xBC, 0xFA,
                                                0xFF, 0x00, 0x30, 0x12, 0,    0,    0,    0};
    EXPECT_EQ(fat, expected);
}

TEST(Fat12, WriteFatFillsBothCopiesOverTheirWholeSize) {
    FloppyImage image = FormattedDisk();
    image.clusterTable[802] = -1;
    image.WriteFat();
    const auto first = image.data.begin() + 0x200;
    const auto second = image.data.begin() + 0xC00;
    EXPECT_TRUE(std::equal(first, first + 2560, second));
    EXPECT_EQ(first[0], 0xF7);
    EXPECT_EQ(first[1202], 0x00);
    EXPECT_EQ(first[1203], 0xFF);  // entry 802 opens the last pair, which has no partner
    EXPECT_EQ(first[1204], 0x0F);
    // The area held 0xE5 before, so zeros here show that the unused tail is cleared as well.
    EXPECT_TRUE(std::all_of(first + 1205, first + 2560, [](std::uint8_t b) { return b == 0; }));
}

}  // namespace
