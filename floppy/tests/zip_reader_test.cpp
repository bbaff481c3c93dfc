/*
 * Drives the zip reader through its public calls, on fixture archives and on archives the tests
 * write themselves. Most tests open a handle, walk it with ZipNextMember and compare what ZipRead
 * returns with the plain fixture files. ZipOpen is expected to give a handle even for a bad
 * archive, because errors belong to the current member and show in ZipLastError, ZipTell and
 * ZipClose. Several fixtures depend on the exact member names and order inside them.
 */
#include "floppy/zip_reader.h"

#include "floppy/tests/stored_zip.h"
#include "floppy/tests/temp_folder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Reads from the current position until ZipRead returns 0. A failed member also returns 0, so
// callers that need to tell the end from an error look at ZipLastError. 3000 does not divide the
// reader's 32768-byte page, so longer members are read across page borders.
std::vector<uint8_t> ReadMember(ZipFile* zip) {
    std::vector<uint8_t> bytes;
    uint8_t buffer[3000];
    for (size_t got; (got = ZipRead(buffer, 1, sizeof buffer, zip)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + got);
    return bytes;
}

}  // namespace

TEST(ZipReader, PlainFileReadsAsItself) {
    ZipFile* zip = ZipOpen(Fixture("medium.bin"));
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(ZipIsArchive(zip), 0);
    EXPECT_EQ(ZipMemberName(zip), nullptr);
    EXPECT_EQ(ReadMember(zip), ReadBytes(Fixture("medium.bin")));
    // A plain file has no next member, and the handle returns -1 at once.
    EXPECT_EQ(ZipNextMember(zip), -1);
    ZipClose(zip);
    EXPECT_EQ(ZipOpen(Fixture("no such file")), nullptr);
}

TEST(ZipReader, WalksMembersAndReadsStoredAndDeflatedOnes) {
    ZipFile* zip = ZipOpen(Fixture("members.zip"));
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(ZipIsArchive(zip), 1);
    std::vector<std::string> names;
    do {
        names.push_back(ZipMemberName(zip));
        const std::string& name = names.back();
        // Three members have a plain counterpart to compare with. For the others the loop checks
        // only that opening them recorded no error.
        const char* expected = name == "DISK1.MSA"  ? "small.bin"
                               : name == "disk2.st" ? "medium.bin"
                               : name == "large.st" ? "large.bin"
                                                    : nullptr;
        if (expected != nullptr) {
            EXPECT_EQ(ReadMember(zip), ReadBytes(Fixture(expected))) << name;
        }
        EXPECT_EQ(ZipLastError(zip), ZipError::kNone) << name;
    } while (ZipNextMember(zip) == 0);
    // Names must come back exactly as stored and in archive order, with "..", backslashes, drive
    // letters and folder entries left as they are.
    EXPECT_EQ(names, (std::vector<std::string>{"../evil.st", "sub/inner.st", "c:drive.st", "back\\slash.st", "dots..st",
                                               "DISK1.MSA", "disk2.st", "large.st", "blank.st", "games/",
                                               "games/side b.st", "games/../escape.st"}));
    ZipClose(zip);
}

TEST(ZipReader, SeekTellAndWholeElements) {
    ZipFile* zip = ZipOpen(Fixture("members.zip"));
    ASSERT_NE(zip, nullptr);
    while (std::string(ZipMemberName(zip)) != "disk2.st") ASSERT_EQ(ZipNextMember(zip), 0);
    const std::vector<uint8_t> expected = ReadBytes(Fixture("medium.bin"));
    const int64_t length = static_cast<int64_t>(expected.size());
    // The end itself is a valid position, one byte beyond it is not. No read has come before, so
    // the length used here is the one from the header.
    EXPECT_EQ(ZipSeek(zip, 0, 2), 0);
    EXPECT_EQ(ZipTell(zip), length);
    EXPECT_EQ(ZipSeek(zip, -10, 2), 0);
    EXPECT_EQ(ZipTell(zip), length - 10);
    EXPECT_EQ(ZipSeek(zip, 1, 2), -1);
    EXPECT_EQ(ZipSeek(zip, -1, 0), -1);
    EXPECT_EQ(ZipSeek(zip, 0, 3), -1);

    ASSERT_EQ(ZipSeek(zip, length - 700, 0), 0);
    uint8_t buffer[1024];
    // 700 bytes are left, which hold one whole element of 512. The other 188 stay unread and the
    // position moves by 512 only.
    EXPECT_EQ(ZipRead(buffer, 512, 2, zip), 1u);
    EXPECT_EQ(ZipTell(zip), length - 700 + 512);
    EXPECT_TRUE(std::equal(buffer, buffer + 512, expected.end() - 700));
    // Seeking back costs nothing and reads the same bytes.
    ASSERT_EQ(ZipSeek(zip, -512, 1), 0);
    EXPECT_EQ(ZipRead(buffer, 1, 512, zip), 512u);
    EXPECT_TRUE(std::equal(buffer, buffer + 512, expected.end() - 700));
    // The refused seeks above returned -1 without recording an error, so closing still reports
    // success.
    EXPECT_EQ(ZipClose(zip), 0);
}

