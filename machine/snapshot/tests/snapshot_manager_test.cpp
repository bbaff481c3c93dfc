// The snapshot manager over small stand-in chunks: file layout, the load's checks and its
// all-or-nothing rule, slots and the preview, and saves that never lose the previous file.
#include "machine/snapshot/memory_snapshot.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>

#include "host_files/tests/permissions_bind.h"
#endif

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "machine/snapshot/snapshot_file_layout.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// Stand-in state: "NUM1" holds one value, "TEXT" a string and a block, "SHOT" a preview.
uint32_t g_number;
std::string g_text;
uint8_t g_block[16];
uint32_t g_preview;
// When set, SaveText still writes its whole body and only then returns false, so the refusal comes
// after bytes have already gone into the stream.
bool g_failSave;

bool SaveNumber(SnapshotStream& f) {
    SnapshotWriteU32(f, g_number);
    return true;
}
// The value goes into a local first and reaches g_number only once the stream reports no failure,
// so a body shorter than 4 bytes leaves the old number in place.
bool LoadNumber(SnapshotStream& f) {
    const uint32_t v = SnapshotReadU32(f);
    if (SnapshotFailed(f)) return false;
    g_number = v;
    return true;
}
bool SaveText(SnapshotStream& f) {
    SnapshotWriteString(f, g_text);
    SnapshotWriteBlock(f, g_block, sizeof g_block);
    return !g_failSave;
}
// Both fields are read before either global is assigned. A body that ends inside the block
// therefore leaves g_text unchanged too, although the string itself was read whole.
bool LoadText(SnapshotStream& f) {
    const std::string text = SnapshotReadString(f, 100);
    uint8_t block[16];
    SnapshotReadBlock(f, block, sizeof block);
    if (SnapshotFailed(f)) return false;
    g_text = text;
    std::copy(std::begin(block), std::end(block), g_block);
    return true;
}
bool SavePreview(SnapshotStream& f) {
    SnapshotWriteU32(f, g_preview);
    return true;
}
bool LoadPreview(SnapshotStream& f) {
    g_preview = SnapshotReadU32(f);
    return !SnapshotFailed(f);
}
// Refuses the value 0xBAD.
bool LoadNumberStrict(SnapshotStream& f) {
    const uint32_t v = SnapshotReadU32(f);
    // The value 0xBAD arrives in a complete 4-byte body, so this loader can fail on content alone,
    // with nothing wrong in the lengths.
    if (SnapshotFailed(f) || v == 0xBAD) return false;
    g_number = v;
    return true;
}

constexpr uint32_t kNum = SnapshotTag("NUM1");
constexpr uint32_t kText = SnapshotTag("TEXT");
constexpr uint32_t kShot = SnapshotTag("SHOT");

// Builds one chunk as it lies in a file: four tag bytes, the body length as a little-endian 32-bit
// number, then the body. The array parameter takes only four-character literals, and tag + 4 drops
// their closing zero. Chunk("NUM1", U32(5)) gives the letters NUM1, then 4 0 0 0, then 5 0 0 0, 12
// bytes in all.
Bytes Chunk(const char (&tag)[5], const Bytes& body) {
    Bytes out(tag, tag + 4);
    const uint32_t n = uint32_t(body.size());
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(n >> (8 * i)));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
Bytes U32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
// The left operand is taken by value, so chained sums leave the named pieces untouched and they
// can be reused in several files. Bytes is a std::vector, so argument-dependent lookup searches
// std and not this namespace: the operator must be declared ahead of its uses.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A file that cannot be opened gives an empty vector rather than an error, so a comparison with
// non-empty saved bytes also catches a missing file.
Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
// Opening truncates, so a test can rewrite the same slot with a shorter file and no old tail
// remains. The stream closes on return, which flushes the bytes before the next load opens the
// file.
void WriteAll(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string UniqueSuffix() { return std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()); }

class SnapshotManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // g_Snapshot outlives each test, and registering a tag it already holds is refused, so the
        // list has to be emptied before the two registrations below.
        g_Snapshot.ClearChunks();
        ASSERT_TRUE(g_Snapshot.RegisterChunk(kNum, LoadNumber, SaveNumber));
        ASSERT_TRUE(g_Snapshot.RegisterChunk(kText, LoadText, SaveText));
        g_number = 0x11223344;
        g_text = "hello";
        for (int i = 0; i < 16; ++i) g_block[i] = uint8_t(i);
        g_preview = 0;
        g_failSave = false;
        previous_ = fs::current_path();
        folder_ = fs::temp_directory_path() / ("kovra_snapshot_" + UniqueSuffix() + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "MemoryShot");
        // Slot paths are relative ("MemoryShot/..."), so moving here keeps the saves inside the
        // temporary folder. The old directory had to be read before this call.
        fs::current_path(folder_);
    }
    void TearDown() override {
        // The process leaves the folder before deleting it, since Windows does not remove a
        // directory that is some process's current one.
        fs::current_path(previous_);
        // Deleting the entries needs write permission on the directory, which one test takes away.
        // Giving it back here lets remove_all work even if that test ended early.
        fs::permissions(folder_ / "MemoryShot", fs::perms::owner_all);
        fs::remove_all(folder_);
        g_Snapshot.ClearChunks();
    }
    Bytes Saved() {
        Bytes bytes;
        EXPECT_TRUE(g_Snapshot.SaveToBytes(bytes));
        return bytes;
    }
    // directory_iterator gives no particular order, so the names are sorted to make comparisons
    // stable. As strings, "KovraMemoryShot_1.Kovra" comes before "KovraMemoryShot_10.Kovra",
    // because '.' sorts before '0'.
    std::vector<std::string> FolderNames() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder_ / "MemoryShot"))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path previous_, folder_;
};

TEST_F(SnapshotManagerTest, SaveWritesChunksInRegistrationOrderWithTheirLengths) {
    // The string's stored length is 6 for "hello" because it counts the closing zero. The TEXT
    // body is thus 4 + 6 + 16 = 26 bytes, and the file is 12 + 34 = 46.
    const Bytes expected =
        Chunk("NUM1", U32(0x11223344)) + Chunk("TEXT", U32(6) + Bytes{'h', 'e', 'l', 'l', 'o', 0} +
                                                           Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    EXPECT_EQ(Saved(), expected);
}

TEST_F(SnapshotManagerTest, RegistrationRefusesDuplicatesAndAFullList) {
    EXPECT_FALSE(g_Snapshot.RegisterChunk(kNum, LoadNumber, SaveNumber));
    // Filling starts at the current count, 2 after SetUp, and every i makes a different tag.
    // "LAST" is new as well, so its refusal can only come from the full list, not from a
    // duplicate.
    for (int i = g_Snapshot.ChunkCount(); i < kMaxSnapshotChunks; ++i)
        EXPECT_TRUE(g_Snapshot.RegisterChunk(0x41414100u + uint32_t(i), LoadNumber, SaveNumber));
    EXPECT_FALSE(g_Snapshot.RegisterChunk(SnapshotTag("LAST"), LoadNumber, SaveNumber));
    EXPECT_EQ(g_Snapshot.ChunkCount(), kMaxSnapshotChunks);
}

TEST_F(SnapshotManagerTest, LoadAcceptsAnyOrder) {
    // TEXT stands first here, the reverse of the registration order. Bytes(16, 9) needs its round
    // brackets: it means sixteen nines, where braces would make the two bytes 16 and 9.
    const Bytes file = Chunk("TEXT", U32(3) + Bytes{'a', 'b', 0} + Bytes(16, 9)) + Chunk("NUM1", U32(5));
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(file)) << g_Snapshot.LastError();
    EXPECT_EQ(g_number, 5u);
    EXPECT_EQ(g_text, "ab");
    EXPECT_EQ(g_block[15], 9);
}

