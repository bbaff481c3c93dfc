/*
 * Checks how a host file is judged to be a disk image, and what is said when it is refused. The
 * helpers build byte arrays holding little more than the header fields under test, a temporary
 * folder turns them into real files, and ProbeDiskImage fills a DiskInfo from each path. The
 * earlier tests compare type, geometry, fill and writability; the last one requires
 * DiskImageRefusal and LoadDiskImage to give the same reason for a refused file. File names matter
 * as well as contents, because a host file without a header is taken for an ST image by its
 * extension.
 */
#include "floppy/disk_image.h"

#include "floppy/msa_codec.h"
#include "floppy/tests/temp_folder.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// The total sector count is stored low byte first: 1440 is 0x05A0, so byte 19 gets 0xA0 and byte
// 20 gets 0x05. Sectors per track and sides get one byte each, so they must stay below 256, and
// size must be at least 27 for these writes to fit.
Bytes BootSectorImage(size_t size, int sectorsPerTrack, int sides, int totalSectors) {
    Bytes bytes(size, 0);
    bytes[24] = static_cast<uint8_t>(sectorsPerTrack);
    bytes[26] = static_cast<uint8_t>(sides);
    bytes[19] = static_cast<uint8_t>(totalSectors);
    bytes[20] = static_cast<uint8_t>(totalSectors >> 8);
    return bytes;
}

// Five 16-bit fields are stored high byte first, the opposite of the boot sector above. The side
// count is stored less one, so two sides become 1. Only the first 10 bytes are set; the rest stays
// zero, which is enough for a probe but holds no track data.
Bytes MsaHeader(size_t size, int sectorsPerTrack, int sides, int startTrack, int endTrack) {
    Bytes bytes(size, 0);
    const int fields[] = {0x0E0F, sectorsPerTrack, sides - 1, startTrack, endTrack};
    for (int i = 0; i < 5; ++i) {
        bytes[2 * i] = static_cast<uint8_t>(fields[i] >> 8);
        bytes[2 * i + 1] = static_cast<uint8_t>(fields[i]);
    }
    return bytes;
}

// A well-formed MSA image of two sides and 9 sectors whose header says it holds tracks first to last.
Bytes MsaOfTracks(int first, int last, uint8_t fill) {
    // A backwards range such as 6 to 5 would give no tracks, so one track is encoded to keep the
    // body valid while the header alone is contradictory.
    const int tracks = last >= first ? last - first + 1 : 1;
    Bytes sectors(static_cast<size_t>(tracks) * 2 * 9 * 512);
    // A fill of 0 does not mean zero bytes: it selects a changing pattern (0, 0, 1, 2, 3, 4, 5, 6,
    // 7, 7, ...) with hardly any repeats. Another value fills every sector with that byte, giving
    // one long run.
    for (size_t i = 0; i < sectors.size(); ++i) sectors[i] = fill == 0 ? static_cast<uint8_t>(i * 7 >> 3) : fill;
    Bytes file = EncodeMsa(sectors.data(), 2, tracks, 9);
    // EncodeMsa is told only how many tracks there are, so the start and end tracks are patched
    // into bytes 6 to 9 afterwards, high byte first.
    file[6] = static_cast<uint8_t>(first >> 8), file[7] = static_cast<uint8_t>(first);
    file[8] = static_cast<uint8_t>(last >> 8), file[9] = static_cast<uint8_t>(last);
    return file;
}

// Byte 12 holds the number of the last track, not a count, so 79 stands for 80 tracks. Sides are
// again stored less one.
Bytes DimHeader(size_t size, int sides, int sectorsPerTrack, int lastTrack) {
    Bytes bytes(size, 0);
    bytes[0] = bytes[1] = 0x42;
    bytes[6] = static_cast<uint8_t>(sides - 1);
    bytes[8] = static_cast<uint8_t>(sectorsPerTrack);
    bytes[12] = static_cast<uint8_t>(lastTrack);
    return bytes;
}

}  // namespace

