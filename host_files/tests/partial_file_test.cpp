/*
 * Takes a PartialFile through its possible ends: committed, dropped, abandoned, or released to a
 * writer that opens it by name. Begin comes first each time, and the target must keep its old
 * contents until Commit succeeds. The tree's picture shows whether a temporary file was left
 * beside it.
 */
#include "host_files/partial_file.h"

#include "host_files/tests/temp_tree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

TEST(PartialFile, TakesTheTargetsNameOnlyWhenCommitted) {
    TempTree tree;
    tree.Write("song.wav", {9, 9});
    PartialFile file;
    std::string error;
    ASSERT_TRUE(file.Begin(tree.Path("song.wav"), error)) << error;
    EXPECT_EQ(file.partialPath(), tree.Path("song.wav.~0"));
    const uint8_t header[2] = {0, 0};
    const uint8_t data[3] = {3, 4, 5};
    const uint8_t finished[2] = {1, 2};
    EXPECT_TRUE(file.Write(header, sizeof header));
    EXPECT_TRUE(file.Write(data, sizeof data));
    // Overwrites the two placeholder bytes at the start, as for a header known only at the end: 0
    // 0 3 4 5 becomes 1 2 3 4 5.
    EXPECT_TRUE(file.WriteAt(0, finished, sizeof finished));
    EXPECT_EQ(ReadBytes(tree.Path("song.wav")), (Bytes{9, 9}));
    ASSERT_TRUE(file.Commit(error)) << error;
    EXPECT_EQ(ReadBytes(tree.Path("song.wav")), (Bytes{1, 2, 3, 4, 5}));
    // One entry is left, so the partial name is gone after the commit.
    EXPECT_EQ(tree.Picture().size(), 1u);
}

TEST(PartialFile, AnAbandonedOrDroppedFileLeavesTheTargetAndNothingBeside) {
    TempTree tree;
    tree.Write("song.wav", {9});
    const auto before = tree.Picture();
    std::string error;
    {
        PartialFile dropped;
        ASSERT_TRUE(dropped.Begin(tree.Path("song.wav"), error)) << error;
        // Never committed: the end of this scope has to remove the partial file.
        dropped.Write("x", 1);
    }
    PartialFile abandoned;
    ASSERT_TRUE(abandoned.Begin(tree.Path("song.wav"), error)) << error;
    abandoned.Abandon();
    EXPECT_FALSE(abandoned.Commit(error));
    EXPECT_EQ(tree.Picture(), before);
}

// A library that writes a file by its name gets the partial file's name, with the ending it
// needs to know the format.
TEST(PartialFile, AReleasedFileIsWrittenByItsNameThenCommitted) {
    TempTree tree;
    PartialFile file;
    std::string error;
    ASSERT_TRUE(file.Begin(tree.Path("movie.avi"), error, ".avi")) << error;
    EXPECT_EQ(file.partialPath(), tree.Path("movie.avi.~0.avi"));
    file.Release();
    // The refused write is remembered, and the Commit below fails for it although the library's
    // own writing went well.
    EXPECT_FALSE(file.Write("x", 1));
    std::FILE* library = std::fopen(file.partialPath().c_str(), "wb");
    ASSERT_NE(library, nullptr);
    std::fputs("RIFF", library);
    std::fclose(library);
    EXPECT_FALSE(file.Commit(error)) << "a write after the release fails the file";
    // The failed commit took the partial file away too, and no target was made.
    EXPECT_TRUE(tree.Picture().empty());

    PartialFile clean;
    ASSERT_TRUE(clean.Begin(tree.Path("movie.avi"), error, ".avi")) << error;
    clean.Release();
    library = std::fopen(clean.partialPath().c_str(), "wb");
    ASSERT_NE(library, nullptr);
    std::fputs("RIFF", library);
    // Closing flushes the library's buffer, so the bytes are in the file before Commit gives it
    // its name.
    std::fclose(library);
    ASSERT_TRUE(clean.Commit(error)) << error;
    EXPECT_EQ(ReadBytes(tree.Path("movie.avi")), (Bytes{'R', 'I', 'F', 'F'}));
    EXPECT_EQ(tree.Picture().size(), 1u);
}
