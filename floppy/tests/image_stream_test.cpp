/*
 * Checks how a path is resolved to a stream, either a plain host file or a member of a zip
 * archive. SplitArchiveMemberPath divides the path, IsOfferedMemberName decides which member names
 * may be used, and OpenImageStream combines both and returns a ZipFile that the caller closes, or
 * null. Some tests read a fixture archive; the later ones build folders and archives whose names
 * look alike, because the split then depends on what exists on the host.
 */
#include "floppy/image_stream.h"

#include "floppy/tests/stored_zip.h"
#include "floppy/tests/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>

// Either separator and any case of the extension are accepted, and a member may lie in folders. A
// path ending at the archive is no member path, yet a separator after it makes one with an empty
// name. This test creates none of the paths; with two archive-like folders and neither present,
// the later one is expected to be the archive.
TEST(ImageStream, SplitsArchiveMemberPaths) {
    const struct {
        const char* path;
        bool member;
        const char* archive;
        const char* name;
    } cases[] = {
        {"C:\\games\\pack.zip\\disk1.msa", true, "C:\\games\\pack.zip", "disk1.msa"},
        {"/games/PACK.ZIP/disk1.msa", true, "/games/PACK.ZIP", "disk1.msa"},
        {"pack.zip\\", true, "pack.zip", ""},
        {"C:\\games\\pack.zip", false, "", ""},
        {"C:\\games\\disk1.msa", false, "", ""},
        {"zip\\disk1.msa", false, "", ""},
        {"pack.zip\\sub\\disk1.msa", true, "pack.zip", "sub\\disk1.msa"},
        {"/games/pack.zip/side b/disk1.msa", true, "/games/pack.zip", "side b/disk1.msa"},
        {"C:\\old.zip\\pack.zip\\disk1.msa", true, "C:\\old.zip\\pack.zip", "disk1.msa"},
    };
    for (const auto& c : cases) {
        std::string archive;
        std::string member;
        EXPECT_EQ(SplitArchiveMemberPath(c.path, archive, member), c.member) << c.path;
        // The two output strings are compared only for member paths; nothing is promised about
        // them otherwise.
        if (c.member) {
            EXPECT_EQ(archive, c.archive);
            EXPECT_EQ(member, c.name);
        }
    }
}

TEST(ImageStream, OffersNoMemberNameThatCouldLeaveTheArchive) {
    // Refused are a ".." component behind either separator, a leading separator, a drive prefix, a
    // trailing separator as folder entries have, and the empty name.
    for (const char* name : {"../evil.st", "sub/../up.st", "sub\\..\\up.st", "sub/..", "..", "/abs.st", "\\abs.st",
                             "c:drive.st", "Z:\\drive.st", "games/", "games\\", ""})
        EXPECT_FALSE(IsOfferedMemberName(name)) << name;
    EXPECT_FALSE(IsOfferedMemberName(nullptr));
    // Two dots inside a longer component are harmless, so the check has to compare whole
    // components and not search for "..".
    for (const char* name : {"DISK1.MSA", "a.b.st", ".hidden", "dots..st", "disk..1.st", "..st", "sub/inner.st",
                             "back\\slash.st", "a/b/c/d.msa", "./here.st"})
        EXPECT_TRUE(IsOfferedMemberName(name)) << name;
}

TEST(ImageStream, OpensAMemberByNameIgnoringCase) {
    ZipFile* zip = OpenImageStream(Fixture("members.zip") + "\\disk1.msa");
    ASSERT_NE(zip, nullptr);
    // The stream reports the spelling stored in the archive, not the one in the requested path.
    EXPECT_STREQ(ZipMemberName(zip), "DISK1.MSA");
    ZipClose(zip);
    zip = OpenImageStream(Fixture("members.zip") + "/DISK2.ST");
    ASSERT_NE(zip, nullptr);
    EXPECT_STREQ(ZipMemberName(zip), "disk2.st");
    ZipClose(zip);
}

TEST(ImageStream, OpensAMemberInAFolderOfTheArchiveWithEitherSeparator) {
    // The last path mixes both separators, so they must count as equal within one member name as
    // well as between archive and member.
    for (const char* member : {"\\GAMES\\Side B.st", "/games/side b.st", "\\games/side b.st"}) {
        ZipFile* zip = OpenImageStream(Fixture("members.zip") + member);
        ASSERT_NE(zip, nullptr) << member;
        EXPECT_STREQ(ZipMemberName(zip), "games/side b.st");
        ZipClose(zip);
    }
    for (const char* member : {"\\dots..st", "\\back/slash.st"}) {
        ZipFile* zip = OpenImageStream(Fixture("members.zip") + member);
        EXPECT_NE(zip, nullptr) << member;
        ZipClose(zip);
    }
}

TEST(ImageStream, AnArchiveGivenDirectlyReadsAsItsFirstOfferedMember) {
    // Other tests open further members of this fixture, such as disk2.st; a bare archive path has
    // to settle on one, the first with an offered name.
    ZipFile* zip = OpenImageStream(Fixture("members.zip"));
    ASSERT_NE(zip, nullptr);
    EXPECT_STREQ(ZipMemberName(zip), "sub/inner.st");
    ZipClose(zip);
}

