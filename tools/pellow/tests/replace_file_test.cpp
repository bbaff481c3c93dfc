/*
 * Checks that ReplaceFile either puts the complete new content in place or changes nothing. Each
 * test works in its own FixtureFolder and looks at the names in the folder as well as the bytes,
 * so a leftover temporary file would show.
 */
#include <gtest/gtest.h>

#include "fixture_folder.h"
#include "replace_file.h"

namespace {

std::vector<std::string> FolderContents(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReplaceFile, WritesANewFileAndReplacesAnOldOne)
{
    FixtureFolder fixture;
    const std::filesystem::path target = fixture.Root() / "disk.msa";
    ASSERT_TRUE(ReplaceFile(target, {1, 2, 3}));
    EXPECT_EQ(ReadWholeFile(target), (std::vector<std::uint8_t>{1, 2, 3}));
    ASSERT_TRUE(ReplaceFile(target, {4}));
    EXPECT_EQ(ReadWholeFile(target), (std::vector<std::uint8_t>{4}));
    EXPECT_EQ(FolderContents(fixture.Root()), std::vector<std::string>{"disk.msa"});
}

TEST(ReplaceFile, KeepsAFileThatHasTheTemporaryName)
{
    FixtureFolder fixture;
    const std::filesystem::path target = fixture.Root() / "disk.msa";
    // The file takes a temporary name in advance; the replacement must succeed without overwriting
    // or removing it.
    fixture.File("disk.msa.~0", {9});
    ASSERT_TRUE(ReplaceFile(target, {1}));
    EXPECT_EQ(ReadWholeFile(fixture.Root() / "disk.msa.~0"), std::vector<std::uint8_t>{9});
    EXPECT_EQ(FolderContents(fixture.Root()), (std::vector<std::string>{"disk.msa", "disk.msa.~0"}));
}

TEST(ReplaceFile, FailureLeavesNothingNewAndTheTargetAsItWas)
{
    FixtureFolder fixture;
    // File creates the parents of its path, so "disk.msa" becomes a folder with content, which a
    // file cannot replace.
    fixture.File("disk.msa/inside", {7}); // a folder in the way
    EXPECT_FALSE(ReplaceFile(fixture.Root() / "disk.msa", {1}));
    EXPECT_EQ(FolderContents(fixture.Root()), std::vector<std::string>{"disk.msa"});
    EXPECT_EQ(ReadWholeFile(fixture.Root() / "disk.msa" / "inside"), std::vector<std::uint8_t>{7});

    // Here the parent folder does not exist, and that must be reported as a failure too.
    EXPECT_FALSE(ReplaceFile(fixture.Root() / "missing" / "disk.msa", {1}));
}

} // namespace