// A file without a needed chunk would leave the machine a mix of the snapshot and the running
// state: it is refused before any chunk is applied, naming the first part missing. An optional
// part (the preview) may be missing.
TEST_F(SnapshotManagerTest, AFileLackingANeededPartIsRefusedWithThePartNamed) {
    // Only this part is registered as optional; the two from SetUp pass no need argument and count
    // as needed. With both of those absent, as in the case of the preview alone, the error names
    // NUM1, the first registered.
    ASSERT_TRUE(g_Snapshot.RegisterChunk(kShot, LoadPreview, SavePreview, ChunkNeed::kOptional));
    const Bytes num = Chunk("NUM1", U32(5)), text = Chunk("TEXT", U32(3) + Bytes{'a', 'b', 0} + Bytes(16, 9)),
                shot = Chunk("SHOT", U32(0xABCD));
    const struct {
        const char* what;
        Bytes file;
        std::string error;
    } cases[] = {
        {"0 bytes", {}, "The snapshot is empty; nothing was loaded."},
        {"the preview alone", shot, "The snapshot has no \"NUM1\" part; nothing was loaded."},
        {"without TEXT", num + shot, "The snapshot has no \"TEXT\" part; nothing was loaded."},
        {"without NUM1", shot + text, "The snapshot has no \"NUM1\" part; nothing was loaded."},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(g_Snapshot.LoadFromBytes(c.file)) << c.what;
        EXPECT_EQ(g_Snapshot.LastError(), c.error) << c.what;
        EXPECT_EQ(g_number, 0x11223344u) << c.what;
        EXPECT_EQ(g_text, "hello") << c.what;
        EXPECT_EQ(g_preview, 0u) << c.what;
    }
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(text + num)) << g_Snapshot.LastError();
    EXPECT_EQ(g_number, 5u);
    EXPECT_EQ(g_preview, 0u);
}

// Every way a file can be damaged fails and leaves every part as it was, even the parts that
// come before the damage.
TEST_F(SnapshotManagerTest, DamagedFilesFailAndChangeNothing) {
    // The old values differ from those in the damaged files (99 and "new"), so a part applied and
    // not put back would show.
    g_number = 1;
    g_text = "old";
    const Bytes good = Chunk("NUM1", U32(99)) + Chunk("TEXT", U32(4) + Bytes{'n', 'e', 'w', 0} + Bytes(16, 7));
    struct Case {
        const char* what;
        Bytes file;
    };
    // Most cases open with a valid NUM1, which would change g_number if it were applied before the
    // damage was found. The inner string claims 60 bytes, within LoadText's limit of 100, but only
    // 20 follow it in the body. The last length reads as 0x7FFFFFFF, little-endian.
    std::vector<Case> cases = {
        {"unknown tag after a good chunk", Chunk("NUM1", U32(99)) + Chunk("WHAT", U32(1))},
        {"body longer than its loader reads", Chunk("NUM1", U32(99) + U32(0)) + Chunk("TEXT", Bytes(4 + 4 + 16, 0))},
        {"body shorter than its loader reads",
         Chunk("NUM1", U32(99)) + Chunk("TEXT", U32(4) + Bytes{'n', 'e', 'w', 0})},
        {"inner string running past its body", Chunk("NUM1", U32(99)) + Chunk("TEXT", U32(60) + Bytes(20, 1))},
        {"length beyond the file", Chunk("NUM1", U32(99)) + Bytes{'T', 'E', 'X', 'T', 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    // Cut at every byte: inside headers, inside bodies and at the chunk boundary (a file
    // without "TEXT").
    for (size_t cut = 1; cut < good.size(); ++cut)
        cases.push_back({"truncated", Bytes(good.begin(), good.begin() + cut)});
    for (const Case& c : cases) {
        EXPECT_FALSE(g_Snapshot.LoadFromBytes(c.file)) << c.what << " (" << c.file.size() << " bytes)";
        EXPECT_FALSE(g_Snapshot.LastError().empty());
        EXPECT_EQ(g_number, 1u) << c.what;
        EXPECT_EQ(g_text, "old") << c.what;
    }
    // Loading the undamaged file last shows that the refusals above came from the damage. That
    // file is 12 + 32 = 44 bytes, so the cuts run from 1 to 43, and the one at 12 leaves a whole
    // NUM1 and nothing else.
    EXPECT_TRUE(g_Snapshot.LoadFromBytes(good));
    EXPECT_EQ(g_number, 99u);
}

TEST_F(SnapshotManagerTest, AChunkThatFailsToLoadPutsBackTheChunksBeforeIt) {
    // NUM1 is already registered with the plain loader and a second registration would be refused,
    // so the list is cleared to bring in the strict one.
    g_Snapshot.ClearChunks();
    g_Snapshot.RegisterChunk(kNum, LoadNumberStrict, SaveNumber);
    g_Snapshot.RegisterChunk(kText, LoadText, SaveText);
    g_number = 1;
    g_text = "old";
    // TEXT comes first and is sound, so the failure lies in the chunk after it. Its block is all
    // sevens, so finding 15 in the last byte below means the block was put back along with the
    // string.
    const Bytes file = Chunk("TEXT", U32(4) + Bytes{'n', 'e', 'w', 0} + Bytes(16, 7)) + Chunk("NUM1", U32(0xBAD));
    EXPECT_FALSE(g_Snapshot.LoadFromBytes(file));
    EXPECT_NE(g_Snapshot.LastError().find("\"NUM1\""), std::string::npos) << g_Snapshot.LastError();
    EXPECT_EQ(g_text, "old");
    EXPECT_EQ(g_block[15], 15);
    EXPECT_EQ(g_number, 1u);
}

// Slots count from 0 and file names from 1, so slot 9 is file 10. Numbers outside 0 to 9 give an
// empty path, and saving or loading with them fails.
TEST_F(SnapshotManagerTest, SlotFilesAreNumberedFromOne) {
    EXPECT_EQ(SnapshotSlotPath(0), "MemoryShot/KovraMemoryShot_1.Kovra");
    EXPECT_EQ(SnapshotSlotPath(9), "MemoryShot/KovraMemoryShot_10.Kovra");
    EXPECT_EQ(SnapshotSlotPath(10), "");
    EXPECT_EQ(SnapshotSlotPath(-1), "");
    EXPECT_STREQ(kDefaultSnapshotPath, "MemoryShot/DefaultSnapshot.Kovra");

    ASSERT_TRUE(g_Snapshot.SaveSlot(0));
    ASSERT_TRUE(g_Snapshot.SaveSlot(9));
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"KovraMemoryShot_1.Kovra", "KovraMemoryShot_10.Kovra"}));
    EXPECT_EQ(ReadAll("MemoryShot/KovraMemoryShot_10.Kovra"), Saved());
    EXPECT_FALSE(g_Snapshot.SaveSlot(10));
    EXPECT_FALSE(g_Snapshot.LoadSlot(-1));
}

