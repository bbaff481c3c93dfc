// Screenshots, the "SHOT" chunk and the recorders of the machine's host (machine/host.h) on the capture library
// (host_io/capture/, the movie recorder in frontend/capture/).
#include "frontend/capture/movie_recorder_win32.h"
#include "host_io/capture/screen_shot.h"
#include "host_io/capture/sound_recorder.h"
#include "frontend/host_devices_win32.h"
#include "frontend/osd/osd.h"
#include "machine/devices.h"
#include "machine/host.h"
#include "machine/settings.h"

namespace {

// The recorders' status lines are on-screen messages.
class OsdStatusLines : public IStatusLines {
public:
    int32_t Add(const char* text, int32_t durationMs, int32_t value) override {
        return OsdAdd(text, durationMs, value);
    }
    void SetText(int32_t line, const char* text) override { OsdSetText(line, text); }
    void Clear(int32_t line) override { OsdClear(line); }
};

}  // namespace

// The local static is built at the first call and lives until the program exits, so a recorder may
// keep the reference.
IStatusLines& RecorderStatusLines() {
    static OsdStatusLines lines;
    return lines;
}

// Outside the namespace because host_devices_win32.h declares it globally; it is called directly
// and is not part of the link filled below.
bool ScreenShotHasFrame() { return g_ScreenShot.HasCapture(); }

namespace frontend {

void ScreenShotCapture() { g_ScreenShot.Capture(GetFrameBuffer(), g_FrameHasMediumRes != 0); }
bool ScreenShotSave(const char* name, bool preferGif, std::string& error) {
    // A given name decides alone: preferGif and the disk in g_DriveA count only when name is null.
    // Either way error goes to the capture library to be filled.
    return name ? g_ScreenShot.SaveAs(name, error) : g_ScreenShot.Save(nullptr, preferGif, g_DriveA, error);
}
bool ScreenShotLoadChunk(SnapshotStream& file) { return LoadShotChunk(file); }
bool ScreenShotSaveChunk(SnapshotStream& file) { return SaveShotChunk(file); }

bool SoundRecorderRunning() { return g_SoundRecorder != nullptr; }
void SoundRecorderAddSamples(const int16_t* samples, int32_t count) {
    // Samples that arrive with no recorder present are dropped, so the caller need not ask first.
    if (g_SoundRecorder) g_SoundRecorder->AddSamples(samples, count);
}
bool MovieRecorderRunning() { return g_Movie.recording(); }
void MovieRecorderAddFrame(const int16_t* samples, int32_t count) { g_Movie.AddFrame(samples, count); }
// The movie is stopped only if one is recording, while the sound stop is called in every case.
void RecordersStop() {
    if (g_Movie.recording()) g_Movie.Stop();
    StopSoundRecording();
}

}  // namespace frontend

// Sets only the capture members of the link and leaves the others alone, so it can run in any
// order with the other Fill functions, but before MachineConnectHost takes the link.
void FillCaptureHost(MachineHostLink& host) {
    host.screenShotCapture = frontend::ScreenShotCapture;
    host.screenShotSave = frontend::ScreenShotSave;
    host.screenShotLoadChunk = frontend::ScreenShotLoadChunk;
    host.screenShotSaveChunk = frontend::ScreenShotSaveChunk;
    host.soundRecorderRunning = frontend::SoundRecorderRunning;
    host.soundRecorderAddSamples = frontend::SoundRecorderAddSamples;
    host.movieRecorderRunning = frontend::MovieRecorderRunning;
    host.movieRecorderAddFrame = frontend::MovieRecorderAddFrame;
    host.recordersStop = frontend::RecordersStop;
}
