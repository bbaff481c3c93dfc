#include "host_files/replace_file.h"

#include "host_files/tests/temp_tree.h"

#ifndef _WIN32
#include "host_files/tests/file_size_limit.h"
#include "host_files/tests/read_only_mount.h"
#endif

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/types.h>
#endif

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

TEST(ReplaceFile, WritesANewFileOrReplacesAnOldOneLeavingNothingBeside) {
    TempTree tree;
    std::string error;
    ASSERT_TRUE(ReplaceFileSafely(tree.Path("disk.st"), {1, 2}, error)) << error;
    ASSERT_TRUE(ReplaceFileSafely(tree.Path("disk.st"), {3}, error)) << error;
    EXPECT_EQ(ReadBytes(tree.Path("disk.st")), Bytes{3});
    // A file that already has the first temporary name is kept.
    tree.Write("disk.st.~0", {9});
    ASSERT_TRUE(ReplaceFileSafely(tree.Path("disk.st"), {4}, error)) << error;
    EXPECT_EQ(ReadBytes(tree.Path("disk.st.~0")), Bytes{9});
    fs::remove(tree.Path("disk.st.~0"));
    EXPECT_EQ(tree.Picture(), (std::map<std::string, std::string>{{"disk.st", tree.Picture()["disk.st"]}}));
}

// Each refusal leaves the tree exactly as it was.
TEST(ReplaceFile, RefusesWhatItMayNotReplace) {
    TempTree tree;
    tree.Write("protected.st", {1});
    fs::permissions(tree.Path("protected.st"), fs::perms::owner_read | fs::perms::group_read);
    fs::create_directory(tree.Path("folder"));
    struct {
        const char* what;
        std::string path;
        std::string reason;
    } cases[] = {
        {"a write-protected file", tree.Path("protected.st"), "is write-protected"},
        {"a folder", tree.Path("folder"), "is not a regular file"},
        {"below a missing folder", tree.Path("missing/disk.st"),
#ifdef _WIN32  // the host's text follows (Wine and Windows word it differently)
         "a new file could not be written beside " + tree.Path("missing/disk.st") + ": "},
#else
         "a new file could not be written beside " + tree.Path("missing/disk.st") + ": no such file or directory"},
#endif
#ifdef _WIN32
        {"the null device", "NUL", "is not a regular file"},
#else
        {"a FIFO", tree.Path("fifo"), "is not a regular file"},
        {"a device", "/dev/null", "is not a regular file"},
        {"a link that loops", tree.Path("loop"), "leads nowhere usable"},
#endif
    };
#ifndef _WIN32
    ASSERT_EQ(mkfifo(tree.Path("fifo").c_str(), 0600), 0);
    fs::create_symlink("loop", tree.Path("loop"));
#endif
    const auto before = tree.Picture();
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ReplaceFileSafely(c.path, {7, 7}, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.back(), ' ') << c.what << ": the reason is named";
        EXPECT_EQ(tree.Picture(), before) << c.what;
    }
    EXPECT_FALSE(FileIsWritable(tree.Path("protected.st")));
    EXPECT_FALSE(FileIsWritable(tree.Path("folder")));
    EXPECT_TRUE(FileIsWritable(tree.Write("open.st", {1})));
}

#ifndef _WIN32
// A file system that takes no writes is told as such, not as a protected file; a new file there
// is refused with the host's reason.
TEST(ReplaceFile, TellsAReadOnlyFileSystemAsSuch) {
    TempTree tree;
    const std::string volume = tree.Path("volume");
    fs::create_directory(volume);
    const std::optional<std::string> outcome = RunOnReadOnlyMount(
        volume, [&] { tree.Write("volume/disk.st", {1}); },
        [&] {
            std::string replaced, made;
            const bool written = ReplaceFileSafely(volume + "/disk.st", {2}, replaced) ||
                                 ReplaceFileSafely(volume + "/new.st", {2}, made);
            return std::string(FileIsWritable(volume + "/disk.st") ? "writable" : "not writable") +
                   (written ? ", written\n" : "\n") + replaced + "\n" + made;
        });
    if (!outcome) GTEST_SKIP() << "this host grants no mount namespace";
    EXPECT_EQ(*outcome, "not writable\n" + volume + "/disk.st is on a read-only file system\n" +
                            "a new file could not be written beside " + volume + "/new.st: read-only file system");
}

