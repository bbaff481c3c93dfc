// The settings table, the "ROMS" section and the choice of store, over the in-memory stores.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "machine/rom_list.h"
#include "machine/settings.h"
#include "machine/settings_io.h"
#include "machine/tests/memory_profile.h"
#include "machine/tests/profile_cases.h"
#include "machine/tests/working_folder.h"
#ifndef _WIN32
#include "host_files/tests/file_size_limit.h"
#endif

namespace {

namespace fs = std::filesystem;

// Each test in a folder of its own (the ini file is ".\Kovra.ini" in the working directory),
// with empty stores and the defaults of an empty store in the globals.
class SettingsTest : public ::testing::Test {
protected:
    // The folder comes first, because the ini path is relative to it. LoadDefaults opens a store
    // itself, so the list of opened stores is cleared last, and a test sees its own opens alone.
    void SetUp() override {
        m_work.emplace("kovra_settings");
        CMemoryProfile::Registry().clear();
        CMemoryProfile::Refused().clear();
        g_OptAutorun = false;
        g_AutorunIni.clear();
        LoadDefaults();
        CMemoryProfile::Opened().clear();
    }
    // The ROM list is global and would carry its entries into the next test.
    void TearDown() override {
        m_work.reset();
        g_RomList.Clear();
    }

    // Reads from a store without any keys, so each setting that is read takes its default. Tests
    // also call it halfway, to wipe values that a later read must bring back.
    static void LoadDefaults() {
        g_RomList.Clear();
        CMemoryProfile empty(false);
        empty.Open("empty");
        ReadSettings(empty);
    }

    // A store holding the given ini text.
    static CMemoryProfile StoreWith(const std::string& text) {
        WriteTextFile("store.ini", text);
        CMemoryProfile store(true);
        store.Open("store.ini");
        return store;
    }

    // A 64-byte file that is a TOS image by its first word.
    static std::string MakeTos(const std::string& name) {
        // The first word is big-endian, 0x602E, so 0x60 is stored first; the rest of the file is
        // zeros.
        std::string bytes(64, '\0');
        bytes[0] = '\x60';
        bytes[1] = '\x2E';
        WriteTextFile(name, bytes);
        return name;
    }

