// The two Windows settings stores on the real calls (run under Wine): the ini file's numbers and
// texts as the in-memory store of the native tests reads them, the registry's types and
// terminators, and the settings saved to and loaded from both.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "frontend/host_devices_win32.h"
#include "frontend/ini_manager.h"
#include "frontend/reg_manager_win32.h"
#include "machine/rom_list.h"
#include "machine/settings.h"
#include "machine/settings_io.h"
#include "machine/tests/memory_profile.h"
#include "machine/tests/profile_cases.h"
#include "machine/tests/working_folder.h"

namespace {

namespace fs = std::filesystem;

// Kept apart from kRegistryProfileKey, so the tests of the bare store and those of the saved
// settings use different keys.
constexpr const char* kTestKey = "SOFTWARE\\KovraStoreTest";

// Removes the key with its subkeys. The result is ignored because the key is normally absent when
// SetUp asks.
void DeleteKey(const char* key) { RegDeleteTreeA(HKEY_LOCAL_MACHINE, key); }

// Each test in a folder of its own as the working directory, with no settings key.
class StoreTest : public ::testing::Test {
protected:
    // The working folder is entered before LoadDefaults, which opens a relative path. Keys are
    // deleted here as well as in TearDown, so that what an interrupted run left in the registry
    // cannot reach a test.
    void SetUp() override {
        ConnectFrontendHost();
        m_work.emplace("kovra_store");
        DeleteKey(kTestKey);
        DeleteKey(kRegistryProfileKey);
        g_OptAutorun = false;
        LoadDefaults();
    }
    void TearDown() override {
        DeleteKey(kTestKey);
        DeleteKey(kRegistryProfileKey);
        m_work.reset();
        g_RomList.Clear();
    }

    // Reads the settings from an ini file that no test creates, so the reads fall back to their
    // defaults. This resets the global settings, which outlive a single test.
    static void LoadDefaults() {
        g_RomList.Clear();
        CIniManager empty;
        empty.Open(".\\none.ini");
        ReadSettings(empty);
    }

