#include "machine/settings.h"

int32_t g_ForceVBLSync = 0;
int32_t g_FrameSkip = 0;
int32_t g_VideoDevice = 0;
int32_t g_VideoAdapter = 0;
int32_t g_VideoRefresh = 0;
int32_t g_bFullscreen = 0;
int32_t g_bAskFullscreen = 1;
int32_t g_bConfirmQuit = 1;
int32_t g_bForceDesktop = 0;
int32_t g_VideoRate = 50;
int32_t g_nCurrentSlot = 0;

int32_t g_RAMSize = 2;
int32_t g_FastDisk = 0;
int32_t g_YMSound = 1;
int32_t g_bDacSound = 1;
int32_t g_bProfile = 0;
int32_t g_bSoundDebug = 0;
int32_t g_DiskSound = 1;
int32_t g_bDontShow = 0;
int32_t g_bSoundStickyFocus = 0;
int32_t g_bSoundStereo = 0;
int32_t g_bDefautMemRun = 1;
int32_t g_bUseJoystick = 0;
int32_t g_bArrowForJoystick = 1;
int32_t g_bUseTexture = 0;
int32_t g_bUseTextureFiltering = 0;
int32_t g_FullSpeed = 0;

std::string g_DriveA;
std::string g_Directory;
int32_t g_AutoInsertDiskA = 1;
int32_t g_FloppyAProtected = 0;
int32_t g_AutoAskReset = 1;

bool g_OptDebug = false;
bool g_OptFloppy = false;
bool g_OptAutorun = false;
std::string g_AutorunIni;
