// The settings' globals, set to their defaults from the settings table before the program's
// entry runs.
#include "machine/settings.h"

#include "machine/settings_table.h"

// These integers are zero from static initialisation, before any constructor runs, so nothing here
// resets the defaults written below.
int32_t g_ForceVBLSync;
int32_t g_FrameSkip;
int32_t g_VideoDevice;
int32_t g_VideoAdapter;
int32_t g_VideoRefresh;
int32_t g_bFullscreen;
int32_t g_bAskFullscreen;
int32_t g_bConfirmQuit;
int32_t g_bForceDesktop;
int32_t g_VideoRate;
int32_t g_nCurrentSlot;

int32_t g_RAMSize;
int32_t g_FastDisk;
int32_t g_YMSound;
int32_t g_bDACSound;
int32_t g_bProfile;
int32_t g_bSoundDebug;
int32_t g_DiskSound;
int32_t g_bDontShow;
int32_t g_bSoundStickyFocus;
int32_t g_bSoundStereo;
int32_t g_bDefautMemRun;
int32_t g_bUseJoystick;
int32_t g_bArrowForJoystick;
int32_t g_bUseTexture;
int32_t g_bUseTextureFiltering;
int32_t g_FullSpeed;

std::string g_DriveA;
std::string g_Directory;
int32_t g_AutoInsertDiskA;
int32_t g_FloppyAProtected;
int32_t g_AutoAskReset;

bool g_OptDebug = false;
bool g_OptFloppy = false;
bool g_OptAutorun = false;
std::string g_AutorunIni;

namespace {

// The constructor of this one object runs during start-up; a static constructor in another file
// may run earlier and still see zeros.
struct Defaults {
    Defaults() {
        // Text rows have a null value and are skipped. Rules are not applied here, so g_FrameSkip
        // holds 0 until a load.
        for (const SettingRow& row : kSettingTable)
            if (row.value) *row.value = row.defaultValue;
    }
} g_defaults;

}  // namespace
