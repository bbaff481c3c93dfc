// The settings table: every setting's section, key, global, default and rule at load, one row
// each, in the order they are written. The globals are set to their defaults from it before the
// program's entry runs (settings.cpp), and settings_io.cpp reads and writes them by it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "machine/settings.h"

enum class SettingRule {
    kAsIs,
    kFlag,         // any non-zero value loads as 1
    kBit0,         // only bit 0 means anything (the machine type)
    kNotNegative,  // an index or a rate
    kFrameSkip,    // vertical blanks per present: 1 to 9, as the options page offers
    kVideoRate,    // 50 or 25, anything else 50
    kRamSize,      // masked to 0-3
    kDropped,      // the value read is dropped: -1
};

struct SettingRow {
    const char* section;
    const char* key;
    int32_t* value;     // an integer setting, or
    std::string* text;  // a text setting (read without default, starts empty)
    int32_t defaultValue;
    SettingRule rule;
};

// The sections in the order they are read and written.
inline constexpr const char* kSettingSections[] = {"Graphics", "Machine", "Disks"};

inline constexpr SettingRow kSettingTable[] = {
    {"Graphics", "ForceVBLSync", &g_ForceVBLSync, nullptr, 0, SettingRule::kAsIs},
    {"Graphics", "FrameSkip", &g_FrameSkip, nullptr, 0, SettingRule::kFrameSkip},
    {"Graphics", "VideoDevice", &g_VideoDevice, nullptr, 0, SettingRule::kAsIs},
    {"Graphics", "VideoAdapter", &g_VideoAdapter, nullptr, 0, SettingRule::kNotNegative},
    {"Graphics", "VideoRefresh", &g_VideoRefresh, nullptr, 0, SettingRule::kNotNegative},
    {"Graphics", "bFullscreen", &g_bFullscreen, nullptr, 0, SettingRule::kFlag},
    {"Graphics", "bAskFullscreen", &g_bAskFullscreen, nullptr, 1, SettingRule::kFlag},
    {"Graphics", "bConfirmQuit", &g_bConfirmQuit, nullptr, 1, SettingRule::kAsIs},
    {"Graphics", "nCurrentSlot", &g_nCurrentSlot, nullptr, 0, SettingRule::kDropped},
    {"Graphics", "bForceDesktop", &g_bForceDesktop, nullptr, 0, SettingRule::kAsIs},
    {"Graphics", "VideoRate", &g_VideoRate, nullptr, 50, SettingRule::kVideoRate},

    {"Machine", "RAMSize", &g_RAMSize, nullptr, 2, SettingRule::kRamSize},
    {"Machine", "FastDisk", &g_FastDisk, nullptr, 0, SettingRule::kFlag},
    {"Machine", "YMSound", &g_YMSound, nullptr, 1, SettingRule::kAsIs},
    {"Machine", "bDACSound", &g_bDACSound, nullptr, 1, SettingRule::kAsIs},
    {"Machine", "bLowPass", &g_bLowPass, nullptr, kLowPassDefault, SettingRule::kAsIs},
    {"Machine", "bProfile", &g_bProfile, nullptr, 0, SettingRule::kAsIs},
    {"Machine", "bSoundDebug", &g_bSoundDebug, nullptr, 0, SettingRule::kAsIs},
    {"Machine", "bUseJoystick", &g_bUseJoystick, nullptr, 0, SettingRule::kAsIs},
    {"Machine", "bArrowForJoystick", &g_bArrowForJoystick, nullptr, 1, SettingRule::kAsIs},
    {"Machine", "bUseTexture", &g_bUseTexture, nullptr, 0, SettingRule::kFlag},
    {"Machine", "bUseTextureFiltering", &g_bUseTextureFiltering, nullptr, 0, SettingRule::kFlag},
    {"Machine", "FullSpeed", &g_FullSpeed, nullptr, 0, SettingRule::kFlag},
    {"Machine", "bDontShow", &g_bDontShow, nullptr, 0, SettingRule::kAsIs},
    {"Machine", "bSoundStickyFocus", &g_bSoundStickyFocus, nullptr, 0, SettingRule::kAsIs},
    {"Machine", "bSoundStereo", &g_bSoundStereo, nullptr, 0, SettingRule::kFlag},
    {"Machine", "DiskSound", &g_DiskSound, nullptr, 1, SettingRule::kAsIs},
    {"Machine", "Machine", &g_Machine, nullptr, kMachineDefault, SettingRule::kBit0},
    {"Machine", "bDefautMemRun", &g_bDefautMemRun, nullptr, 1, SettingRule::kAsIs},

    {"Disks", "DriveA", nullptr, &g_DriveA, 0, SettingRule::kAsIs},
    {"Disks", "Directory", nullptr, &g_Directory, 0, SettingRule::kAsIs},
    {"Disks", "AutoInsertDiskA", &g_AutoInsertDiskA, nullptr, 1, SettingRule::kAsIs},
    {"Disks", "FloppyAProtected", &g_FloppyAProtected, nullptr, 0, SettingRule::kAsIs},
    {"Disks", "AutoAskReset", &g_AutoAskReset, nullptr, 1, SettingRule::kAsIs},
};