TEST_F(SnapshotManagerTest, SlotRoundTripAndErase) {
    ASSERT_TRUE(g_Snapshot.SaveSlot(3));
    g_number = 0;
    g_text.clear();
    ASSERT_TRUE(g_Snapshot.LoadSlot(3)) << g_Snapshot.LastError();
    EXPECT_EQ(g_number, 0x11223344u);
    EXPECT_EQ(g_text, "hello");

    // Erasing reports whether there was a file to erase: the second call on the same slot returns
    // false. The load error then names file 4, since slot 3 is stored under the next number.
    EXPECT_TRUE(g_Snapshot.EraseSlot(3));
    EXPECT_TRUE(FolderNames().empty());
    EXPECT_FALSE(g_Snapshot.EraseSlot(3));
    EXPECT_FALSE(g_Snapshot.LoadSlot(3));
    EXPECT_NE(g_Snapshot.LastError().find("KovraMemoryShot_4.Kovra"), std::string::npos);
}

TEST_F(SnapshotManagerTest, SerializeOnAnyPath) {
    // The second argument picks the direction: false saves to the path, true loads from it.
    ASSERT_TRUE(g_Snapshot.Serialize(kDefaultSnapshotPath, false));
    g_number = 0;
    ASSERT_TRUE(g_Snapshot.Serialize(kDefaultSnapshotPath, true));
    EXPECT_EQ(g_number, 0x11223344u);
    EXPECT_FALSE(g_Snapshot.Serialize("MemoryShot/none.Kovra", true));
}

