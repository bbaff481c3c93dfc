/*
 * Checks that a FileIdentity taken before a change to a file no longer equals one taken after it,
 * and that it stays equal when nothing happened. A table of changes drives the main test, with a
 * fresh tree for each row. Two further tests look at the single fields of a twin file and at paths
 * that have no identity.
 */
#include "host_files/file_identity.h"

#include "host_files/tests/temp_tree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// What happens to disk.st (four bytes) between two looks at it.
struct Change {
    const char* what;
    void (*apply)(const TempTree& tree, const std::string& path);
    // Whether the identity must still compare equal after apply; true only for the row that does
    // nothing.
    bool sameFile;
};

// Another file of the same size and the same last write time moved over it: only its id tells.
void ReplaceByItsTwin(const TempTree& tree, const std::string& path) {
    const std::string twin = tree.Write("twin.st", {5, 6, 7, 8});
    // The time is copied while the old file still exists, since the rename below puts the twin in
    // its place.
    fs::last_write_time(twin, fs::last_write_time(path));
    fs::rename(twin, path);
}

const Change kChanges[] = {
    {"nothing", [](const TempTree&, const std::string&) {}, true},
    // The same file, but its entry changed: the host stamps its change time.
    {"renamed away and back",
     [](const TempTree& tree, const std::string& path) {
         fs::rename(path, tree.Path("away.st"));
         fs::rename(tree.Path("away.st"), path);
     },
     false},
    {"replaced by a file of the same size and time", ReplaceByItsTwin, false},
    {"rewritten in place with another size",
     [](const TempTree&, const std::string& path) {
         // Read before the resize, which stamps a new time; once it is put back, the size, 5
         // instead of 4, still differs.
         const auto time = fs::last_write_time(path);
         fs::resize_file(path, 5);
         fs::last_write_time(path, time);
     },
     false},
    // touch -r: only the change time, which no program sets, tells.
    {"rewritten in place with the same size, its last write time put back",
     [](const TempTree& tree, const std::string& path) {
         const auto time = fs::last_write_time(path);
         // Four bytes again, so neither the size nor the restored time can tell this change.
         tree.Write("disk.st", {5, 6, 7, 8});
         fs::last_write_time(path, time);
     },
     false},
    {"touched",
     [](const TempTree&, const std::string& path) {
         fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(1));
     },
     false},
    {"removed", [](const TempTree&, const std::string& path) { fs::remove(path); }, false},
    {"replaced by a folder",
     [](const TempTree&, const std::string& path) {
         // The file has to go first, as a folder cannot be made under a name that a file holds.
         fs::remove(path);
         fs::create_directory(path);
     },
     false},
};

}  // namespace

TEST(FileIdentity, TellsTheFileReadFromAnyOtherThatTookItsPlace) {
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.what);
        TempTree tree;
        const std::string path = tree.Write("disk.st", {1, 2, 3, 4});
        const FileIdentity before = IdentityOf(path);
        // Without this, two identities of nothing would compare equal and the first row would
        // prove nothing.
        ASSERT_TRUE(before.exists);
        EXPECT_EQ(before.size, 4u);
        // A change made too soon could get the same change time as the file's creation, and the
        // row that puts the write time back would then look unchanged.
        tree.AwaitANewChangeTime(path);
        change.apply(tree, path);
        const FileIdentity after = IdentityOf(path);
        EXPECT_EQ(after == before, change.sameFile);
        // Both operators are checked, so that they cannot drift apart.
        EXPECT_EQ(after != before, !change.sameFile);
    }
}

TEST(FileIdentity, ATwinDiffersOnlyInItsIdOnTheVolume) {
    TempTree tree;
    const std::string path = tree.Write("disk.st", {1, 2, 3, 4});
    // A time the test can give the twin exactly (MinGW's library sets whole seconds only).
    fs::last_write_time(path, fs::last_write_time(path));
    const FileIdentity before = IdentityOf(path);
    ReplaceByItsTwin(tree, path);
    const FileIdentity after = IdentityOf(path);
    EXPECT_EQ(after.size, before.size);
    EXPECT_EQ(after.modified, before.modified);
    EXPECT_EQ(after.volume, before.volume);
    EXPECT_NE(after.file, before.file);
}

TEST(FileIdentity, NothingOrNoRegularFileHasNone) {
    TempTree tree;
    fs::create_directory(tree.Path("folder"));
    EXPECT_FALSE(IdentityOf(tree.Path("missing.st")).exists);
    EXPECT_FALSE(IdentityOf(tree.Path("folder")).exists);
    // A missing file gives the default identity, so two looks at nothing compare equal; callers
    // have to check exists to tell that from an unchanged file.
    EXPECT_EQ(IdentityOf(tree.Path("missing.st")), FileIdentity{});
#ifdef _WIN32
    EXPECT_FALSE(IdentityOf("NUL").exists);
#else
    EXPECT_FALSE(IdentityOf("/dev/null").exists);
    tree.Write("disk.st", {1});
    fs::create_symlink("disk.st", tree.Path("link.st"));
    EXPECT_EQ(IdentityOf(tree.Path("link.st")), IdentityOf(tree.Path("disk.st"))) << "links are followed";
#endif
}
