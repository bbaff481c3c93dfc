/*
 * Checks where the image of a folder goes and how its path is spelt. A folder given by name keeps
 * its spelling and gains ".msa", an argument ending in dots is resolved to the real folder first,
 * and a root gives no path at all.
 */
#include <gtest/gtest.h>

#include "tools/pellow/tests/fixture_folder.h"
#include "tools/pellow/src/image_path.h"

namespace {

TEST(ImagePath, FolderSpeltByNameKeepsTheSpellingWithoutTrailingSeparators) {
    struct Case {
        const char* argument;
        const char* shown;
    };
    const Case cases[] = {
        {"dir", "dir.msa"},     {"dir/", "dir.msa"},         {"dir//", "dir.msa"},
        {"./dir", "./dir.msa"}, {"a/b/dir/", "a/b/dir.msa"},
    };
    for (const Case& c : cases) {
        const std::optional<ImagePath> image = ImagePathFor(c.argument);
        ASSERT_TRUE(image) << c.argument;
        EXPECT_EQ(image->path, std::filesystem::path(c.shown)) << c.argument;
    }
}

TEST(ImagePath, DotsResolveToTheRealFolderAndTheImageGoesBesideIt) {
    FixtureFolder fixture;
    const std::filesystem::path folder = fixture.Folder("outer/inner");
    // The temporary folder may itself be reached through a link, so the expected paths are built
    // from the resolved one.
    const std::filesystem::path real = std::filesystem::canonical(folder);
    struct Case {
        std::filesystem::path argument;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {folder / ".", real.string() + ".msa"},
        {folder / "./", real.string() + ".msa"},
        {folder / "deeper" / "..", real.string() + ".msa"},
        {folder / "..", real.parent_path().string() + ".msa"},
    };
    // The cases above are no more than spelt paths; this folder must exist before the loop so that
    // "deeper/.." can be resolved on disk.
    std::filesystem::create_directory(folder / "deeper");
    for (const Case& c : cases) {
        const std::optional<ImagePath> image = ImagePathFor(c.argument.string());
        ASSERT_TRUE(image) << c.argument;
        EXPECT_EQ(image->path, c.expected) << c.argument;
        EXPECT_EQ(image->shown, c.expected.string()) << c.argument;
    }
}

TEST(ImagePath, RootHasNoPlaceBesideIt) {
    const std::filesystem::path root = std::filesystem::temp_directory_path().root_path();
    EXPECT_FALSE(ImagePathFor(root.string()));
}

}  // namespace