TEST(ReplaceFile, KeepsTheModeAndFollowsLinks) {
    TempTree tree;
    fs::create_directory(tree.Path("images"));
    tree.Write("images/disk.st", {1});
    fs::permissions(tree.Path("images/disk.st"), fs::perms(0640));
    fs::create_symlink("images/disk.st", tree.Path("relative.st"));
    fs::create_symlink(tree.Path("relative.st"), tree.Path("absolute.st"));
    std::string error;
    ASSERT_TRUE(ReplaceFileSafely(tree.Path("absolute.st"), {2, 2}, error)) << error;
    const auto picture = tree.Picture();
    EXPECT_EQ(picture.at("images/disk.st"), "file 416 " + ContentsMark({2, 2}));
    EXPECT_EQ(picture.at("relative.st"), "link -> images/disk.st");
    EXPECT_EQ(picture.at("absolute.st"), "link -> " + tree.Path("relative.st"));
    EXPECT_EQ(picture.size(), 4u);  // the folder, the file and the two links: no file left beside
}

TEST(ReplaceFile, AFailedWriteLeavesTheFileAndNothingBeside) {
    TempTree tree;
    tree.Write("disk.st", {1, 2, 3});
    const auto before = tree.Picture();
    std::string error;
    {
        const FileSizeLimit limit(1024);  // a full disk
        EXPECT_FALSE(ReplaceFileSafely(tree.Path("disk.st"), Bytes(4096, 9), error));
        EXPECT_EQ(error, "a new file could not be written beside " + tree.Path("disk.st") + ": file too large");
        EXPECT_TRUE(WriteUnderNewName(tree.Path("disk.st"), tree.Root(), Bytes(4096, 9), error).empty());
        EXPECT_EQ(error, "no new file could be written in " + tree.Root() + ": file too large");
    }
    EXPECT_EQ(tree.Picture(), before);
}
#endif

// The new file's path is in the host's form whichever separators the old one's had, so that its
// file name is the part after the last separator.
TEST(ReplaceFile, WritesUnderANewNameBesideOrInAnotherFolder) {
    TempTree tree;
    tree.Write("game.msa", {1});
    fs::create_directory(tree.Path("saved"));
    std::string error;
    EXPECT_EQ(WriteUnderNewName(tree.Path("game.msa"), tree.Root(), {2}, error),
              InHostForm(tree.Path("game-changed.msa")));
    EXPECT_EQ(WriteUnderNewName(InHostForm(tree.Path("game.msa")), InHostForm(tree.Root()), {3}, error),
              InHostForm(tree.Path("game-changed-2.msa")));
    EXPECT_EQ(WriteUnderNewName(tree.Path("game.msa"), tree.Path("saved"), {4}, error),
              InHostForm(tree.Path("saved/game-changed.msa")));
    EXPECT_EQ(WriteUnderNewName("disk", tree.Root() + "/", {5}, error), InHostForm(tree.Path("disk-changed")));
    EXPECT_EQ(ReadBytes(tree.Path("game.msa")), Bytes{1});
    EXPECT_EQ(ReadBytes(tree.Path("game-changed.msa")), Bytes{2});
    EXPECT_EQ(ReadBytes(tree.Path("game-changed-2.msa")), Bytes{3});
    EXPECT_TRUE(WriteUnderNewName("game.msa", tree.Path("missing"), {6}, error).empty());
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(FolderOf("a/b/c.st"), "a/b");
    EXPECT_EQ(FolderOf("c.st"), ".");
    EXPECT_EQ(FolderOf("/c.st"), "/");
}

// The name is for the user, who may have started the program from any folder.
TEST(ReplaceFile, ANewNameIsAWholePathWhateverTheWorkingFolder) {
    TempTree tree;
    fs::create_directory(tree.Path("work"));
    const fs::path previous = fs::current_path();
    fs::current_path(tree.Path("work"));
    std::string error;
    const std::string beside = WriteUnderNewName("game.msa", ".", {1}, error);
    const std::string below = WriteUnderNewName("./game.msa", "./", {2}, error);
    fs::current_path(previous);
    for (const auto& [saved, expected] :
         {std::pair{beside, "work/game-changed.msa"}, std::pair{below, "work/game-changed-2.msa"}}) {
        ASSERT_TRUE(fs::path(saved).is_absolute()) << saved;
        EXPECT_TRUE(fs::equivalent(saved, tree.Path(expected))) << saved;
    }
    EXPECT_EQ(ReadBytes(tree.Path("work/game-changed-2.msa")), Bytes{2});
}
