/*
 * Checks that only regular files are opened, each refusal with its own FileProblem, and that whole
 * files are read up to a limit. The first test walks a table of paths; the second reuses one
 * vector through several reads, so that leftovers from an earlier read would show.
 */
#include "host_files/regular_file.h"

#include "host_files/tests/temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

TEST(RegularFile, OpensOnlyRegularFiles) {
    TempTree tree;
    tree.Write("disk.st", {1, 2, 3});
    std::filesystem::create_directory(tree.Path("folder"));
    struct {
        const char* what;
        std::string path;
        FileProblem expected;
    } cases[] = {
        {"a regular file", tree.Path("disk.st"), FileProblem::kNone},
        {"nothing there", tree.Path("missing.st"), FileProblem::kMissing},
        {"below a missing folder", tree.Path("missing/disk.st"), FileProblem::kMissing},
        {"an empty path", "", FileProblem::kMissing},
        {"a folder", tree.Path("folder"), FileProblem::kNotRegular},
#ifdef _WIN32
        {"the null device", "NUL", FileProblem::kNotRegular},
#else
        // A FIFO nobody writes to: an ordinary open would wait for ever.
        {"a FIFO", tree.Path("fifo"), FileProblem::kNotRegular},
        {"a device", "/dev/zero", FileProblem::kNotRegular},
#endif
    };
#ifndef _WIN32
    // Made after the table, which holds only its path, and before the loop opens it.
    ASSERT_EQ(mkfifo(tree.Path("fifo").c_str(), 0600), 0);
#endif
    for (const auto& c : cases) {
        // Starts with a value that no row expects, so the call has to set it, on success too.
        FileProblem problem = FileProblem::kUnreadable;
        std::FILE* file = OpenRegularFile(c.path, &problem);
        EXPECT_EQ(problem, c.expected) << c.what;
        EXPECT_EQ(file != nullptr, c.expected == FileProblem::kNone) << c.what;
        if (file != nullptr) {
            // One byte more than the file holds: a count of 3 shows that the file ends where it
            // should.
            unsigned char bytes[4] = {};
            EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), 3u) << c.what;
            EXPECT_EQ(bytes[2], 3) << c.what;
            std::fclose(file);
        }
    }
}

TEST(RegularFile, ReadsWholeFilesUpToTheLimit) {
    TempTree tree;
    const std::vector<uint8_t> bytes(200000, 0x5A);
    const std::string path = tree.Write("big", bytes);
    std::vector<uint8_t> read;
    // The limit is inclusive: 200000 bytes pass with a limit of 200000 and are too large for
    // 199999.
    EXPECT_EQ(ReadRegularFile(path, bytes.size(), read), FileProblem::kNone);
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(ReadRegularFile(path, bytes.size() - 1, read), FileProblem::kTooLarge);
    // The vector still held the 200000 bytes of the read before, so the refusal must have emptied
    // it.
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(ReadRegularFile(tree.Path("none"), 10, read), FileProblem::kMissing);
    // An empty file is a success with no bytes, unlike a missing one.
    EXPECT_EQ(ReadRegularFile(tree.Write("empty", {}), 10, read), FileProblem::kNone);
    EXPECT_TRUE(read.empty());
    EXPECT_STREQ(FileProblemText(FileProblem::kNotRegular), "is not a regular file");
}
