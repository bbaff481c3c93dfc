/*
 * Lays out host folder trees on a floppy image and checks the result against exact expectations:
 * short names, cluster order, dates, limits and error texts. The whole-build tests fill a
 * FixtureFolder, pass it to BuildDisk, and compare both the printed output and the volume read
 * back from the image. The tests where a file changes after the scan call BuildHostTree and
 * FloppyImage themselves, since the change has to fall between scanning and writing. The expected
 * numbers share one disk shape: 801 data clusters of 1024 bytes, numbered 2 to 802, and a root
 * directory of 112 entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include "tools/pellow/tests/disk_build.h"
#include "tools/pellow/tests/fixture_folder.h"
#include "tools/pellow/src/floppy_image.h"
#include "tools/pellow/src/host_dir.h"
#include "tools/pellow/src/host_tree.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Asks the host itself instead of assuming by platform: true only if some listed entry both begins
// with a dot and is marked hidden. The folder must therefore already hold a dot file when this is
// called; with no entries the answer is false.
bool HostHidesDotFiles(const std::filesystem::path& folder) {
    std::vector<HostEntry> entries;
    std::string failure;
    ListHostDirectory(folder, entries, failure);
    return std::any_of(entries.begin(), entries.end(), [](const HostEntry& e) { return e.name[0] == '.' && e.hidden; });
}

// Ties two counts together: the clusters in use on the volume and the free clusters of the build
// must add up to 801, so a leaked or doubly counted cluster shows even when each file reads back
// well. The checks are EXPECTs, so a caller goes on after a failure and must still guard its own
// lookups.
void ExpectSoundVolume(const DiskBuild& build) {
    EXPECT_TRUE(build.ok) << build.output;
    EXPECT_EQ(build.volume.problems, std::vector<std::string>{});
    EXPECT_EQ(build.volume.label, "VORLANE");
    EXPECT_EQ(build.volume.usedClusters, 801 - build.freeClusters);
}

#ifndef _WIN32
// Sets access and last-write time alike, to a whole second. The ASSERT leaves only this function
// when it fails, so the calling test carries on.
void SetLastWrite(const std::filesystem::path& path, std::int64_t seconds) {
    const timespec moment{static_cast<time_t>(seconds), 0};
    const timespec times[2] = {moment, moment};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << std::strerror(errno);
}
#endif

// Clusters in the order directories and files appear, pre-order: 2, 3, 4, ... with no gap.
void ExpectClustersInTreeOrder(const FatVolume& volume) {
    // Data clusters are numbered from 2 in a FAT. An empty file has no clusters and so leaves the
    // count where it is; a folder's own clusters come before those of its contents.
    int next = 2;
    for (const std::string& path : volume.order)
        for (int cluster : volume.files.at(path).clusters) EXPECT_EQ(cluster, next++) << path;
}

// The names are chosen to collide once shortened: both verylongname files cut down to
// VERYLONG.TEX, and both + and = become _, so the second of each pair needs a ~1. The sizes 1023,
// 1024 and 1025 sit on either side of one full cluster.
TEST(TreeLayout, EveryFileComesBackByteForByteUnderItsShortName) {
    FixtureFolder fixture;
    struct Entry {
        const char* host;
        const char* onDisk;
        std::size_t size;
    };
    const Entry files[] = {
        {"readme.txt", "README.TXT", 1023},
        {"exactly.bin", "EXACTLY.BIN", 1024},
        {"onemore.bin", "ONEMORE.BIN", 1025},
        {"empty.txt", "EMPTY.TXT", 0},
        {"verylongname1.text", "VERYLONG.TEX", 3000},
        {"verylongname2.text", "VERYLO~1.TEX", 10},
        {"a+b.txt", "A_B.TXT", 7},
        {"a=b.txt", "A_B~1.TXT", 8},
        {"Sub Folder/inner.dat", "SUB_FOLD/INNER.DAT", 2048},
        {"Sub Folder/deeper/leaf.txt", "SUB_FOLD/DEEPER/LEAF.TXT", 1},
        {"Sub Folder/deeper/Nothing.txt", "SUB_FOLD/DEEPER/NOTHING.TXT", 0},
    };
    // Each file gets its own seed, so contents swapped between two files would be noticed. The
    // checking loop restarts at 0 and must walk the array in the same order to make the same
    // patterns again.
    unsigned seed = 0;
    for (const Entry& file : files) fixture.File(file.host, PatternBytes(file.size, ++seed));
    fixture.Folder("Sub Folder/deeper/emptydir");
    fixture.Folder("music");
    fixture.File(".git/config", PatternBytes(100, 99));  // a dot folder stays off the disk

    const DiskBuild build = BuildDisk(fixture.Root());
    ExpectSoundVolume(build);
    ExpectClustersInTreeOrder(build.volume);
    seed = 0;
    for (const Entry& file : files) {
        ASSERT_TRUE(build.volume.files.count(file.onDisk)) << file.onDisk;
        const FatFile& found = build.volume.files.at(file.onDisk);
        EXPECT_EQ(found.attribute, 0) << file.onDisk;
        EXPECT_EQ(found.size, file.size) << file.onDisk;
        EXPECT_EQ(found.contents, PatternBytes(file.size, ++seed)) << file.onDisk;
        // An empty file owns no cluster, and its directory entry says so with a first cluster of
        // 0.
        if (file.size == 0) {
            EXPECT_EQ(found.firstCluster, 0) << file.onDisk;
        }
    }
    for (const char* folder : {"MUSIC", "SUB_FOLD", "SUB_FOLD/DEEPER", "SUB_FOLD/DEEPER/EMPTYDIR"}) {
        ASSERT_TRUE(build.volume.files.count(folder)) << folder;
        EXPECT_EQ(build.volume.files.at(folder).attribute, 0x10) << folder;
        // A FAT directory entry gives a folder's size as 0 however many clusters it takes; its
        // length is known only from its cluster chain.
        EXPECT_EQ(build.volume.files.at(folder).size, 0u) << folder;
        EXPECT_EQ(build.volume.files.at(folder).clusters.size(), 1u) << folder;
    }
    // The map holds folders as well as files, so 11 files and 4 folders make 15. An exact count
    // also proves that neither .git nor its config reached the disk.
    EXPECT_EQ(build.volume.files.size(), std::size(files) + 4);
    // 1 + 1 + 2 + 0 + 3 + 1 + 1 + 1 (files) + 2 (inner) + 1 (leaf) + 4 folders.
    EXPECT_EQ(build.freeClusters, 801 - 17);
}

TEST(TreeLayout, FilesWhoseNameBeginsWithADotAreKept) {
    FixtureFolder fixture;
    fixture.File(".profile", PatternBytes(12, 1));
    // The file has to exist before the host is asked. Where dot files are marked hidden the
    // expectation below does not apply, so the test is skipped there.
    if (HostHidesDotFiles(fixture.Root())) GTEST_SKIP() << "this host marks dot files hidden";
    const DiskBuild build = BuildDisk(fixture.Root());
    ExpectSoundVolume(build);
    ASSERT_TRUE(build.volume.files.count("PROFILE"));
    EXPECT_EQ(build.volume.files.at("PROFILE").contents, PatternBytes(12, 1));
}

// Within each folder the names that sort later come first, files and folders mixed: zeta, beta,
// alpha.txt, and inside beta gamma before epsilon.txt. Three folders and two one-byte files take a
// cluster each and the empty epsilon.txt none, which leaves 801 - 5 = 796.
TEST(TreeLayout, ListingShowsHostNamesInDiskOrderIndentedByDepth) {
    FixtureFolder fixture;
    fixture.File("alpha.txt", {1});
    fixture.File("beta/gamma/delta.txt", {2});
    fixture.File("beta/epsilon.txt", {});
    fixture.Folder("zeta");
    const DiskBuild build = BuildDisk(fixture.Root());
    EXPECT_EQ(build.output,
              "[zeta]\n"
              "[beta]\n"
              "  [gamma]\n"
              "    delta.txt\n"
              "  epsilon.txt\n"
              "alpha.txt\n"
              "Free data cluster: 796\n");
    ExpectSoundVolume(build);
    EXPECT_EQ(build.volume.order, (std::vector<std::string>{"ZETA", "BETA", "BETA/GAMMA", "BETA/GAMMA/DELTA.TXT",
                                                            "BETA/EPSILON.TXT", "ALPHA.TXT"}));
}

TEST(TreeLayout, EmptyFolderGivesTheSmallestImage) {
    FixtureFolder fixture;
    const DiskBuild build = BuildDisk(fixture.Root());
    ExpectSoundVolume(build);
    EXPECT_EQ(build.output, "Free data cluster: 801\n");
    EXPECT_TRUE(build.volume.files.empty());
    // The boot sector's record holds the serial number's three bytes among the coded runs.
    ASSERT_EQ(build.msa.size(), 1048u);
    // After a 10-byte header each track is a two-byte length, high byte first, and then its data.
    // The first track's 50 bytes fill 12 to 61, which puts the next length at 62; its 24 bytes
    // fill 64 to 87, so the remaining records start at 88.
    EXPECT_EQ(Bytes(build.msa.begin() + 10, build.msa.begin() + 12), (Bytes{0x00, 50}));
    EXPECT_EQ(Bytes(build.msa.begin() + 62, build.msa.begin() + 64), (Bytes{0x00, 24}));
    // The other 160 tracks are all alike: a length of 4, then one run made of the marker E5, the
    // repeated byte E5 and the count 0x1400, which is 5120 bytes or ten sectors of 512. They end
    // the file exactly: 88 + 160 * 6 = 1048.
    for (std::size_t record = 0; record < 160; ++record) {
        const auto at = build.msa.begin() + 88 + record * 6;
        EXPECT_EQ(Bytes(at, at + 6), (Bytes{0x00, 0x04, 0xE5, 0xE5, 0x14, 0x00})) << record;
    }
}

TEST(TreeLayout, RootHolds111EntriesBesideTheLabel) {
    for (int entries : {111, 112}) {
        FixtureFolder fixture;
        for (int i = 0; i < entries; ++i) fixture.File("f" + std::to_string(i), {});
        const DiskBuild build = BuildDisk(fixture.Root());
        // The label takes one of the 112 root entries, so 111 files just fit and 112 files ask for
        // 113. In the failing case the error is the whole output: the root is refused before a
        // single name is listed.
        if (entries == 111) {
            ExpectSoundVolume(build);
            EXPECT_EQ(build.volume.files.size(), 111u);
        } else {
            EXPECT_FALSE(build.ok);
            EXPECT_EQ(build.output, "ERROR: Too much files in root directory (113 > 112)\n");
        }
    }
}

TEST(TreeLayout, SubdirectoryTakesClustersForItsEntriesAndDots) {
    // A cluster holds 1024 / 32 = 32 directory entries, and "." and ".." use two of them. So 30
    // files fill one cluster, 31 make 33 entries and need a second, 62 make 64 and fill two, and
    // 63 make 65 and need a third.
    for (const auto& [entries, clusters] : {std::pair{0, 1u}, {30, 1u}, {31, 2u}, {62, 2u}, {63, 3u}}) {
        FixtureFolder fixture;
        fixture.Folder("dir");
        for (int i = 0; i < entries; ++i) fixture.File("dir/f" + std::to_string(i), {});
        const DiskBuild build = BuildDisk(fixture.Root());
        ExpectSoundVolume(build);
        EXPECT_EQ(build.volume.files.at("DIR").clusters.size(), clusters) << entries << " entries";
        EXPECT_EQ(build.volume.files.size(), static_cast<std::size_t>(entries) + 1);
    }
}

TEST(TreeLayout, ContentFillsTheDiskToItsLastCluster) {
    FixtureFolder fixture;
    fixture.File("big.bin", PatternBytes(800 * 1024, 1));
    fixture.File("after.bin", PatternBytes(1024, 2));
    const DiskBuild full = BuildDisk(fixture.Root());
    ExpectSoundVolume(full);
    EXPECT_NE(full.output.find("Free data cluster: 0\n"), std::string::npos);
    // big.bin is laid out first and takes the 800 clusters 2 to 801, leaving 802, the last one,
    // for after.bin.
    EXPECT_EQ(full.volume.files.at("AFTER.BIN").clusters, (std::vector<int>{802}));
    EXPECT_EQ(full.volume.files.at("BIG.BIN").clusters.back(), 801);
    EXPECT_EQ(full.volume.files.at("BIG.BIN").contents, PatternBytes(800 * 1024, 1));

    // One byte more turns after.bin into two clusters, 802 in all for a disk of 801. Its name is
    // still in the output, because a name is printed before its space is found to be missing.
    fixture.File("after.bin", PatternBytes(1025, 2));
    const DiskBuild over = BuildDisk(fixture.Root());
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.output, "big.bin\nafter.bin\nERROR: No more space on the disk.\n");
}

TEST(TreeLayout, FolderThatNeedsMoreClustersThanAreFreeDoesNotFit) {
    FixtureFolder fixture;
    // Fills all 801 clusters, so the folder fails although it is empty: it still needs one cluster
    // for its dots.
    fixture.File("big.bin", PatternBytes(801 * 1024, 1));
    fixture.Folder("a folder");
    const DiskBuild build = BuildDisk(fixture.Root());
    EXPECT_FALSE(build.ok);
    EXPECT_EQ(build.output, "big.bin\n[a folder]\nERROR: No more space on the disk.\n");
}

// Both sizes are ones that a 32-bit number gets wrong. 2^31 is one more than a signed one can
// hold, and 2^32 + 1024 cut to 32 bits is 1024, which would pass for a file of a single cluster.
TEST(TreeLayout, FilesOfTwoGigabytesOrMoreDoNotFit) {
    // Sparse files: nothing of them is read. A file system that cannot hold a file this large (seen
    // under Wine on a CI machine) cannot show the case.
    for (const std::uintmax_t size : {std::uintmax_t{1} << 31, (std::uintmax_t{1} << 32) + 1024}) {
        FixtureFolder fixture;
        const std::filesystem::path huge = fixture.File("huge.bin", {});
        std::error_code error;
        std::filesystem::resize_file(huge, size, error);
        if (error) GTEST_SKIP() << "this host cannot make a sparse file of " << size << " bytes: " << error.message();
        const DiskBuild build = BuildDisk(fixture.Root());
        EXPECT_FALSE(build.ok) << size;
        EXPECT_EQ(build.output, "huge.bin\nERROR: No more space on the disk.\n") << size;
    }
}

#ifndef _WIN32
TEST(TreeLayout, FileWrittenAfter2038KeepsItsDate) {
    FixtureFolder fixture;
    const std::filesystem::path late = fixture.File("late.txt", PatternBytes(10, 3));
    SetLastWrite(late, 2224756800);  // 2040-07-01 12:00 UTC, past a 32-bit time_t
    const DiskBuild build = BuildDisk(fixture.Root());
    ASSERT_TRUE(build.ok) << build.output;
    const std::uint16_t date = build.volume.files.at("LATE.TXT").date;
    // A FAT date keeps the years since 1980 in the top seven bits, the month in the next four and
    // the day in the low five. For 2040-07-01 that is 60, 7 and 1.
    EXPECT_EQ(date >> 9, 2040 - 1980);
    EXPECT_EQ(date >> 5 & 15, 7);
    EXPECT_EQ(date & 31, 1);
}
#endif

TEST(TreeLayout, EveryEntryButTheLabelHasAValidDateAndDotsCarryTheirFolders) {
    FixtureFolder fixture;
    fixture.File("outer/inner/leaf.txt", {1});
    fixture.File("outer/note.txt", {2});
    fixture.Folder("empty");
#ifndef _WIN32
    // The times are set after the folders are filled, because adding an entry changes a folder's
    // last-write time.
    SetLastWrite(fixture.Root() / "outer" / "inner", 1289567656);  // 2010-11-12 13:14:16 UTC
    SetLastWrite(fixture.Root() / "outer", 981173106);             // 2001-02-03 04:05:06 UTC
#endif
    const DiskBuild build = BuildDisk(fixture.Root());
    ExpectSoundVolume(build);
    // EMPTY, OUTER; their dots; INNER, NOTE.TXT; INNER's dots; LEAF.TXT.
    ASSERT_EQ(build.volume.stamps.size(), 11u);
    for (const FatStamp& stamp : build.volume.stamps) {
        // The day needs no upper check, as five bits cannot exceed 31. A date field left at zero
        // gives month 0 and day 0 and fails here.
        const int month = stamp.date >> 5 & 15;
        const int day = stamp.date & 31;
        EXPECT_TRUE(month >= 1 && month <= 12 && day >= 1) << stamp.path << " month " << month << " day " << day;
        const std::size_t slash = stamp.path.rfind('/');
        // Only the "." and ".." entries go on. For OUTER/INNER/.. the part before the last slash
        // is OUTER/INNER, the folder that holds the entry, and that is whose date and time both
        // dots must carry.
        if (slash == std::string::npos || stamp.path[slash + 1] != '.') continue;
        const FatFile& folder = build.volume.files.at(stamp.path.substr(0, slash));
        EXPECT_EQ(stamp.date, folder.date) << stamp.path;
        EXPECT_EQ(stamp.time, folder.time) << stamp.path;
    }
#ifndef _WIN32
    // So INNER's ".." is seen to carry INNER's own date, not its parent's.
    EXPECT_NE(build.volume.files.at("OUTER").date, build.volume.files.at("OUTER/INNER").date);
#endif
}

TEST(TreeLayout, FileThatShrankSinceTheScanIsAnError) {
    FixtureFolder fixture;
    const std::filesystem::path file = fixture.File("shrinks.bin", PatternBytes(3000, 1));
    testing::internal::CaptureStdout();
    const std::unique_ptr<HostNodeList> tree = BuildHostTree(fixture.Root(), "root");
    ASSERT_TRUE(tree);
    // The old and new sizes both take three clusters, so only the count of bytes read can tell
    // that the file shrank. The scan has already recorded 3000.
    std::filesystem::resize_file(file, 2999);
    FloppyImage image;
    ASSERT_TRUE(image.Format(2, 10, 81));
    EXPECT_FALSE(image.WriteRootDirectory(*tree));
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("shrinks.bin\nERROR: Could not load host file \"root") + separator +
                  "shrinks.bin\" (it is shorter than when its folder was listed)\n");
}

// A file listed by the scan whose place something else took before it is read: never waited on
// (a FIFO would block an ordinary open until a writer came), never read as a file.
TEST(TreeLayout, FileTakenAwaySinceTheScanIsAnError) {
    // Each change is applied between scan and write, and the reason is the text expected in
    // brackets in the error. The lambdas capture nothing, which lets them convert to plain
    // function pointers.
    struct Change {
        const char* what;
        void (*apply)(const std::filesystem::path& file);
        const char* reason;
    };
    const Change changes[] = {
        {"removed", [](const std::filesystem::path& file) { std::filesystem::remove(file); }, "it does not exist"},
        {"replaced by a folder",
         [](const std::filesystem::path& file) {
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         },
         "it is a folder, not a regular file"},
#ifndef _WIN32
        {"replaced by a FIFO",
         [](const std::filesystem::path& file) {
             std::filesystem::remove(file);
             ASSERT_EQ(mkfifo(file.c_str(), 0600), 0) << std::strerror(errno);
         },
         "it is a FIFO, not a regular file"},
        {"replaced by a link to a device",
         [](const std::filesystem::path& file) {
             // The link is there to be followed to its target: /dev/zero never comes to an end, so
             // reading it as a file would not run out of bytes.
             std::filesystem::remove(file);
             std::filesystem::create_symlink("/dev/zero", file);
         },
         "it is a device, not a regular file"},
        {"replaced by a broken link",
         [](const std::filesystem::path& file) {
             std::filesystem::remove(file);
             std::filesystem::create_symlink("nowhere", file);
         },
         "it is a broken link"},
#endif
    };
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        FixtureFolder fixture;
        const std::filesystem::path file = fixture.File("taken.bin", PatternBytes(10, 1));
        testing::internal::CaptureStdout();
        const std::unique_ptr<HostNodeList> tree = BuildHostTree(fixture.Root(), "root");
        change.apply(file);
        FloppyImage image;
        const bool formatted = image.Format(2, 10, 81);
        // The results are kept in bools and checked only after the captured output is fetched. An
        // ASSERT here could leave the test with standard output still captured, and the next
        // capture would then fail. The && also keeps a null tree from being dereferenced.
        const bool laidOut = tree && formatted && image.WriteRootDirectory(*tree);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("taken.bin\nERROR: Could not load host file \"root") + separator + "taken.bin\" (" +
                      change.reason + ")\n");
        EXPECT_TRUE(tree && formatted);
        EXPECT_FALSE(laidOut);
    }
}

TEST(TreeLayout, FolderThatCannotBeListedIsAnErrorThatSaysWhy) {
    FixtureFolder fixture;
    fixture.File("plain.txt", {1});
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"plain.txt", "it is a regular file, not a folder"},
        {"missing", "it does not exist"},
#ifndef _WIN32
        {"fifo", "it is a FIFO, not a folder"},
#endif
    };
#ifndef _WIN32
    // Made before any capture starts, so a failed ASSERT can leave the test at once.
    ASSERT_EQ(mkfifo((fixture.Root() / "fifo").c_str(), 0600), 0) << std::strerror(errno);
#endif
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(BuildHostTree(fixture.Root() / c.name, c.name)) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("ERROR: Could not read host directory \"") + c.name + "\" (" + c.reason + ")\n");
    }
}

TEST(TreeLayout, LinkedFoldersAreNotFollowed) {
    FixtureFolder fixture;
    fixture.File("real/file.txt", {1, 2, 3});
    std::error_code error;
    // The loop link points back at the root from inside it, so a scan that followed links would
    // descend without end. The alias link would instead show the contents of real a second time.
    std::filesystem::create_directory_symlink(fixture.Root(), fixture.Root() / "real" / "loop", error);
    // Both links share one error code, and the second is tried only if the first worked, so that
    // its success cannot wipe out the first one's error.
    if (!error) std::filesystem::create_directory_symlink(fixture.Root() / "real", fixture.Root() / "alias", error);
    if (error) GTEST_SKIP() << "this host cannot make folder links: " << error.message();
    const DiskBuild build = BuildDisk(fixture.Root());
    ExpectSoundVolume(build);
    EXPECT_EQ(build.volume.order, (std::vector<std::string>{"REAL", "REAL/FILE.TXT"}));
}

}  // namespace