TEST(ImageProbe, RecognisesEachFormatByItsRules) {
    // Without a usable boot sector the geometry follows from the size: 737280 bytes are 1440
    // sectors, which is 2 x 72 x 10. A boot sector counts only if its total agrees with the size;
    // with 20 sectors added the file has 1460, so the expected result is 2 x 73 x 10 and not the 9
    // sectors it claims. The largest ST size, 934912, is 1826 sectors or 2 x 83 x 11, and the case
    // above it is one sector longer.
    const struct {
        const char* what;
        const char* name;
        Bytes file;
        bool recognised;
        int type, sides, tracks, sectors;
    } cases[] = {
        {"720 KB without boot sector: 10 sectors", "image.st", Bytes(737280, 0), true, kDiskImageSt, 2, 72, 10},
        {"360 KB", "image.ST", Bytes(368640, 0), true, kDiskImageSt, 1, 72, 10},
        {"880 KB: 11 sectors", "image.St", Bytes(901120, 0), true, kDiskImageSt, 2, 80, 11},
        {"boot sector 9 x 2 x 1440", "image.st", BootSectorImage(737280, 9, 2, 1440), true, kDiskImageSt, 2, 80, 9},
        {"boot sector not matching the size", "image.st", BootSectorImage(737280 + 512 * 20, 9, 2, 1440), true,
         kDiskImageSt, 2, 73, 10},
        {"size not a sector multiple", "image.st", Bytes(737281, 0), false, 0, 0, 0, 0},
        {"too large for ST", "image.st", Bytes(934912 + 512, 0), false, 0, 0, 0, 0},
        // A raw image has no header: only a ".st" name makes a host file one.
        {"raw size, another name", "thesis.dat", Bytes(9216, 0), false, 0, 0, 0, 0},
        {"raw size, no extension", "image", Bytes(737280, 0), false, 0, 0, 0, 0},
        {"raw size, named .st only inside", "image.st.bak", Bytes(737280, 0), false, 0, 0, 0, 0},
        {"boot sector, another name", "image.img", BootSectorImage(737280, 9, 2, 1440), false, 0, 0, 0, 0},
        {"MSA", "image", MsaHeader(4000, 9, 2, 0, 79), true, kDiskImageMsa, 2, 80, 9},
        {"MSA with start track 1", "image.msa", MsaHeader(512, 9, 2, 1, 79), false, 0, 0, 0, 0},
        {"DIM", "image.dat", DimHeader(600, 2, 9, 79), true, kDiskImageDim, 2, 80, 9},
        {"DIM with last track 85", "image.dim", DimHeader(512, 2, 9, 85), false, 0, 0, 0, 0},
        {"DIM with 12 sectors", "image.dim", DimHeader(512, 2, 12, 79), false, 0, 0, 0, 0},
        {"STX shorter than 512 bytes", "image.stx", Bytes{'R', 'S', 'Y', 0, 3, 0}, false, 0, 0, 0, 0},
        {"short file", "image.st", Bytes(511, 0), false, 0, 0, 0, 0},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        DiskInfo info;
        EXPECT_EQ(ProbeDiskImage(folder.Write(c.name, c.file), info), c.recognised) << c.what;
        // The size is expected even for a refused file, so callers can report it. The geometry
        // fields are compared only after a successful probe.
        EXPECT_EQ(info.fileSize, static_cast<int>(c.file.size())) << c.what;
        if (!c.recognised) continue;
        EXPECT_EQ(info.imageType, c.type) << c.what;
        EXPECT_EQ(info.sides, c.sides) << c.what;
        EXPECT_EQ(info.tracks, c.tracks) << c.what;
        EXPECT_EQ(info.sectorsPerTrack, c.sectors) << c.what;
    }
}

TEST(ImageProbe, StxIsRecognisedAtFullFill) {
    TempFolder folder;
    Bytes stx(2000, 0);
    stx[0] = 'R', stx[1] = 'S', stx[2] = 'Y';
    DiskInfo info;
    ASSERT_TRUE(ProbeDiskImage(folder.Write("game.stx", stx), info));
    EXPECT_EQ(info.imageType, kDiskImageStx);
    // The probe gives no geometry for STX. One sum checks all three fields, as counts that are not
    // negative add up to 0 only when each is 0.
    EXPECT_EQ(info.sides + info.tracks + info.sectorsPerTrack, 0);
    EXPECT_FLOAT_EQ(info.fillPercent, 100.0f);
    EXPECT_EQ(info.writable, 0);
}

TEST(ImageProbe, FillAndWritable) {
    TempFolder folder;
    DiskInfo info;
    ASSERT_TRUE(ProbeDiskImage(folder.Write("a.msa", MsaHeader(300000, 9, 2, 0, 79)), info));
    // Fill is the file size against the unpacked disk: 80 x 2 x 9 x 512 is 737280 bytes, and
    // 300000 of those are 40.69 percent.
    EXPECT_NEAR(info.fillPercent, 40.69, 0.01);
    EXPECT_EQ(info.writable, 1);
    ASSERT_TRUE(ProbeDiskImage(folder.Write("a.st", Bytes(737280, 0)), info));
    EXPECT_FLOAT_EQ(info.fillPercent, 100.0f);
    EXPECT_EQ(info.writable, 1);
    // The same info still holds writable 1 from the ST probe, so this also shows that the probe
    // overwrites the field.
    ASSERT_TRUE(ProbeDiskImage(folder.Write("a.dim", DimHeader(600, 2, 9, 79)), info));
    EXPECT_EQ(info.writable, 0);
}