TEST(ZipReader, RefusesMembersItCannotTrust) {
    // The two CRC cases open without an error and fail at the first read, when the whole member is
    // checked. The others are refused from their headers as soon as they are opened.
    const struct {
        const char* archive;
        ZipError error;
    } cases[] = {
        {"badcrc_deflated.zip", ZipError::kCrcMismatch},
        {"badcrc_stored.zip", ZipError::kCrcMismatch},
        {"zip64.zip", ZipError::kZip64},
        {"huge.zip", ZipError::kTooLarge},
        {"encrypted.zip", ZipError::kUnreadable},
        {"bzip2.zip", ZipError::kUnreadable},
        {"streamed_stored.zip", ZipError::kStreamedStored},
    };
    for (const auto& c : cases) {
        ZipFile* zip = ZipOpen(Fixture(c.archive));
        ASSERT_NE(zip, nullptr) << c.archive;
        uint8_t buffer[512];
        // Nothing is handed out, not even the bytes that come before the damage.
        EXPECT_EQ(ZipRead(buffer, 1, sizeof buffer, zip), 0u) << c.archive;
        EXPECT_EQ(ZipLastError(zip), c.error) << c.archive;
        EXPECT_EQ(ZipTell(zip), -1) << c.archive;
        EXPECT_NE(ZipClose(zip), 0) << c.archive;
    }
}

// Members written by a streaming tool (flag bit 3): sizes and CRC-32 in a descriptor after the
// data, zero in the local header. The walk finds the member behind the descriptor.
TEST(ZipReader, StreamedMembersReadToTheirStreamsEnd) {
    ZipFile* zip = ZipOpen(Fixture("streamed.zip"));
    ASSERT_NE(zip, nullptr);
    EXPECT_STREQ(ZipMemberName(zip), "first.st");
    EXPECT_EQ(ReadMember(zip), ReadBytes(Fixture("medium.bin")));
    ASSERT_EQ(ZipNextMember(zip), 0);
    EXPECT_STREQ(ZipMemberName(zip), "blank.st");
    // Seeking to the end works before any read, because a streamed member is decoded when it is
    // opened and its real length is known from then on. 737280 is 80 tracks * 2 sides * 9 sectors
    // * 512 bytes.
    ASSERT_EQ(ZipSeek(zip, 0, 2), 0);
    EXPECT_EQ(ZipTell(zip), 737280);
    ASSERT_EQ(ZipSeek(zip, 0, 0), 0);
    EXPECT_EQ(ReadMember(zip), ReadBytes(FLOPPY_BLANK_DISK));
    EXPECT_EQ(ZipLastError(zip), ZipError::kNone);
    EXPECT_EQ(ZipNextMember(zip), -1);
    EXPECT_EQ(ZipClose(zip), 1) << "the walk ran past the last member";

    // A descriptor that does not match its stream is damage.
    std::vector<uint8_t> bytes = ReadBytes(Fixture("streamed.zip"));
    TempFolder folder;
    // The search starts behind the first local header's 30 fixed bytes and stops at the first
    // descriptor signature. The CRC-32 lies 4 bytes into the descriptor and the compressed size 8.
    for (size_t at = 30; at + 4 < bytes.size(); ++at) {
        if (bytes[at] == 0x50 && bytes[at + 1] == 0x4B && bytes[at + 2] == 7 && bytes[at + 3] == 8) {
            bytes[at + 8] ^= 1;  // the first descriptor's compressed size
            break;
        }
    }
    ZipFile* damaged = ZipOpen(folder.Write("damaged.zip", bytes));
    ASSERT_NE(damaged, nullptr);
    // The error is there without a read, since the descriptor is compared while the member is
    // opened.
    EXPECT_EQ(ZipLastError(damaged), ZipError::kDamaged);
    ZipClose(damaged);
}