TEST_F(SnapshotManagerTest, PreviewReadsOnlyTheShotChunk) {
    g_Snapshot.RegisterChunk(kShot, LoadPreview, SavePreview);
    // The 3-byte TEXT body is too short for LoadText, but this call fails for want of a SHOT
    // chunk.
    WriteAll("MemoryShot/KovraMemoryShot_2.Kovra", Chunk("NUM1", U32(7)) + Chunk("TEXT", Bytes(3, 0)));
    EXPECT_FALSE(g_Snapshot.LoadSlotPreview(1));  // no "SHOT" chunk

    // The preview is found past a tag that nobody registered, and the stray 'X' after it does no
    // harm. A full load is stricter: it refuses a file with an unknown tag.
    WriteAll("MemoryShot/KovraMemoryShot_2.Kovra",
             Chunk("NUM1", U32(7)) + Chunk("ZZZZ", Bytes(5, 0)) + Chunk("SHOT", U32(0xABCD)) + Bytes{'X'});
    EXPECT_TRUE(g_Snapshot.LoadSlotPreview(1)) << g_Snapshot.LastError();
    EXPECT_EQ(g_preview, 0xABCDu);
    EXPECT_EQ(g_number, 0x11223344u);  // nothing else was loaded

    WriteAll("MemoryShot/KovraMemoryShot_2.Kovra", Chunk("SHOT", Bytes{1, 2}));
    EXPECT_FALSE(g_Snapshot.LoadSlotPreview(1));  // a body too short for the preview
    EXPECT_FALSE(g_Snapshot.LoadSlotPreview(5));  // no file

    g_Snapshot.ClearChunks();
    g_Snapshot.RegisterChunk(kNum, LoadNumber, SaveNumber);
    WriteAll("MemoryShot/KovraMemoryShot_2.Kovra", Chunk("SHOT", U32(1)));
    EXPECT_FALSE(g_Snapshot.LoadSlotPreview(1));  // no "SHOT" chunk kind registered
}

// A save that cannot be completed reports it and leaves the previous file as it was.
TEST_F(SnapshotManagerTest, FailedSavesKeepThePreviousFile) {
    ASSERT_TRUE(g_Snapshot.SaveSlot(0));
    const Bytes previous = ReadAll("MemoryShot/KovraMemoryShot_1.Kovra");
    // The state now differs from what the file holds, so a save that wrongly went through would
    // change the bytes compared at the end.
    g_number = 0x55555555;

    g_failSave = true;  // a chunk refuses to save (the real floppy drive does)
    EXPECT_FALSE(g_Snapshot.SaveSlot(0));
    EXPECT_NE(g_Snapshot.LastError().find("\"TEXT\""), std::string::npos) << g_Snapshot.LastError();
    g_failSave = false;

#ifndef _WIN32
    {  // the disk fills up while the new file is written
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        // Writing past the file size limit raises SIGXFSZ, whose default action ends the process.
        // Ignored, it lets the write fail with an error that the save can report.
        auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved;
        // Only the soft limit is lowered, to 10 bytes against the 46 that a save needs. The hard
        // limit stays, so the process may raise the soft one again without privileges.
        lowered.rlim_cur = 10;
        setrlimit(RLIMIT_FSIZE, &lowered);
        EXPECT_FALSE(g_Snapshot.SaveSlot(0));
        // The limit covers every file the process writes, so it is lifted before the checks below
        // can print anything to a redirected log.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_NE(g_Snapshot.LastError().find("unchanged"), std::string::npos) << g_Snapshot.LastError();
    }
#endif
    EXPECT_EQ(ReadAll("MemoryShot/KovraMemoryShot_1.Kovra"), previous);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"KovraMemoryShot_1.Kovra"});  // nothing left beside it

    EXPECT_FALSE(g_Snapshot.Serialize("no such folder/x.Kovra", false));
}

#ifndef _WIN32
TEST_F(SnapshotManagerTest, SaveIntoAnUnwritableFolderKeepsThePreviousFile) {
    ASSERT_TRUE(g_Snapshot.SaveSlot(0));
    const Bytes previous = ReadAll("MemoryShot/KovraMemoryShot_1.Kovra");
    g_number = 0x55555555;
    // Read and execute still allow listing the folder and opening its files, but not creating,
    // renaming or deleting entries in it.
    fs::permissions(folder_ / "MemoryShot", fs::perms::owner_read | fs::perms::owner_exec);
    {
        // Root passes over permission bits, so the line above would not stop its save. The object
        // lives only to the end of this block, and is gone before the permissions are given back.
        const PermissionsBind bind;  // root included
        EXPECT_TRUE(bind.Bound());
        EXPECT_FALSE(g_Snapshot.SaveSlot(0));
    }
    fs::permissions(folder_ / "MemoryShot", fs::perms::owner_all);
    EXPECT_EQ(ReadAll("MemoryShot/KovraMemoryShot_1.Kovra"), previous);
}
#endif

}  // namespace