TEST(ImageStream, MissingOrUnofferedMembersGiveNothing) {
    // A lone separator asks for a member with an empty name and opens nothing, unlike the bare
    // archive path, which opens the first offered member. A folder's name without its separator
    // gives nothing either.
    for (const char* member :
         {"\\nothing.st", "\\../evil.st", "\\games/../escape.st", "\\c:drive.st", "\\games/", "\\games", "\\"})
        EXPECT_EQ(OpenImageStream(Fixture("members.zip") + member), nullptr) << member;
    EXPECT_EQ(OpenImageStream(Fixture("missing.zip") + "\\disk1.msa"), nullptr);
}

// A host folder named like an archive is a folder: the regular files in it open as themselves.
// A path into an archive that is not there, or into a plain file named like one, opens nothing.
TEST(ImageStream, AHostFolderNamedLikeAnArchiveIsAFolderAndNoPathIntoAMissingArchiveOpensAHostFile) {
    TempFolder folder;
    std::filesystem::create_directory(folder.Path("games.zip"));
    // create_directory makes a single level, so the outer folder must exist first.
    std::filesystem::create_directory(folder.Path("games.zip/more.zip"));
    // The value 7 marks the plain host files, so the first byte read later proves that the file's
    // own content was opened.
    const std::vector<uint8_t> plain(737280, 7);
    folder.Write("games.zip/plain.st", plain);
    folder.Write("games.zip/more.zip/deeper.st", plain);
    folder.Write("games.zip/pack.zip", StoredZip({{"disk.st", {1}}}));
    // This is a regular file of zeros with an archive's name. A path into it still splits, but no
    // member can be found.
    folder.Write("plain.zip", std::vector<uint8_t>(737280, 0));
    const struct {
        const char* path;
        bool split;           // a member path
        const char* archive;  // the archive it names
        bool opens;
        const char* member;   // the member it opens, null for a host file
        FileProblem problem;  // when it opens nothing
    } cases[] = {
        {"games.zip/plain.st", false, "", true, nullptr, FileProblem::kNone},
        {"games.zip/more.zip/deeper.st", false, "", true, nullptr, FileProblem::kNone},
        {"games.zip/pack.zip/disk.st", true, "games.zip/pack.zip", true, "disk.st", FileProblem::kNone},
        {"games.zip/gone.st", false, "", false, nullptr, FileProblem::kMissing},
        {"games.zip/gone.zip/plain.st", true, "games.zip/gone.zip", false, nullptr, FileProblem::kMissing},
        {"missing.zip/plain.st", true, "missing.zip", false, nullptr, FileProblem::kMissing},
        {"plain.zip/disk.st", true, "plain.zip", false, nullptr, FileProblem::kNone},  // an archive without members
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string path = folder.Path(c.path);
        std::string archive;
        std::string member;
        EXPECT_EQ(SplitArchiveMemberPath(path, archive, member), c.split);
        if (c.split) {
            EXPECT_EQ(archive, folder.Path(c.archive));
        }
        // The problem separates a file that is not there (kMissing) from an archive that was
        // reached but has no such member, which leaves kNone.
        FileProblem problem = FileProblem::kNone;
        ZipFile* zip = OpenImageStream(path, &problem);
        ASSERT_EQ(zip != nullptr, c.opens);
        EXPECT_EQ(problem, c.problem);
        if (zip == nullptr) continue;
        // EXPECT_STREQ takes two null pointers as equal, so this line also checks that a host file
        // has no member name.
        EXPECT_STREQ(ZipMemberName(zip), c.member);
        if (c.member == nullptr) {
            uint8_t first = 0;
            EXPECT_EQ(ZipRead(&first, 1, 1, zip), 1u);
            EXPECT_EQ(first, 7);
        }
        ZipClose(zip);
    }
}

// The archive is the first folder named like one that is a file, so its members in folders named
// like archives open too, through host folders named like archives.
TEST(ImageStream, OpensMembersInFoldersNamedLikeArchives) {
    TempFolder folder;
    std::filesystem::create_directory(folder.Path("old.zip"));
    // The archive lies in a host folder named old.zip and itself has a folder named sub.zip. The
    // split must pass over the first, a directory, and stop at pack.zip, the first regular file,
    // leaving sub.zip in the member name.
    const std::string archive = folder.Write(
        "old.zip/pack.zip", StoredZip({{"sub.zip/", {}}, {"sub.zip/disk.st", {1}}, {"disk.st", {2}}, {"", {3}}}));
    const struct {
        const char* member;
        const char* opened;  // the member opened; null: none
    } cases[] = {
        {"/sub.zip/disk.st", "sub.zip/disk.st"},
        {"\\SUB.ZIP\\disk.st", "sub.zip/disk.st"},
        {"/disk.st", "disk.st"},
        {"/sub.zip/other.st", nullptr},
        {"/sub.zip", nullptr},
    };
    for (const auto& c : cases) {
        const std::string path = archive + c.member;
        std::string splitArchive;
        std::string member;
        ASSERT_TRUE(SplitArchiveMemberPath(path, splitArchive, member)) << path;
        EXPECT_EQ(splitArchive, archive) << path;
        // The split keeps the caller's case and separators and drops just the leading one;
        // matching the stored name is left to OpenImageStream.
        EXPECT_EQ(member, std::string(c.member).substr(1)) << path;
        ZipFile* zip = OpenImageStream(path);
        // For the cases that open nothing, ZipMemberName gets a null stream and is expected to
        // return null, so the comparison comes before the null check.
        EXPECT_STREQ(ZipMemberName(zip), c.opened) << path;
        if (zip != nullptr) ZipClose(zip);
    }
}
