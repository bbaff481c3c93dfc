/*
 * Connects the machine to a host made of plain functions, so that it runs with no window or
 * devices. Most entries do nothing or answer with a neutral value, while the keyboard,
 * screenshots, sound recording, clock, messages and directory creation do real work. Key changes
 * gather in one global keyboard, and the machine's poll drains them. ConnectHeadlessHost fills the
 * key map and the whole table before handing it over, so it has to be called before the machine
 * needs its host.
 */
#include "tools/machine_run/headless_host.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "host_io/capture/screen_shot.h"
#include "host_io/capture/sound_recorder.h"
#include "host_io/input/key_map.h"
#include "machine/devices.h"
#include "machine/host.h"
#include "machine/settings.h"

ScriptKeyboard g_HeadlessKeyboard;

namespace {

void Nothing() {}
void NoClear(bool) {}
bool No() { return false; }
ScreenLock NoScreen() { return {nullptr, 0, ScreenCopyKind::kNone}; }
int32_t NothingPlayed() { return 0; }
void NoSound(const void*, int32_t, bool) {}
void NoPage(int32_t) {}
void NoFrame(const int16_t*, int32_t) {}
void NoSleep(uint32_t) {}
IRawDriverPort* NoFloppyDriver() { return nullptr; }
void* NoLibrary(const char*, const char*) { return nullptr; }

// Changes are appended in script order and the list is then emptied, so each one is delivered to a
// single poll.
void PollKeyboard(std::vector<KeyChange>& changes) {
    for (const KeyEvent& e : g_HeadlessKeyboard.changes) changes.push_back({e.hostCode, e.down});
    g_HeadlessKeyboard.changes.clear();
}
void NoMouse(MouseState* out) { *out = {}; }
uint8_t NoJoystick() { return 0; }

void CaptureScreen() { g_ScreenShot.Capture(g_FrameBuffer, g_FrameHasMediumRes != 0); }
// A given name decides the file, and preferGif is then ignored; with a null name the writer gets
// the preference and g_DriveA instead.
bool SaveScreen(const char* name, bool preferGif, std::string& error) {
    return name ? g_ScreenShot.SaveAs(name, error) : g_ScreenShot.Save(nullptr, preferGif, g_DriveA, error);
}
bool SoundRecording() { return g_SoundRecorder != nullptr; }
// Samples that arrive while no recorder exists are dropped.
void RecordSound(const int16_t* samples, int32_t count) {
    if (g_SoundRecorder) g_SoundRecorder->AddSamples(samples, count);
}
void StopRecording() { StopSoundRecording(); }

// The steady clock never steps back when the system time is set, so differences between two
// readings stay valid.
uint64_t CounterNow() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}
// Must match the nanosecond unit of CounterNow: a difference of 20,000,000 counts is 20 ms.
uint64_t CounterFrequency() { return 1000000000ull; }

// Returns at once without waiting for anyone; the result is true for a yes-or-no question and
// false for every other kind.
bool PrintMessage(const char* text, const char* caption, HostMessageKind kind) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return kind == HostMessageKind::kYesNo;
}
void PrintNotice(const char* text) { std::fprintf(stderr, "notice: %s\n", text); }
// The error_code overload reports failure without throwing, and the result is dropped, so a caller
// does not learn of it. Only the last folder of the path is created; its parent must exist.
void CreateDirectory(const char* path) {
    std::error_code ignored;
    std::filesystem::create_directory(path, ignored);
}

}  // namespace

void ConnectHeadlessHost() {
    BuildDikToStScan(g_DikToStScan, false);
    // The empty initializer gives a defined value to any entry not assigned below.
    MachineHostLink host = {};
    host.displayLockScreen = NoScreen;
    host.displayUnlockScreen = Nothing;
    host.displayPresent = Nothing;
    host.displayClear = NoClear;
    host.displayRelease = Nothing;
    host.displayFullScreen = No;
    host.audioOutStart = Nothing;
    host.audioOutStop = Nothing;
    host.audioOutPlayed = NothingPlayed;
    host.audioOutWrite = NoSound;
    host.audioOutRelease = Nothing;
    host.inputAcquire = Nothing;
    host.inputUnacquire = Nothing;
    host.inputRelease = Nothing;
    host.inputPollKeyboard = PollKeyboard;
    host.inputPollJoystick = Nothing;
    host.inputReadMouse = NoMouse;
    host.inputJoystickBits = NoJoystick;
    host.pumpMessages = No;
    host.showPage = NoPage;
    host.destroyGuiDialogs = Nothing;
    host.osdDrawAll = Nothing;
    host.osdDrawNotices = Nothing;
    host.osdTakeStartupLines = Nothing;
    host.notice = PrintNotice;
    host.screenShotCapture = CaptureScreen;
    host.screenShotSave = SaveScreen;
    host.screenShotLoadChunk = LoadShotChunk;
    host.screenShotSaveChunk = SaveShotChunk;
    host.soundRecorderRunning = SoundRecording;
    host.soundRecorderAddSamples = RecordSound;
    host.movieRecorderRunning = No;
    host.movieRecorderAddFrame = NoFrame;
    host.recordersStop = StopRecording;
    host.sleep = NoSleep;
    host.counterNow = CounterNow;
    host.counterFrequency = CounterFrequency;
    host.messageBox = PrintMessage;
    host.createDirectory = CreateDirectory;
    host.floppyDriver = NoFloppyDriver;
    host.libraryFunction = NoLibrary;
    MachineConnectHost(host);
}
