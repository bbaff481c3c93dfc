// Screenshots, the "SHOT" chunk and the recorders of machine/host.h on the capture library
// (frontend/capture/); the on-screen messages' stub.
#include "frontend/capture/screen_shot.h"
#include "frontend/host_devices.h"
#include "machine/devices.h"
#include "machine/host.h"
#include "machine/settings.h"

bool ScreenShotHasFrame() { return g_ScreenShot.HasCapture(); }

void ScreenShotCapture() { g_ScreenShot.Capture(GetFrameBuffer(), g_FrameHasMediumRes != 0); }
bool ScreenShotSave(const char* name, bool preferGif) {
    return name ? g_ScreenShot.SaveAs(name) : g_ScreenShot.Save(nullptr, preferGif, g_DriveA);
}
bool ScreenShotLoadChunk(SnapshotStream& file) { return LoadShotChunk(file); }
bool ScreenShotSaveChunk(SnapshotStream& file) { return SaveShotChunk(file); }

bool SoundRecorderRunning() { return false; }
void SoundRecorderAddSamples(const int16_t*, int32_t) {}
bool MovieRecorderRunning() { return false; }
void MovieRecorderAddFrame(const int16_t*, int32_t) {}
void OsdDrawAll() {}
