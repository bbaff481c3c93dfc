// Every setting read from and written to a store by the settings table (settings_table.h),
// section by section.
#include "machine/settings_io.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "machine/rom_list.h"
#include "machine/settings.h"
#include "machine/settings_table.h"
#include "machine/user_profile.h"

namespace {

constexpr int32_t kTextChars = 512;  // the buffers of "DriveA" and "Directory"

// Maps a stored integer to one the setting allows. Defaults pass through it too, so a FrameSkip
// left at its default 0 comes out as 1.
int32_t ApplyRule(SettingRule rule, int32_t v) {
    switch (rule) {
        case SettingRule::kAsIs: return v;
        case SettingRule::kFlag: return v != 0;
        case SettingRule::kBit0: return v & 1;
        case SettingRule::kNotNegative: return std::max(v, 0);
        case SettingRule::kFrameSkip: return std::clamp(v, 1, 9);
        case SettingRule::kVideoRate: return v == 50 || v == 25 ? v : 50;
        // Keeps the low two bits rather than clamping: 5 becomes 1 and -1 becomes 3.
        case SettingRule::kRamSize: return v & 3;
        case SettingRule::kDropped: return -1;
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return v;
}

bool InSection(const SettingRow& row, const char* section) { return std::strcmp(row.section, section) == 0; }

// The rules apply once the whole section has been read.
void ReadSection(CUserProfile& store, const char* section) {
    store.OpenSection(section, false);
    for (const SettingRow& row : kSettingTable) {
        if (!InSection(row, section)) continue;
        // A row has either text or value set, so this pointer picks which kind of read is made.
        if (row.text) {
            char buffer[kTextChars];
            *row.text = store.ReadString(row.key, buffer, kTextChars, nullptr);
        } else {
            *row.value = store.ReadInt(row.key, row.defaultValue);
        }
    }
    // Text rows have a null value and stay as they were read.
    for (const SettingRow& row : kSettingTable)
        if (InSection(row, section) && row.value) *row.value = ApplyRule(row.rule, *row.value);
    store.CloseSection();
}

// Stores the globals as they stand, without ApplyRule; whatever nCurrentSlot is written here is
// replaced by -1 at the next load.
void WriteSection(CUserProfile& store, const char* section) {
    store.OpenSection(section, true);
    for (const SettingRow& row : kSettingTable) {
        if (!InSection(row, section)) continue;
        if (row.text) store.WriteString(row.key, row.text->c_str());
        else store.WriteInt(row.key, *row.value);
    }
    store.CloseSection();
}

}  // namespace

void ReadSettings(CUserProfile& store) {
    ReadRomListSection(store, g_RomList);
    // Only the sections in kSettingSections are visited, so a row under any other name would keep
    // its start-up default.
    for (const char* section : kSettingSections) ReadSection(store, section);
}

void WriteSettings(CUserProfile& store) {
    WriteRomListSection(store, g_RomList);
    for (const char* section : kSettingSections) WriteSection(store, section);
}