    // Optional so that the folder is entered in SetUp and given up in TearDown, not when the
    // fixture is built and destroyed.
    std::optional<WorkingFolder> m_work;
};

TEST_F(StoreTest, IniNumbersReadAsTheInMemoryStoreReadsThem) {
    int n = 0;
    for (const ProfileIntCase& c : kProfileIntCases)
        WritePrivateProfileStringA("Numbers", ("k" + std::to_string(n++)).c_str(), c.stored, ".\\numbers.ini");
    // With three nulls this call makes Windows write out its cached copy of the ini file, so the
    // store reads what was just written.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ".\\numbers.ini");
    CIniManager store;
    ASSERT_TRUE(store.Open(".\\numbers.ini"));
    ASSERT_TRUE(store.OpenSection("Numbers", false));
    // Keys are named by position (k0, k1, ...), so this loop must walk the table in the same order
    // as the writing one.
    n = 0;
    for (const ProfileIntCase& c : kProfileIntCases)
        EXPECT_EQ(store.ReadInt(("k" + std::to_string(n++)).c_str(), kProfileIntDefault), c.read)
            << '"' << c.stored << '"';
    EXPECT_EQ(store.ReadInt("missing", kProfileIntDefault), kProfileIntDefault);
    store.Close();
}

TEST_F(StoreTest, IniTextsReadAsTheInMemoryStoreReadsThem) {
    CIniManager out;
    ASSERT_TRUE(out.Open(".\\texts.ini"));
    out.OpenSection("Texts", true);
    int n = 0;
    for (const ProfileTextCase& c : kProfileTextCases) out.WriteString(("k" + std::to_string(n++)).c_str(), c.stored);
    out.Close();
    CIniManager in;
    ASSERT_TRUE(in.Open(".\\texts.ini"));
    // The section was written as "Texts" with keys k0, k1 and so on. It is read as "texts" with
    // K0, K1, which checks that the case of names does not matter.
    in.OpenSection("texts", false);
    n = 0;
    for (const ProfileTextCase& c : kProfileTextCases) {
        char buffer[kProfileTextBuffer];
        EXPECT_STREQ(
            in.ReadString(("K" + std::to_string(n++)).c_str(), buffer, kProfileTextBuffer, kProfileTextDefault), c.read)
            << c.stored;
    }
    // Filled beforehand, so the test shows that a missing key with a null default empties the
    // buffer and does not leave it as it was.
    char buffer[8] = "junk";
    EXPECT_STREQ(in.ReadString("missing", buffer, sizeof buffer, nullptr), "");
    in.Close();
}

TEST_F(StoreTest, IniPathThatDoesNotFitIsRefusedAndReadsDefaults) {
    CIniManager store;
    // 2 + 300 = 302 characters, beyond the 260 of MAX_PATH. The calls after the refusal must still
    // return, with defaults where they read.
    EXPECT_FALSE(store.Open((".\\" + std::string(300, 'x')).c_str()));
    EXPECT_FALSE(store.OpenSection("Machine", true));
    EXPECT_EQ(store.ReadInt("RAMSize", 5), 5);
    char buffer[8];
    EXPECT_STREQ(store.ReadString("DriveA", buffer, sizeof buffer, "d"), "d");
    store.WriteInt("RAMSize", 1);
    store.Close();
}

TEST_F(StoreTest, RegistryKeepsTypesAndAlwaysTerminates) {
    CRegManager store;
    ASSERT_TRUE(store.Open(kTestKey));
    EXPECT_FALSE(store.OpenSection("Machine", false)) << "not there yet";
    EXPECT_EQ(store.ReadInt("RAMSize", 7), 7) << "no section open";
    ASSERT_TRUE(store.OpenSection("Machine", true));
    store.WriteInt("RAMSize", -3);
    store.WriteString("DriveA", "a.msa");
    EXPECT_EQ(store.ReadInt("ramsize", 0), -3);
    EXPECT_EQ(store.ReadInt("DriveA", 9), 9) << "a text is no number";
    char buffer[16];
    // Filling the buffer with x makes a missing terminator show, since the comparison would run on
    // into the x characters.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_STREQ(store.ReadString("DRIVEA", buffer, sizeof buffer, nullptr), "a.msa");
    EXPECT_STREQ(store.ReadString("RAMSize", buffer, sizeof buffer, "dflt"), "dflt") << "a number is no text";
    EXPECT_STREQ(store.ReadString("missing", buffer, sizeof buffer, nullptr), "");

    // Raw calls give exact control of type and byte count. The byte counts leave out the literals'
    // own zero, so "bare" is stored as 8 bytes and "full" as 16.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, (std::string(kTestKey) + "\\Machine").c_str(), &key), ERROR_SUCCESS);
    RegSetValueExA(key, "bare", 0, REG_SZ, reinterpret_cast<const BYTE*>("abcdefgh"), 8);  // no terminator
    RegSetValueExA(key, "full", 0, REG_SZ, reinterpret_cast<const BYTE*>("0123456789abcdef"), 16);
    // A REG_DWORD of two bytes instead of four: ReadInt must return the default 4, not a number
    // made from the part that is there.
    RegSetValueExA(key, "short", 0, REG_DWORD, reinterpret_cast<const BYTE*>("\1\0"), 2);
    RegCloseKey(key);
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_STREQ(store.ReadString("bare", buffer, sizeof buffer, nullptr), "abcdefgh");
    EXPECT_STREQ(store.ReadString("full", buffer, sizeof buffer, "dflt"), "dflt") << "16 characters do not fit 16";
    EXPECT_EQ(store.ReadInt("short", 4), 4);
    store.CloseSection();
    store.Close();
}

TEST_F(StoreTest, RegistryThatDoesNotOpenIsNeverTouched) {
    CRegManager store;
    EXPECT_FALSE(store.Open(("SOFTWARE\\" + std::string(300, 'k')).c_str()))
        << "a key name of more than 255 characters";
    // Even with creation asked for, no section may open under a store that has no key. The write
    // and the close below have no result to compare; they only have to return.
    EXPECT_FALSE(store.OpenSection("Machine", true));
    EXPECT_EQ(store.ReadInt("RAMSize", 5), 5);
    store.WriteInt("RAMSize", 1);
    store.Close();
}

// The registry's value of a key of the known settings, as the text the ini file holds.
std::string RegistryValue(const std::string& section, const std::string& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyA(HKEY_LOCAL_MACHINE, (std::string(kRegistryProfileKey) + "\\" + section).c_str(), &handle) !=
        ERROR_SUCCESS)
        return "<no section>";
    BYTE data[600] = {};
    // One byte less than the buffer is offered, so the last byte stays zero and the data always
    // ends as a string. A longer value makes the query fail and comes back as "<missing>".
    DWORD type = 0, size = sizeof data - 1;
    const LONG result = RegQueryValueExA(handle, key.c_str(), nullptr, &type, data, &size);
    RegCloseKey(handle);
    if (result != ERROR_SUCCESS) return "<missing>";
    // Read as signed, to match the ini text: a stored 0xFFFFFFFD gives "-3".
    if (type == REG_DWORD && size == 4) {
        int32_t v;
        std::memcpy(&v, data, 4);
        return std::to_string(v);
    }
    // The prefix keeps types apart: a REG_SZ "1" gives "sz:1", a REG_DWORD 1 gives "1". A text
    // stored without its terminator falls through to "<type 1>", so it fails the comparison.
    if (type == REG_SZ && size > 0 && data[size - 1] == 0) return "sz:" + std::string(reinterpret_cast<char*>(data));
    return "<type " + std::to_string(type) + ">";
}