    // Optional, so that the folder is made in SetUp and can be given up in TearDown, before the
    // fixture itself is destroyed.
    std::optional<WorkingFolder> m_work;
};

TEST_F(SettingsTest, AnEmptyStoreGivesEveryDefault) {
    // The value for a missing key is 0, and the lower limit then lifts it to 1.
    EXPECT_EQ(g_FrameSkip, 1) << "0 is below 1";
    EXPECT_EQ(g_bAskFullscreen, 1);
    EXPECT_EQ(g_bConfirmQuit, 1);
    EXPECT_EQ(g_VideoRate, 50);
    EXPECT_EQ(g_nCurrentSlot, -1);
    EXPECT_EQ(g_RAMSize, 2);
    EXPECT_EQ(g_YMSound, 1);
    EXPECT_EQ(g_bDACSound, 1);
    EXPECT_EQ(g_bLowPass, 1);
    EXPECT_EQ(g_DiskSound, 1);
    EXPECT_EQ(g_Machine, 0);
    EXPECT_EQ(g_bDefautMemRun, 1);
    EXPECT_EQ(g_bArrowForJoystick, 1);
    EXPECT_EQ(g_AutoInsertDiskA, 1);
    EXPECT_EQ(g_AutoAskReset, 1);
    // One check for the settings whose default is 0.
    EXPECT_EQ(g_ForceVBLSync + g_VideoDevice + g_VideoAdapter + g_VideoRefresh + g_bFullscreen + g_bForceDesktop +
                  g_FastDisk + g_bProfile + g_bSoundDebug + g_bDontShow + g_bSoundStickyFocus + g_bSoundStereo +
                  g_bUseJoystick + g_bUseTexture + g_bUseTextureFiltering + g_FullSpeed + g_FloppyAProtected,
              0);
    EXPECT_EQ(g_DriveA, "");
    EXPECT_EQ(g_Directory, "");
    EXPECT_EQ(g_RomList.Count(), 0);
}

struct RuleCase {
    const char* section;
    const char* key;
    const char* stored;
    // Points at the global that the key is loaded into, so one test body serves the whole table.
    int32_t* global;
    int32_t loaded;
};

class SettingsRules : public SettingsTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(SettingsRules, ValuesAreKeptInTheirRange) {
    const RuleCase& c = GetParam();
    // The store holds this one key, so the value checked can come from nowhere else.
    CMemoryProfile store = StoreWith(std::string("[") + c.section + "]\r\n" + c.key + "=" + c.stored + "\r\n");
    ReadSettings(store);
    EXPECT_EQ(*c.global, c.loaded) << c.key << "=" << c.stored;
}

// The rows show different rules. FrameSkip is clamped to 1 to 9, and a VideoRate of 30 falls back
// to 50. RAMSize keeps its low two bits: 6 gives 2 and -1 gives 3. Machine keeps its low bit, so 2
// gives 0. Most switches turn a nonzero value into 1, but bConfirmQuit keeps its 5. nCurrentSlot
// loads as -1 whatever is stored, and text that is not a number reads as 0.
INSTANTIATE_TEST_SUITE_P(Table, SettingsRules,
                         ::testing::Values(RuleCase{"Graphics", "FrameSkip", "-3", &g_FrameSkip, 1},
                                           RuleCase{"Graphics", "FrameSkip", "4", &g_FrameSkip, 4},
                                           RuleCase{"Graphics", "FrameSkip", "2000000000", &g_FrameSkip, 9},
                                           RuleCase{"Graphics", "VideoRate", "30", &g_VideoRate, 50},
                                           RuleCase{"Graphics", "VideoRate", "25", &g_VideoRate, 25},
                                           RuleCase{"Graphics", "nCurrentSlot", "5", &g_nCurrentSlot, -1},
                                           RuleCase{"Graphics", "bFullscreen", "7", &g_bFullscreen, 1},
                                           RuleCase{"Graphics", "bAskFullscreen", "0", &g_bAskFullscreen, 0},
                                           RuleCase{"Graphics", "VideoAdapter", "-2", &g_VideoAdapter, 0},
                                           RuleCase{"Graphics", "VideoRefresh", "-60", &g_VideoRefresh, 0},
                                           RuleCase{"Graphics", "bConfirmQuit", "5", &g_bConfirmQuit, 5},
                                           RuleCase{"Machine", "RAMSize", "6", &g_RAMSize, 2},
                                           RuleCase{"Machine", "RAMSize", "-1", &g_RAMSize, 3},
                                           RuleCase{"Machine", "Machine", "3", &g_Machine, 1},
                                           RuleCase{"Machine", "Machine", "2", &g_Machine, 0},
                                           RuleCase{"Machine", "FastDisk", "9", &g_FastDisk, 1},
                                           RuleCase{"Machine", "bSoundStereo", "-4", &g_bSoundStereo, 1},
                                           RuleCase{"Machine", "FullSpeed", "2", &g_FullSpeed, 1},
                                           RuleCase{"Machine", "bUseTexture", "3", &g_bUseTexture, 1},
                                           RuleCase{"Machine", "bUseTextureFiltering", "3", &g_bUseTextureFiltering, 1},
                                           RuleCase{"Machine", "bDACSound", "0", &g_bDACSound, 0},
                                           RuleCase{"Machine", "YMSound", "garbage", &g_YMSound, 0},
                                           RuleCase{"Disks", "FloppyAProtected", "1", &g_FloppyAProtected, 1}));

TEST_F(SettingsTest, WriteSettingsWritesEverySettingInItsOrder) {
    SetKnownSettings();
    CMemoryProfile store(true);
    ASSERT_TRUE(store.Open("out.ini"));
    WriteSettings(store);
    store.Close();
    // The text is compared whole, so the order of sections and keys counts as much as the values.
    EXPECT_EQ(ReadTextFile("out.ini"), kKnownSettingsIni);
}

TEST_F(SettingsTest, WhatIsWrittenReadsBack) {
    SetKnownSettings();
    CMemoryProfile out(true);
    ASSERT_TRUE(out.Open("out.ini"));
    WriteSettings(out);
    out.Close();
    // Wipes the known values, so what the second write puts out must have come from the file.
    LoadDefaults();
    CMemoryProfile in(true);
    ASSERT_TRUE(in.Open("out.ini"));
    ReadSettings(in);
    EXPECT_EQ(g_nCurrentSlot, -1) << "never kept";
    // The slot is written but loads as -1, so its known value is put back by hand; otherwise the
    // second file would differ from the first in that one key.
    g_nCurrentSlot = 4;
    CMemoryProfile again(true);
    ASSERT_TRUE(again.Open("again.ini"));
    WriteSettings(again);
    again.Close();
    EXPECT_EQ(ReadTextFile("again.ini"), kKnownSettingsIni);
}

TEST_F(SettingsTest, OurSectionsAreRewrittenAndOthersKept) {
    CMemoryProfile store = StoreWith("[Mine]\r\nkeep=1\r\n[Machine]\r\nstale=1\r\nRAMSize=1\r\n");
    WriteSettings(store);
    store.Close();
    const IniText text = ParseIni(ReadTextFile("store.ini"));
    // [Mine] and the four sections of the settings.
    ASSERT_EQ(text.size(), 5u);
    EXPECT_EQ(text[0].name, "Mine");
    // [Machine] stood in the old file, yet now comes after ROMS: the settings' own sections are
    // removed and written anew behind what was kept.
    EXPECT_EQ(text[1].name, "ROMS");
    EXPECT_EQ(text[3].name, "Machine");
    // The old [Machine] section is dropped whole, so keys the program does not write go with it.
    for (const auto& [key, value] : text[3].keys) EXPECT_NE(key, "stale");
}

TEST_F(SettingsTest, RomsSectionKeepsOrderAndActiveFlagsAndDropsMissingFiles) {
    MakeTos("old.img");
    MakeTos("new.img");
    // A cartridge image, told from a TOS image by its first bytes.
    WriteTextFile("cart.img", std::string("\xAB\xCD\xEF\x42", 4) + std::string(60, '\0'));
    CMemoryProfile store = StoreWith(
        "[ROMS]\r\nCount=4\r\nROM0=new.img\r\nActive0=1\r\nROM1=gone.img\r\nActive1=1\r\n"
        "ROM2=cart.img\r\nActive2=1\r\nROM3=old.img\r\nActive3=0\r\n");
    ReadSettings(store);
    // gone.img does not exist and is skipped, so cart.img moves from place 2 to 1 and old.img from
    // 3 to 2.
    ASSERT_EQ(g_RomList.Count(), 3);
    EXPECT_STREQ(g_RomList.GetPath(g_RomList.IdAt(0)), "new.img");
    EXPECT_STREQ(g_RomList.GetPath(g_RomList.IdAt(1)), "cart.img");
    EXPECT_STREQ(g_RomList.GetPath(g_RomList.IdAt(2)), "old.img");
    // A TOS image and a cartridge can be active at the same time: FindActive takes the kind, 0 for
    // the TOS and 1 for the cartridge.
    EXPECT_EQ(g_RomList.FindActive(0), g_RomList.IdAt(0));
    EXPECT_EQ(g_RomList.FindActive(1), g_RomList.IdAt(1));

    CMemoryProfile out(true);
    ASSERT_TRUE(out.Open("out.ini"));
    WriteSettings(out);
    out.Close();
    const IniText text = ParseIni(ReadTextFile("out.ini"));
    ASSERT_EQ(text[0].name, "ROMS");
    // Entries are written from the last to the first, each with its new number, while Count comes
    // ahead of them.
    const std::vector<std::pair<std::string, std::string>> roms = {
        {"Count", "3"},   {"ROM2", "old.img"}, {"Active2", "0"}, {"ROM1", "cart.img"},
        {"Active1", "1"}, {"ROM0", "new.img"}, {"Active0", "1"}};
    EXPECT_EQ(text[0].keys, roms);
}

TEST_F(SettingsTest, RomsCountIsCappedAndPathsThatDoNotFitAreRefused) {
    MakeTos("a.img");
    MakeTos("b.img");
    // 304 characters with the extension, too long for a path in the list.
    const std::string longPath = std::string(300, 'x') + ".img";
    CMemoryProfile store = StoreWith("[ROMS]\r\nCount=2147483647\r\nROM0=a.img\r\nROM1=" + longPath +
                                     "\r\nROM255=a.img\r\nROM256=b.img\r\n");
    ReadSettings(store);
    // Of the four keys one entry remains: ROM1 is refused for its length, ROM255 names a file
    // already listed and adds nothing, and ROM256 lies beyond the cap on Count.
    EXPECT_EQ(g_RomList.Count(), 1);
    EXPECT_STREQ(g_RomList.GetPath(g_RomList.IdAt(0)), "a.img");

    LoadDefaults();
    CMemoryProfile negative = StoreWith("[ROMS]\r\nCount=-5\r\nROM0=a.img\r\n");
    ReadSettings(negative);
    // A negative count reads no entries, even though ROM0 names a file that exists.
    EXPECT_EQ(g_RomList.Count(), 0);
}

TEST_F(SettingsTest, LoadTakesTheIniFileWhenItOpensElseTheRegistry) {
    LoadSettings();
    // There is no ini file yet, so its open fails; a failed open is not listed, and the registry
    // is the one store that shows.
    EXPECT_EQ(CMemoryProfile::Opened(), std::vector<std::string>{kRegistryProfileKey});

    CMemoryProfile::Opened().clear();
    WriteTextFile(kIniProfilePath, "[Machine]\r\nRAMSize=1\r\n");
    LoadSettings();
    // Once the ini file opens, the registry is not opened at all.
    EXPECT_EQ(CMemoryProfile::Opened(), std::vector<std::string>{kIniProfilePath});
    EXPECT_EQ(g_RAMSize, 1);
}

TEST_F(SettingsTest, UnderAutorunTheNamedFileIsReadAndNothingIsSaved) {
    WriteTextFile(kIniProfilePath, "[Machine]\r\nRAMSize=1\r\n");
    WriteTextFile("game.ini", "[Machine]\r\nRAMSize=0\r\n");
    g_OptAutorun = true;
    g_AutorunIni = "game.ini";
    LoadSettings();
    // The ini in the working folder would have given 1, so 0 shows that the named file was read in
    // its place.
    EXPECT_EQ(g_RAMSize, 0);
    CMemoryProfile::Opened().clear();
    // Skipping the save counts as success, and no store is even opened for it.
    EXPECT_TRUE(SaveSettings());
    EXPECT_TRUE(CMemoryProfile::Opened().empty());
    EXPECT_EQ(ReadTextFile(kIniProfilePath), "[Machine]\r\nRAMSize=1\r\n");
}

TEST_F(SettingsTest, AStoreThatDoesNotOpenGivesTheDefaults) {
    // With no ini file in the folder and the registry refused, neither store can be opened.
    CMemoryProfile::Refused().insert(kRegistryProfileKey);
    // Both differ from the defaults, so the checks show that a failed load sets the globals and
    // does not just leave them alone.
    g_RAMSize = 0;
    g_VideoRate = 25;
    LoadSettings();
    EXPECT_EQ(g_RAMSize, 2);
    EXPECT_EQ(g_VideoRate, 50);
    EXPECT_FALSE(SaveSettings()) << "the registry was not written";
}

TEST_F(SettingsTest, SaveWritesBothStoresTheSame) {
    SetKnownSettings();
    ASSERT_TRUE(SaveSettings());
    EXPECT_EQ(ReadTextFile(kIniProfilePath), kKnownSettingsIni);
    EXPECT_EQ(RenderIni(CMemoryProfile::Registry()[kRegistryProfileKey]), kKnownSettingsIni);
    // The save goes through a file with this suffix beside the ini, and it must be gone
    // afterwards.
    EXPECT_FALSE(fs::exists(std::string(kIniProfilePath) + ".~0"));
}

TEST_F(SettingsTest, AFailedIniSaveLeavesTheOldFileWholeAndNothingBeside) {
    // The long comment line makes the old file larger than 4096 bytes, so a file cut off at the
    // 1024-byte limit could not be taken for it.
    const std::string mine = "[Mine]\r\nkeep=1\r\n;" + std::string(4096, '-') + "\r\n";
    SetKnownSettings();
    WriteTextFile(kIniProfilePath, mine);
#ifndef _WIN32
    {
        // Held in a block of its own, so the limit is lifted before the rest of the test writes
        // files.
        const FileSizeLimit limit(1024);  // a full disk: the copy beside it cannot be written
        EXPECT_FALSE(SaveSettings());
    }
    EXPECT_EQ(ReadTextFile(kIniProfilePath), mine);
#endif
    fs::permissions(kIniProfilePath, fs::perms::owner_read);
    EXPECT_FALSE(SaveSettings()) << "a write-protected ini is kept as it is";
    EXPECT_EQ(ReadTextFile(kIniProfilePath), mine);
    // Write access is given back so that the folder can be cleaned up afterwards.
    fs::permissions(kIniProfilePath, fs::perms::owner_read | fs::perms::owner_write);
    // The ini must be the one entry in the folder: a leftover copy from either failed save would
    // show here.
    for (const auto& entry : fs::directory_iterator(fs::current_path()))
        EXPECT_EQ(entry.path().filename().string(), fs::path(kIniProfilePath).filename().string());
}

TEST(ProfileNumbers, InMemoryStoreParsesAsTheProfileCalls) {
    for (const ProfileIntCase& c : kProfileIntCases)
        EXPECT_EQ(ParseProfileInt(c.stored, kProfileIntDefault), c.read) << '"' << c.stored << '"';
}

TEST(ProfileTexts, InMemoryStoreReadsAsTheProfileCalls) {
    // This test has no fixture and so no folder of its own; it uses the temporary directory and
    // removes the file at the end.
    const fs::path path = fs::path(::testing::TempDir()) / "texts.ini";
    CMemoryProfile out(true);
    ASSERT_TRUE(out.Open(path.string().c_str()));
    out.OpenSection("Texts", true);
    int n = 0;
    // Keys are numbered k0, k1 and so on by position in the table.
    for (const ProfileTextCase& c : kProfileTextCases) out.WriteString(("k" + std::to_string(n++)).c_str(), c.stored);
    out.Close();
    CMemoryProfile in(true);
    ASSERT_TRUE(in.Open(path.string().c_str()));
    in.OpenSection("Texts", false);
    // Numbering starts over, so each case is read under the key it was written with.
    n = 0;
    for (const ProfileTextCase& c : kProfileTextCases) {
        // A new buffer for each case, of the size the expected texts are based on; a longer text
        // has to fit within it.
        char buffer[kProfileTextBuffer];
        EXPECT_STREQ(
            in.ReadString(("k" + std::to_string(n++)).c_str(), buffer, kProfileTextBuffer, kProfileTextDefault),
            c.read);
    }
    fs::remove(path);
}

}  // namespace
