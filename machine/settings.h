// The settings, one global per key, and the command-line switches. Each setting's key, default
// and rule are its row of the settings table (settings_table.h); they are loaded at start-up and
// saved at exit by settings_io.h.
#pragma once

#include <cstdint>
#include <string>

#include "board/chip_settings.h"  // g_Machine, g_bLowPass

// "Graphics"
extern int32_t g_ForceVBLSync;
extern int32_t g_FrameSkip;
extern int32_t g_VideoDevice;
extern int32_t g_VideoAdapter;
extern int32_t g_VideoRefresh;
extern int32_t g_bFullscreen;
extern int32_t g_bAskFullscreen;
extern int32_t g_bConfirmQuit;
extern int32_t g_bForceDesktop;
extern int32_t g_VideoRate;
extern int32_t g_nCurrentSlot;

// "Machine"
extern int32_t g_RAMSize;
extern int32_t g_FastDisk;
extern int32_t g_YMSound;
extern int32_t g_bDACSound;
extern int32_t g_bProfile;
extern int32_t g_bSoundDebug;
extern int32_t g_DiskSound;
extern int32_t g_bDontShow;
extern int32_t g_bSoundStickyFocus;
extern int32_t g_bSoundStereo;
extern int32_t g_bDefautMemRun;
extern int32_t g_bUseJoystick;
extern int32_t g_bArrowForJoystick;
extern int32_t g_bUseTexture;
extern int32_t g_bUseTextureFiltering;
extern int32_t g_FullSpeed;

// "Disks"
extern std::string g_DriveA;
extern std::string g_Directory;
extern int32_t g_AutoInsertDiskA;
extern int32_t g_FloppyAProtected;
extern int32_t g_AutoAskReset;

// Command-line switches.
extern bool g_OptDebug;
extern bool g_OptFloppy;
extern bool g_OptAutorun;
// Under -autorun: the file named after the switch as ".\name"; the settings come from it.
extern std::string g_AutorunIni;