// A streamed member is inflated whole to find its end: one handle inflates at most 32 MB of them
// (the first two members here), after which a streamed member is refused and the walk ends there.
TEST(ZipReader, AWalkInflatesStreamedMembersWithinItsBudget) {
    ZipFile* zip = ZipOpen(Fixture("inflating/streamed_budget.zip"));
    ASSERT_NE(zip, nullptr);
    std::vector<std::pair<std::string, ZipError>> walked;
    do {
        walked.emplace_back(ZipMemberName(zip), ZipLastError(zip));
    } while (ZipNextMember(zip) == 0);
    // The refused member still shows its name, which is read before the refusal. The walk cannot
    // go on from it, because where its data ends was never found.
    EXPECT_EQ(walked, (std::vector<std::pair<std::string, ZipError>>{
                          {"a.st", ZipError::kNone}, {"b.st", ZipError::kNone}, {"c.st", ZipError::kStreamedBudget}}));
    ZipClose(zip);

    zip = ZipOpen(Fixture("inflating/streamed_huge.zip"));
    ASSERT_NE(zip, nullptr);
    // The budget is still untouched here, so the limit that applies is the one for a single
    // member.
    EXPECT_EQ(ZipLastError(zip), ZipError::kTooLarge);
    ZipClose(zip);
}

// Members without a name are walked past: they hide none of those after them.
TEST(ZipReader, AMemberWithoutANameEndsNoWalk) {
    // Each member holds its own name as its bytes, so a name paired with another member's data
    // fails the comparison.
    const struct {
        std::vector<std::string> names;
        std::vector<std::string> walked;
    } cases[] = {
        {{"a.st", "", "b.st"}, {"a.st", "b.st"}},
        {{"", "a.st"}, {"a.st"}},
        {{"a.st", "", "", "b.st", ""}, {"a.st", "b.st"}},
        {{"", ""}, {}},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        std::vector<StoredMember> members;
        for (const std::string& name : c.names)
            members.push_back({name, std::vector<uint8_t>(name.begin(), name.end())});
        const std::string path = folder.Write("pack.zip", StoredZip(members));
        ZipFile* zip = ZipOpen(path);
        ASSERT_NE(zip, nullptr);
        std::vector<std::string> walked;
        do {
            // ZipOpen stops at the first member even when it has no name, so the name can be null
            // in the first round. ZipNextMember returns 0 only for members with a name.
            if (const char* name = ZipMemberName(zip)) {
                walked.push_back(name);
                EXPECT_EQ(ReadMember(zip), std::vector<uint8_t>(walked.back().begin(), walked.back().end()));
            }
        } while (ZipNextMember(zip) == 0);
        EXPECT_EQ(walked, c.walked) << c.names.size() << " members";
        ZipClose(zip);
    }
}

TEST(ZipReader, EmptyMemberReadsNothingCleanly) {
    ZipFile* zip = ZipOpen(Fixture("empty_member.zip"));
    ASSERT_NE(zip, nullptr);
    uint8_t byte;
    // Zero bytes with no error is how an empty member differs from a failed one, which also reads
    // as zero.
    EXPECT_EQ(ZipRead(&byte, 1, 1, zip), 0u);
    EXPECT_EQ(ZipLastError(zip), ZipError::kNone);
    EXPECT_EQ(ZipClose(zip), 0);
}

TEST(ZipReader, TruncatedAndDamagedArchivesFailWithoutHarm) {
    const std::vector<uint8_t> archive = ReadBytes(Fixture("members.zip"));
    const std::vector<uint8_t> medium = ReadBytes(Fixture("medium.bin"));
    TempFolder folder;
    // Cuts the archive at 0, 997, 1994 and so on, so that cuts fall in headers, names and data
    // alike. Length 0 gives an empty file, which must still open.
    for (size_t length = 0; length < archive.size(); length += 997) {
        for (bool damage : {false, true}) {
            std::vector<uint8_t> bytes(archive.begin(), archive.begin() + length);
            // Flips bits at about seven places spread over the file: for 997 bytes the step is
            // 142, giving offsets 50, 192, 334 and on to 902.
            if (damage && length > 100)
                for (size_t at = 50; at < length; at += length / 7) bytes[at] ^= 0x5A;
            ZipFile* zip = ZipOpen(folder.Write("cut.zip", bytes));
            ASSERT_NE(zip, nullptr);
            int members = 0;
            do {
                const char* name = ZipMemberName(zip);
                const std::vector<uint8_t> got = ReadMember(zip);
                // In an archive that is only cut short, a member gives either all of its bytes or
                // none, never a shortened copy.
                if (!damage && name != nullptr && std::string(name) == "disk2.st" && !got.empty()) {
                    EXPECT_EQ(got, medium);
                }
                // The bound turns a walk that would not end into a failed test instead of a
                // hanging one.
                ++members;
            } while (ZipNextMember(zip) == 0 && members < 100);
            EXPECT_LT(members, 100);
            ZipClose(zip);
        }
    }
}