TEST_F(StoreTest, SaveWritesTheIniTextAndTheRegistryValues) {
    // The file already holds a foreign section, which must survive, and an unknown key in one of
    // ours, which must go. The comparison of whole key lists below catches a surviving "stale".
    WriteTextFile("Kovra.ini", "[Mine]\r\nkeep=1\r\n[Machine]\r\nstale=1\r\n");
    SetKnownSettings();
    ASSERT_TRUE(SaveSettings());
    EXPECT_FALSE(fs::exists("Kovra.ini.~0"));

    IniText expected = ParseIni(kKnownSettingsIni);
    IniText file = ParseIni(ReadTextFile("Kovra.ini"));
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.front().name, "Mine") << "a section that is not ours stays";
    // With the foreign section removed, both lists line up by index. The size check must come
    // before the loop, which indexes both.
    file.erase(file.begin());
    ASSERT_EQ(file.size(), expected.size());
    for (size_t s = 0; s < expected.size(); ++s) {
        EXPECT_EQ(file[s].name, expected[s].name);
        EXPECT_EQ(file[s].keys, expected[s].keys) << expected[s].name;
    }

    for (const IniSection& section : expected)
        for (const auto& [key, value] : section.keys) {
            // These two keys are expected as REG_SZ and the others as REG_DWORD. A new text
            // setting among the known ones has to be added here.
            const bool text = key == "DriveA" || key == "Directory";
            EXPECT_EQ(RegistryValue(section.name, key), text ? "sz:" + value : value) << section.name << "\\" << key;
        }
}

TEST_F(StoreTest, SettingsComeBackFromTheRegistryWhenThereIsNoIniFile) {
    SetKnownSettings();
    // A 64-byte file: two leading bytes, then 62 zeros, built with explicit lengths because a zero
    // would end a plain C string.
    WriteTextFile("tos.img", std::string("\x60\x2E", 2) + std::string(62, '\0'));
    ASSERT_GE(g_RomList.Add("tos.img"), 0);
    g_RomList.SetActive(g_RomList.IdAt(0));
    ASSERT_TRUE(SaveSettings());
    // With the ini file gone and the globals back at their defaults, the known values can only
    // come from the registry.
    fs::remove("Kovra.ini");
    LoadDefaults();
    LoadSettings();
    // The current slot does not come back with the settings: it is -1 after loading.
    EXPECT_EQ(g_nCurrentSlot, -1);
    ASSERT_EQ(g_RomList.Count(), 1);
    EXPECT_STREQ(g_RomList.GetPath(g_RomList.FindActive(0)), "tos.img");
    // The expected text belongs to an empty ROM list and slot 4, so both are set before writing.
    // Writing everything out again then compares all the loaded settings at once, without naming
    // each.
    g_RomList.Clear();
    g_nCurrentSlot = 4;
    CIniManager again;
    ASSERT_TRUE(again.Open(".\\again.ini"));
    WriteSettings(again);
    again.Close();
    const IniText expected = ParseIni(kKnownSettingsIni);
    const IniText file = ParseIni(ReadTextFile("again.ini"));
    ASSERT_EQ(file.size(), expected.size());
    for (size_t s = 0; s < expected.size(); ++s) EXPECT_EQ(file[s].keys, expected[s].keys) << expected[s].name;
}

}  // namespace
