// The settings table: every setting's section, key, global, default and rule at load, the order
// they are read in and the order they are written in.
#include "machine/settings_io.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "machine/rom_list.h"
#include "machine/settings.h"
#include "machine/user_profile.h"

namespace {

enum class Rule {
    kAsIs,
    kFlag,         // any non-zero value loads as 1
    kBit0,         // only bit 0 means anything (the machine type)
    kNotNegative,  // an index or a rate
    kFrameSkip,    // vertical blanks per present: 1 to 9, as the options page offers
    kVideoRate,    // 50 or 25, anything else 50
    kRamSize,      // masked to 0-3
    kDropped,      // the value read is dropped: -1
};

constexpr int32_t kTextChars = 512;  // the buffers of "DriveA" and "Directory"

struct Setting {
    const char* key;
    int32_t* value;     // an integer setting, or
    std::string* text;  // a text setting (read without default)
    int32_t defaultValue;
    Rule rule;
};

struct Section {
    const char* name;
    const Setting* settings;  // in reading order
    size_t count;
    const char* const* writeOrder;  // the keys as written, in writing order
    size_t writeCount;
};

const Setting kGraphics[] = {
    {"ForceVBLSync", &g_ForceVBLSync, nullptr, 0, Rule::kAsIs},
    {"FrameSkip", &g_FrameSkip, nullptr, 0, Rule::kFrameSkip},
    {"VideoDevice", &g_VideoDevice, nullptr, 0, Rule::kAsIs},
    {"VideoAdapter", &g_VideoAdapter, nullptr, 0, Rule::kNotNegative},
    {"VideoRefresh", &g_VideoRefresh, nullptr, 0, Rule::kNotNegative},
    {"bFullscreen", &g_bFullscreen, nullptr, 0, Rule::kFlag},
    {"bAskFullscreen", &g_bAskFullscreen, nullptr, 1, Rule::kFlag},
    {"bConfirmQuit", &g_bConfirmQuit, nullptr, 1, Rule::kAsIs},
    {"bForceDesktop", &g_bForceDesktop, nullptr, 0, Rule::kAsIs},
    {"VideoRate", &g_VideoRate, nullptr, 50, Rule::kVideoRate},
    {"nCurrentSlot", &g_nCurrentSlot, nullptr, 0, Rule::kDropped},
};
const char* const kGraphicsWriteOrder[] = {
    "ForceVBLSync",   "FrameSkip",    "VideoDevice",  "VideoAdapter",  "VideoRefresh", "bFullscreen",
    "bAskFullscreen", "bConfirmQuit", "nCurrentSlot", "bForceDesktop", "VideoRate",
};

const Setting kMachine[] = {
    {"RAMSize", &g_RAMSize, nullptr, 2, Rule::kRamSize},
    {"FastDisk", &g_FastDisk, nullptr, 0, Rule::kFlag},
    {"YMSound", &g_YMSound, nullptr, 1, Rule::kAsIs},
    {"bDacSound", &g_bDacSound, nullptr, 1, Rule::kAsIs},
    {"bLowPass", &g_bLowPass, nullptr, 1, Rule::kAsIs},
    {"bProfile", &g_bProfile, nullptr, 0, Rule::kAsIs},
    {"bSoundDebug", &g_bSoundDebug, nullptr, 0, Rule::kAsIs},
    {"DiskSound", &g_DiskSound, nullptr, 1, Rule::kAsIs},
    {"Machine", &g_Machine, nullptr, 0, Rule::kBit0},
    {"bDontShow", &g_bDontShow, nullptr, 0, Rule::kAsIs},
    {"bSoundStickyFocus", &g_bSoundStickyFocus, nullptr, 0, Rule::kAsIs},
    {"bSoundStereo", &g_bSoundStereo, nullptr, 0, Rule::kFlag},
    {"bDefautMemRun", &g_bDefautMemRun, nullptr, 1, Rule::kAsIs},
    {"bUseJoystick", &g_bUseJoystick, nullptr, 0, Rule::kAsIs},
    {"bArrowForJoystick", &g_bArrowForJoystick, nullptr, 1, Rule::kAsIs},
    {"bUseTexture", &g_bUseTexture, nullptr, 0, Rule::kFlag},
    {"bUseTextureFiltering", &g_bUseTextureFiltering, nullptr, 0, Rule::kFlag},
    {"FullSpeed", &g_FullSpeed, nullptr, 0, Rule::kFlag},
};
const char* const kMachineWriteOrder[] = {
    "RAMSize",
    "FastDisk",
    "YMSound",
    "bDACSound",
    "bLowPass",
    "bProfile",
    "bSoundDebug",
    "bUseJoystick",
    "bArrowForJoystick",
    "bUseTexture",
    "bUseTextureFiltering",
    "FullSpeed",
    "bDontShow",
    "bSoundStickyFocus",
    "bSoundStereo",
    "DiskSound",
    "Machine",
    "bDefautMemRun",
};

const Setting kDisks[] = {
    {"DriveA", nullptr, &g_DriveA, 0, Rule::kAsIs},
    {"Directory", nullptr, &g_Directory, 0, Rule::kAsIs},
    {"AutoInsertDiskA", &g_AutoInsertDiskA, nullptr, 1, Rule::kAsIs},
    {"FloppyAProtected", &g_FloppyAProtected, nullptr, 0, Rule::kAsIs},
    {"AutoAskReset", &g_AutoAskReset, nullptr, 1, Rule::kAsIs},
};
const char* const kDisksWriteOrder[] = {
    "DriveA", "Directory", "AutoInsertDiskA", "FloppyAProtected", "AutoAskReset",
};

template <size_t N, size_t W>
constexpr Section MakeSection(const char* name, const Setting (&settings)[N], const char* const (&order)[W]) {
    static_assert(N == W, "every setting is written once");
    return {name, settings, N, order, W};
}

const Section kSections[] = {
    MakeSection("Graphics", kGraphics, kGraphicsWriteOrder),
    MakeSection("Machine", kMachine, kMachineWriteOrder),
    MakeSection("Disks", kDisks, kDisksWriteOrder),
};

bool SameKey(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

int32_t ApplyRule(Rule rule, int32_t v) {
    switch (rule) {
        case Rule::kAsIs: return v;
        case Rule::kFlag: return v != 0;
        case Rule::kBit0: return v & 1;
        case Rule::kNotNegative: return std::max(v, 0);
        case Rule::kFrameSkip: return std::clamp(v, 1, 9);
        case Rule::kVideoRate: return v == 50 || v == 25 ? v : 50;
        case Rule::kRamSize: return v & 3;
        case Rule::kDropped: return -1;
    }
    return v;
}

// The rules apply once the whole section has been read.
void ReadSection(CUserProfile& store, const Section& section) {
    store.OpenSection(section.name, false);
    for (size_t i = 0; i < section.count; ++i) {
        const Setting& s = section.settings[i];
        if (s.text) {
            char buffer[kTextChars];
            *s.text = store.ReadString(s.key, buffer, kTextChars, nullptr);
        } else {
            *s.value = store.ReadInt(s.key, s.defaultValue);
        }
    }
    for (size_t i = 0; i < section.count; ++i)
        if (section.settings[i].value)
            *section.settings[i].value = ApplyRule(section.settings[i].rule, *section.settings[i].value);
    store.CloseSection();
}

void WriteSection(CUserProfile& store, const Section& section) {
    store.OpenSection(section.name, true);
    for (size_t w = 0; w < section.writeCount; ++w) {
        const char* key = section.writeOrder[w];
        const Setting* s = std::find_if(section.settings, section.settings + section.count,
                                        [key](const Setting& x) { return SameKey(x.key, key); });
        if (s->text) store.WriteString(key, s->text->c_str());
        else store.WriteInt(key, *s->value);
    }
    store.CloseSection();
}

}  // namespace

void ReadSettings(CUserProfile& store) {
    ReadRomListSection(store, g_RomList);
    for (const Section& section : kSections) ReadSection(store, section);
}

void WriteSettings(CUserProfile& store) {
    WriteRomListSection(store, g_RomList);
    for (const Section& section : kSections) WriteSection(store, section);
}
