// Screenshots, recorders and on-screen messages of machine/host.h, none of them built yet; a
// capture only notes that a frame was taken.
#include "frontend/host_devices.h"
#include "machine/host.h"

namespace {
bool g_FrameCaptured = false;
}

bool ScreenShotHasFrame() { return g_FrameCaptured; }

void ScreenShotCapture() { g_FrameCaptured = true; }
bool ScreenShotSave(const char*, bool) { return false; }
bool SoundRecorderRunning() { return false; }
void SoundRecorderAddSamples(const int16_t*, int32_t) {}
bool MovieRecorderRunning() { return false; }
void MovieRecorderAddFrame(const int16_t*, int32_t) {}
void OsdDrawAll() {}
