// The machine core's long-lived global objects, constructed in this order before the program's
// entry runs (one translation unit fixes the order) and destroyed in reverse after it returns.
#include "machine/frame_timer.h"
#include "machine/rom_list.h"

CFrameTimer g_FrameTimer;
CRomList g_RomList;
