/*
 * Checks that archive member names are read in stored order from a ZIP written to the temporary
 * folder, and that unusable paths yield an empty list.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/pages/disk_browser/disk_browser_port.h"
#include "frontend/pages/tests/stored_zip.h"

namespace {

std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = ::testing::TempDir() + name;
    EXPECT_TRUE(WriteBytes(path, bytes));
    return path;
}

TEST(ArchiveMembers, AreTheMemberNamesInFileOrder) {
    // Neither sorted nor uniform in case, so any reordering or case change would show.
    const std::vector<std::string> names = {"b.msa", "A.ST", "sub/c.st", "readme.txt"};
    const std::string path = WriteTemp("pages_members.zip", StoredZip(names));
    EXPECT_EQ(ReadArchiveMemberNames(path), names);
    std::remove(path.c_str());
}

TEST(ArchiveMembers, AreNoneForAMissingFileOrOneThatIsNoArchive) {
    EXPECT_TRUE(ReadArchiveMemberNames(::testing::TempDir() + "pages_missing.zip").empty());
    // The name ends in .zip but the content is only filler bytes.
    const std::string plain = WriteTemp("pages_plain.zip", std::vector<uint8_t>(1024, 0xE5));
    EXPECT_TRUE(ReadArchiveMemberNames(plain).empty());
    std::remove(plain.c_str());
}

}  // namespace
