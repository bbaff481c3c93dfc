// Archives whose member's dynamic block gives literal/length codes all longer than the decoder's
// first table level and far from complete (make_fixtures.py): each is refused as damaged, by every
// reader that reaches it, plain and streamed (flag bit 3, inflated at once to be walked past).

#include "floppy/disk_image.h"
#include "floppy/image_stream.h"
#include "floppy/tests/temp_folder.h"
#include "floppy/zip_reader.h"

#include <gtest/gtest.h>
#include <string>

namespace {

const char* const kCraftedArchives[] = {"long_codes.zip", "long_codes_streamed.zip", "all_15.zip",
                                        "all_15_streamed.zip"};

}  // namespace

TEST(CraftedDeflate, MembersReadNothingAndTheWalkEnds) {
    for (const char* archive : kCraftedArchives) {
        ZipFile* zip = ZipOpen(Fixture(archive));
        ASSERT_NE(zip, nullptr) << archive;
        EXPECT_STREQ(ZipMemberName(zip), "disk.st") << archive;
        uint8_t buffer[512];
        EXPECT_EQ(ZipRead(buffer, 1, sizeof buffer, zip), 0u) << archive;
        EXPECT_EQ(ZipLastError(zip), ZipError::kDamaged) << archive;
        EXPECT_EQ(ZipNextMember(zip), -1) << archive;
        ZipClose(zip);
    }
}

TEST(CraftedDeflate, ImagesAreRefusedAsDamaged) {
    for (const char* archive : kCraftedArchives) {
        for (const std::string& path : {Fixture(archive), Fixture(archive) + "\\disk.st"}) {
            DiskInfo info;
            EXPECT_FALSE(ProbeDiskImage(path, info)) << path;
            EXPECT_NE(DiskImageRefusal(path).find("the archive is damaged"), std::string::npos) << path;
            DiskImage image;
            std::string message;
            EXPECT_FALSE(LoadDiskImage(path, image, message)) << path;
            EXPECT_NE(message.find("the archive is damaged"), std::string::npos) << message;
        }
    }
}
