/*
 * Loads ST, MSA, DIM and STX images through LoadDiskImage and checks the type, size, write
 * permission and contents that come back. The images are encoded or built byte by byte in a
 * TempFolder, or they come from fixture archives, where a backslash separates the archive's path
 * from the member's name. A blank disk serves as the reference for contents. Images that must be
 * refused mostly go through LoadFailure, whose message is then searched for the words that name
 * the cause.
 */
#include "floppy/disk_image.h"

#include "floppy/msa_codec.h"
#include "floppy/tests/temp_folder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Besides returning the message, it checks that a refused image leaves no data behind, since the
// caller's DiskImage starts out empty.
std::string LoadFailure(const std::string& path) {
    DiskImage image;
    std::string message;
    EXPECT_FALSE(LoadDiskImage(path, image, message)) << path;
    EXPECT_TRUE(image.data.empty());
    return message;
}

}  // namespace

TEST(ImageLoader, LoadsStAndMsa) {
    const Bytes blank = ReadBytes(FLOPPY_BLANK_DISK);
    TempFolder folder;
    for (const auto& [name, file, type] : {std::tuple{"blank.st", blank, kDiskImageSt},
                                           std::tuple{"blank.msa", EncodeMsa(blank.data(), 2, 80, 9), kDiskImageMsa}}) {
        DiskImage image;
        std::string message;
        ASSERT_TRUE(LoadDiskImage(folder.Write(name, file), image, message)) << message;
        EXPECT_EQ(image.type, type);
        // 2 sides of 80 tracks with 9 sectors of 512 bytes.
        EXPECT_EQ(image.size, 737280);
        EXPECT_EQ(image.sides, 2);
        EXPECT_EQ(image.tracks, 80);
        EXPECT_EQ(image.sectorsPerTrack, 9);
        EXPECT_TRUE(image.writable);
        // The buffer has a minimum size whatever the image's own, so the comparison below runs
        // over the blank disk's length and not over the whole buffer.
        ASSERT_GE(image.data.size(), static_cast<size_t>(kImageBufferBytes));
        EXPECT_TRUE(std::equal(blank.begin(), blank.end(), image.data.begin()));
    }
}

// A disk of runs codes into fewer bytes than a sector; written back so, it must load again.
TEST(ImageLoader, LoadsAnMsaImageShorterThanASector) {
    // Ten tracks of one repeated byte, 46080 in all. A track can be coded as a single run of 4
    // bytes after its 2-byte length, so with the 10-byte header the file comes to about 70 bytes.
    const Bytes sectors(10 * 9 * 512, 0xE5);
    const Bytes file = EncodeMsa(sectors.data(), 1, 10, 9);
    ASSERT_LT(file.size(), 512u);
    TempFolder folder;
    // The second name claims an ST image, but the type must still come out as MSA: the content
    // decides, not the extension.
    for (const char* name : {"runs.msa", "runs.st"}) {
        DiskImage image;
        std::string message;
        ASSERT_TRUE(LoadDiskImage(folder.Write(name, file), image, message)) << name << ": " << message;
        EXPECT_EQ(image.type, kDiskImageMsa) << name;
        EXPECT_EQ(image.tracks, 10) << name;
        EXPECT_TRUE(std::equal(sectors.begin(), sectors.end(), image.data.begin())) << name;
    }
}

TEST(ImageLoader, StripsTheDimHeaderAndZeroesWhatAShortFileLacks) {
    // A 32-byte header and only three sectors, far fewer than the header's geometry of 2 sides, 80
    // tracks and 9 sectors calls for.
    Bytes dim(32 + 3 * 512, 0x77);
    std::fill(dim.begin(), dim.begin() + 32, 0);
    dim[0] = dim[1] = 0x42;
    dim[6] = 1;
    dim[8] = 9;
    dim[12] = 79;
    TempFolder folder;
    DiskImage image;
    std::string message;
    ASSERT_TRUE(LoadDiskImage(folder.Write("a.dim", dim), image, message)) << message;
    EXPECT_EQ(image.type, kDiskImageDim);
    // The size still counts the header, 1568 bytes, although the data starts after it.
    EXPECT_EQ(image.size, static_cast<int>(dim.size()));
    EXPECT_FALSE(image.writable);
    EXPECT_EQ(image.data[0], 0x77);
    // The three sectors fill bytes 0 to 1535; byte 1536 is the first that the file lacks and must
    // read as zero.
    EXPECT_EQ(image.data[3 * 512 - 1], 0x77);
    EXPECT_EQ(image.data[3 * 512], 0);
    EXPECT_GE(image.data.size(), static_cast<size_t>(2 * 80 * 9 * 512));
    EXPECT_GE(image.data.size(), static_cast<size_t>(kImageBufferBytes));  // the drive's whole buffer
}