TEST(ImageProbe, ArchiveMembersAreNeverWritable) {
    DiskInfo info;
    // The expected size is that of the unpacked member, not of the archive around it.
    ASSERT_TRUE(ProbeDiskImage(Fixture("members.zip") + "\\blank.st", info));
    EXPECT_EQ(info.imageType, kDiskImageSt);
    EXPECT_EQ(info.fileSize, 737280);
    EXPECT_EQ(info.writable, 0);
}

TEST(ImageProbe, HugeMsaGeometryDoesNotOverflow) {
    TempFolder folder;
    DiskInfo info;
    // The header describes 65536 tracks of 2 x 65535 sectors, about 4.4 million million bytes, far
    // beyond 32 bits. The true fill is near 0.00000001 percent, so a wrapped product would be
    // likely to leave the narrow range checked below.
    ASSERT_TRUE(ProbeDiskImage(folder.Write("a.msa", MsaHeader(512, 0xFFFF, 2, 0, 0xFFFF)), info));
    EXPECT_GT(info.fillPercent, 0.0f);
    EXPECT_LT(info.fillPercent, 0.01f);
}

// A refusal gives its true reason, the same from the probe and from the loader.
TEST(ImageProbe, RefusalsSayWhyTheFileIsNoImage) {
    TempFolder folder;
    const std::string huge = folder.Write("huge.st", Bytes(2 * 1024 * 1024, 0));
    const std::string odd = folder.Write("odd.st", Bytes(1000, 0));
    const std::string empty = folder.Write("empty.st", {});
    const std::string tiny = folder.Write("tiny.st", Bytes(100, 0));
    const std::string oneByte = folder.Write("one.st", Bytes(1, 0));
    // Seven whole sectors pass the multiple-of-512 check but cannot be divided by 9, 10 or 11, so
    // the geometry reason is the one expected.
    const std::string uneven = folder.Write("uneven.st", Bytes(7 * 512, 0));
    // 9216 bytes are 18 whole sectors, so size is no obstacle here and the refusal has to come
    // from the name.
    const std::string thesis = folder.Write("thesis.dat", Bytes(9216, 'T'));
    const std::string readme = Fixture("readme_first.zip");
    // Headers the probe does not take say so, whatever the file's size or name.
    const std::string later = folder.Write("later.msa", MsaOfTracks(5, 6, 0));
    // The constant fill gives run packing the most to work on. The header reason must still win
    // over one about size, and in the next file over the .st name.
    const std::string runs = folder.Write("runs.msa", MsaOfTracks(5, 6, 0x33));
    const std::string runsSt = folder.Write("runs.st", MsaOfTracks(5, 6, 0x33));
    // A start track after the end track has its own reason, which takes precedence over the one
    // for not starting at track 0.
    const std::string backwards = folder.Write("backwards.msa", MsaOfTracks(6, 5, 0));
    const std::string wide = folder.Write("wide.dim", DimHeader(600, 2, 12, 79));
    const std::string fromFive =
        " cannot be read: its MSA header starts at track 5; only MSA images from track 0 are read.";
    const struct {
        std::string path, reason;
    } cases[] = {
        {huge, huge + " is no ST image: its 2097152 bytes are more than the largest ST image holds (934912 bytes), "
                      "and it has no MSA, DIM or STX header."},
        {odd, odd + " is no ST image: its 1000 bytes are no whole number of 512-byte sectors, and it has no MSA, DIM "
                    "or STX header."},
        {empty, empty + " is empty."},
        {tiny, tiny + " is not a disk image: its 100 bytes are fewer than the 512 every disk image has."},
        {oneByte, oneByte + " is not a disk image: its 1 byte is fewer than the 512 every disk image has."},
        {uneven, uneven + " is no ST image: its 3584 bytes fit no ST geometry (9, 10 or 11 sectors a track), and "
                          "it has no MSA, DIM or STX header."},
        {thesis, thesis + " is not a disk image: it has no MSA, DIM or STX header, and only a file named .st or an "
                          "archive member is taken for an ST image."},
        {readme, readme + " (its first member readme.txt) is not a disk image: its 48 bytes are fewer than the 512 "
                          "every disk image has."},
        {readme + "\\readme.txt", readme + "\\readme.txt is not a disk image: its 48 bytes are fewer than the 512 "
                                           "every disk image has."},
        {later, later + fromFive},
        {runs, runs + fromFive},
        {runsSt, runsSt + fromFive},
        {backwards, backwards + " cannot be read: its MSA header starts at track 6, after its end track 5."},
        {wide, wide + " cannot be read: its DIM header gives a disk no DIM image holds (1 or 2 sides, at most 11 "
                      "sectors a track and 85 tracks)."},
    };
    for (const auto& c : cases) {
        // The refusal text begins with the path itself, so the loader's message is the same text
        // behind "The file ".
        EXPECT_EQ(DiskImageRefusal(c.path), c.reason);
        DiskImage image;
        std::string message;
        EXPECT_FALSE(LoadDiskImage(c.path, image, message));
        EXPECT_EQ(message, "The file " + c.reason);
    }
}
