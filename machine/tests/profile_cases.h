// Cases shared by the settings tests of the in-memory store (native) and of the Windows stores
// (under Wine), so that the in-memory store is checked against the calls it stands in for.
#pragma once

#include <cstdint>

#include "machine/rom_list.h"
#include "machine/settings.h"

// A stored value and the integer the ini store reads from it (the default being -7).
struct ProfileIntCase {
    const char* stored;
    int32_t read;
};
constexpr int32_t kProfileIntDefault = -7;
constexpr ProfileIntCase kProfileIntCases[] = {
    {"42", 42},
    {"-3", -3},
    {"+4", 4},
    {"12abc", 12},
    {"abc", 0},
    {"", kProfileIntDefault},
    {"0x1F", 31},
    {"0b101", 5},
    {"0o17", 15},
    {"--5", 0},
    {"1 2", 1},
    {"\"9\"", 9},
    {"4294967295", -1},
    {"99999999999", 1215752191},
    {"000000000000000000000000000001234", 0},  // only the first 29 characters are read
};

// A stored text and what the ini store reads from it into a 16-character buffer (default "dflt").
struct ProfileTextCase {
    const char* stored;
    const char* read;
};
constexpr const char* kProfileTextDefault = "dflt";
constexpr int32_t kProfileTextBuffer = 16;
constexpr ProfileTextCase kProfileTextCases[] = {
    {"plain", "plain"},           {"  padded  ", "padded"},       {"\"quoted\"", "quoted"},
    {"'single'", "single"},       {"a\\b\\c.msa", "a\\b\\c.msa"}, {"exactly15chars!", "exactly15chars!"},
    {"sixteen chars!!!", "dflt"},  // does not fit: read as the default, never cut
};

// Every setting away from its default, and the ini text WriteSettings makes of it.
inline void SetKnownSettings() {
    g_RomList.Clear();
    g_ForceVBLSync = 1;
    g_FrameSkip = 3;
    g_VideoDevice = 2;
    g_VideoAdapter = 1;
    g_VideoRefresh = 75;
    g_bFullscreen = 1;
    g_bAskFullscreen = 0;
    g_bConfirmQuit = 0;
    g_bForceDesktop = 1;
    g_VideoRate = 25;
    g_nCurrentSlot = 4;
    g_RAMSize = 3;
    g_FastDisk = 1;
    g_YMSound = 0;
    g_bDACSound = 0;
    g_bLowPass = 0;
    g_bProfile = 1;
    g_bSoundDebug = 1;
    g_DiskSound = 0;
    g_Machine = 1;
    g_bDontShow = 1;
    g_bSoundStickyFocus = 1;
    g_bSoundStereo = 1;
    g_bDefautMemRun = 0;
    g_bUseJoystick = 1;
    g_bArrowForJoystick = 0;
    g_bUseTexture = 1;
    g_bUseTextureFiltering = 1;
    g_FullSpeed = 1;
    g_DriveA = "disks\\game.msa";
    g_Directory = "disks";
    g_AutoInsertDiskA = 0;
    g_FloppyAProtected = 1;
    g_AutoAskReset = 0;
}

constexpr const char* kKnownSettingsIni =
    "[ROMS]\r\nCount=0\r\n"
    "[Graphics]\r\nForceVBLSync=1\r\nFrameSkip=3\r\nVideoDevice=2\r\nVideoAdapter=1\r\nVideoRefresh=75\r\n"
    "bFullscreen=1\r\nbAskFullscreen=0\r\nbConfirmQuit=0\r\nnCurrentSlot=4\r\nbForceDesktop=1\r\nVideoRate=25\r\n"
    "[Machine]\r\nRAMSize=3\r\nFastDisk=1\r\nYMSound=0\r\nbDACSound=0\r\nbLowPass=0\r\nbProfile=1\r\n"
    "bSoundDebug=1\r\nbUseJoystick=1\r\nbArrowForJoystick=0\r\nbUseTexture=1\r\nbUseTextureFiltering=1\r\n"
    "FullSpeed=1\r\nbDontShow=1\r\nbSoundStickyFocus=1\r\nbSoundStereo=1\r\nDiskSound=0\r\nMachine=1\r\n"
    "bDefautMemRun=0\r\n"
    "[Disks]\r\nDriveA=disks\\game.msa\r\nDirectory=disks\r\nAutoInsertDiskA=0\r\nFloppyAProtected=1\r\n"
    "AutoAskReset=0\r\n";