TEST(ImageLoader, LoadsArchiveMembersReadOnly) {
    DiskImage image;
    std::string message;
    ASSERT_TRUE(LoadDiskImage(Fixture("members.zip") + "\\BLANK.ST", image, message)) << message;
    EXPECT_FALSE(image.writable);
    const Bytes blank = ReadBytes(FLOPPY_BLANK_DISK);
    EXPECT_TRUE(std::equal(blank.begin(), blank.end(), image.data.begin()));
}

TEST(ImageLoader, LoadsAStreamedArchiveMemberSectorForSector) {
    DiskImage image;
    std::string message;
    ASSERT_TRUE(LoadDiskImage(Fixture("streamed.zip") + "\\blank.st", image, message)) << message;
    EXPECT_FALSE(image.writable);
    const Bytes blank = ReadBytes(FLOPPY_BLANK_DISK);
    ASSERT_EQ(image.size, static_cast<int>(blank.size()));
    // Compared one sector at a time, so that a failure names the first sector that differs.
    for (size_t sector = 0; sector < blank.size() / 512; ++sector)
        ASSERT_TRUE(std::equal(blank.begin() + sector * 512, blank.begin() + sector * 512 + 512,
                               image.data.begin() + sector * 512))
            << "sector " << sector;
    // A streamed member has its sizes after its data. The deflated one above loads all the same,
    // but a stored one is refused with a message that says so.
    EXPECT_FALSE(LoadDiskImage(Fixture("streamed_stored.zip") + "\\disk.st", image, message));
    EXPECT_NE(message.find("stored with its sizes after its data"), std::string::npos) << message;
}

TEST(ImageLoader, RefusesDamagedOrUntrustedImagesWithAMessage) {
    // One damaged member is deflated and one is stored, so the checksum must be checked on both
    // ways of unpacking.
    EXPECT_NE(LoadFailure(Fixture("badcrc_deflated.zip") + "\\disk.st").find("CRC-32"), std::string::npos);
    EXPECT_NE(LoadFailure(Fixture("badcrc_stored.zip") + "\\disk.st").find("CRC-32"), std::string::npos);
    EXPECT_FALSE(LoadFailure(Fixture("huge.zip") + "\\disk.st").empty());
    EXPECT_FALSE(LoadFailure(Fixture("missing.st")).empty());

    TempFolder folder;
    const struct {
        const char* name;
        int startTrack, endTrack;
        const char* says;
    } msaCases[] = {
        {"cut.msa", 0, 79, "reads past the end"},
        {"big.msa", 0, 120, "larger than 1 MB"},
        {"later.msa", 5, 6, "cannot be read: its MSA header starts at track 5; only MSA images from track 0"},
        {"later.st", 5, 6, "cannot be read: its MSA header starts at track 5;"},
        {"backwards.msa", 6, 5, "cannot be read: its MSA header starts at track 6, after its end track 5."},
    };
    // The rows differ only in name and track range. Tracks 0 to 120 on two sides of 9 sectors
    // would take 121 * 2 * 9 * 512 = 1115136 bytes, past the 1 MB limit. The range 5 to 6 is tried
    // under both extensions, because an MSA header is recognised in a file named .st too.
    for (const auto& c : msaCases) {
        Bytes msa = {
            0x0E, 0x0F, 0, 9, 0, 1, 0, static_cast<uint8_t>(c.startTrack), 0, static_cast<uint8_t>(c.endTrack)};
        msa.resize(2000, 0);
        EXPECT_NE(LoadFailure(folder.Write(c.name, msa)).find(c.says), std::string::npos) << c.name;
    }

    const std::string huge = folder.Path("huge.stx");
    folder.Write("huge.stx", {'R', 'S', 'Y', 0});
    // Growing the file in place gets it past the 16 MB limit without building 17 MB in memory;
    // only the four signature bytes are written.
    std::filesystem::resize_file(huge, 17 * 1024 * 1024);
    EXPECT_NE(LoadFailure(huge).find("larger than 16 MB"), std::string::npos);
}

TEST(ImageLoader, StxLoadsWhole) {
    // 5000 is no multiple of 512, so rounding to whole sectors or stripping a header would show in
    // the size or the contents.
    Bytes stx(5000, 1);
    stx[0] = 'R', stx[1] = 'S', stx[2] = 'Y', stx[3] = 0;
    TempFolder folder;
    DiskImage image;
    std::string message;
    ASSERT_TRUE(LoadDiskImage(folder.Write("game.stx", stx), image, message)) << message;
    EXPECT_EQ(image.type, kDiskImageStx);
    EXPECT_EQ(image.size, 5000);
    ASSERT_GE(image.data.size(), stx.size());
    EXPECT_TRUE(std::equal(stx.begin(), stx.end(), image.data.begin())) << "the library gets the file as it is";
}
