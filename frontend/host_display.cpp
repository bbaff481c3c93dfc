// The display output of machine/host.h without a device: there is never a surface to copy to.
#include "frontend/host_devices.h"
#include "machine/host.h"

bool DisplayInit(HWND) { return true; }
void DisplaySyncBuffers() {}
void DisplayResetIfResettable() {}

DisplayCopyState DisplayQueryCopy() { return {true, false, DisplayFormat::kOther}; }
void* DisplayLockScreen(int32_t* pitchBytes) {
    *pitchBytes = 0;
    return nullptr;
}
void DisplayUnlockScreen() {}
void DisplayPresent() {}
void DisplayClear(bool) {}
void DisplayRelease() {}
