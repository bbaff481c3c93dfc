/*
 * Implements the machine's host functions for tests on top of one shared object, g_HostFake. A
 * test sets its fields, runs the machine and then looks at the recorded calls, the counters or the
 * surface; ConnectHostFake has to hand the functions over before the machine can reach them. Some
 * calls use up or add to the state: a keyboard poll empties the waiting changes, a mouse read
 * clears the motion, and audio writes and sleeps add to totals. The makers of settings stores live
 * in a second global, which Reset does not touch.
 */
#include "tests/host_fake/host_fake.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "board/snapshot_stream.h"
#include "host_io/input/key_map.h"
#include "machine/user_profile.h"

HostFake g_HostFake;
// As a global without an initialiser it starts with both makers null, the case MakeStore tests
// for.
HostFakeStores g_HostFakeStores;

// Turns recording off along with everything else, so a test that needs the calls must switch it on
// again afterwards. It also drops the surface, so a pointer from an earlier lock must not be used
// any more.
void HostFake::Reset() { *this = HostFake{}; }

// Only the list of calls depends on recording; counters, key changes and mouse state move on
// without it.
void HostFake::Record(const std::string& call) {
    if (recording) calls.push_back(call);
}

// The table and the queue must change together: an acquire goes by the keys held, a poll by the
// queued changes. Pressing a key already held queues a second press.
void HostFake::Press(uint8_t code) {
    keyboard[code] = 1;
    keyChanges.push_back({code, true});
}

void HostFake::Release(uint8_t code) {
    keyboard[code] = 0;
    keyChanges.push_back({code, false});
}

std::vector<std::string> HostFake::CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    // A name that begins another finds both: "DisplayClear" also returns "DisplayClear both". A
    // call shorter than the prefix does not match.
    for (const std::string& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
}

namespace fake {

ScreenLock DisplayLockScreen() {
    g_HostFake.Record("DisplayLockScreen");
    // The call is on record even when the lock fails. When it succeeds, the pointer leads into
    // surface itself, so the machine's writes land where the test can read them, and surface must
    // not be resized while the pointer is in use.
    if (g_HostFake.surface.empty()) return {nullptr, 0, ScreenCopyKind::kNone};
    return {g_HostFake.surface.data(), g_HostFake.surfacePitch, g_HostFake.surfaceCopy};
}

void DisplayUnlockScreen() { g_HostFake.Record("DisplayUnlockScreen"); }
void DisplayPresent() { g_HostFake.Record("DisplayPresent"); }
void DisplayClear(bool bothBuffers) { g_HostFake.Record(bothBuffers ? "DisplayClear both" : "DisplayClear"); }
void DisplayRelease() { g_HostFake.Record("DisplayRelease"); }
bool DisplayFullScreen() { return g_HostFake.fullScreen; }

void AudioOutStart() { g_HostFake.Record("AudioOutStart"); }
void AudioOutStop() { g_HostFake.Record("AudioOutStop"); }
int32_t AudioOutPlayed() {
    g_HostFake.Record("AudioOutPlayed");
    return g_HostFake.played;
}
void AudioOutWrite(const void*, int32_t bytes, bool paced) {
    ++g_HostFake.counts[0];
    // A sample frame is 4 bytes, so a write of 3528 bytes adds 882.
    g_HostFake.counts[1] += static_cast<uint64_t>(bytes / 4);
    g_HostFake.Record("AudioOutWrite " + std::to_string(bytes) + (paced ? " paced" : " unpaced"));
}
void AudioOutRelease() { g_HostFake.Record("AudioOutRelease"); }

void HostInputAcquire() {
    g_HostFake.Record("HostInputAcquire");
    // A key tapped before the acquire is therefore lost, while one still held comes once, as a
    // press. The rebuilt changes are in order of key code, not of typing.
    g_HostFake.keyChanges.clear();
    for (int code = 0; code < 256; ++code)
        if (g_HostFake.keyboard[code]) g_HostFake.keyChanges.push_back({static_cast<uint8_t>(code), true});
}
void HostInputUnacquire() { g_HostFake.Record("HostInputUnacquire"); }
void HostInputRelease() { g_HostFake.Record("HostInputRelease"); }
void HostInputPollKeyboard(std::vector<KeyChange>& changes) {
    g_HostFake.Record("HostInputPollKeyboard");
    // Appends, so entries the caller already has stay in front; the clear after it keeps a change
    // from being handed over twice.
    changes.insert(changes.end(), g_HostFake.keyChanges.begin(), g_HostFake.keyChanges.end());
    g_HostFake.keyChanges.clear();
}
void HostInputReadMouse(MouseState* out) {
    MouseState& mouse = g_HostFake.mouse;
    *out = mouse;
    // Clears the shared state, not the copy just handed out: a dx of 5 is read once as 5 and then
    // as 0. Fields not named here keep their values for the next read.
    mouse.dx = mouse.dy = 0;
    mouse.leftChanged = mouse.rightChanged = 0;
}
uint8_t HostInputJoystickBits() { return 0; }
void HostInputPollJoystick() { g_HostFake.Record("HostInputPollJoystick"); }

bool PumpMessages() {
    g_HostFake.Record("PumpMessages");
    // The answer stays the same on each call until the test changes quit.
    return g_HostFake.quit;
}
void ShowPage(int32_t page) { g_HostFake.Record("ShowPage " + std::to_string(page)); }
void DestroyGuiDialogs() { g_HostFake.Record("DestroyGuiDialogs"); }
void OsdDrawAll() { g_HostFake.Record("OsdDrawAll"); }
void OsdDrawNotices() { g_HostFake.Record("OsdDrawNotices"); }
void OsdTakeStartupLines() { g_HostFake.Record("OsdTakeStartupLines"); }
void HostNotice(const char* text) { g_HostFake.Record(std::string("HostNotice ") + text); }

void ScreenShotCapture() { g_HostFake.Record("ScreenShotCapture"); }
bool ScreenShotSave(const char*, bool preferGif, std::string& error) {
    g_HostFake.Record(preferGif ? "ScreenShotSave gif" : "ScreenShotSave");
    // Overwrites the caller's error on success as well, so no older message is left in it.
    error = g_HostFake.shotError;
    return error.empty();
}
// A "SHOT" body of its own: a version word, nothing else.
bool ScreenShotLoadChunk(SnapshotStream& file) {
    // The value is dropped, but the read is needed: it moves the stream past the word that
    // ScreenShotSaveChunk writes, so that what follows is read from its right place.
    SnapshotReadU32(file);
    return !file.failed();
}
bool ScreenShotSaveChunk(SnapshotStream& file) {
    SnapshotWriteU32(file, 0);
    return true;
}
bool SoundRecorderRunning() { return g_HostFake.soundRecorder; }
void SoundRecorderAddSamples(const int16_t*, int32_t count) {
    g_HostFake.Record("SoundRecorderAddSamples " + std::to_string(count));
}
bool MovieRecorderRunning() { return g_HostFake.movieRecorder; }
void MovieRecorderAddFrame(const int16_t*, int32_t count) {
    g_HostFake.Record("MovieRecorderAddFrame " + std::to_string(count));
}
void RecordersStop() { g_HostFake.Record("RecordersStop"); }

void HostSleep(uint32_t milliseconds) {
    // Returns at once and only adds up the time asked for: sleeps of 5 and 10 leave sleptMs at 15,
    // while HostCounterNow hardly moves.
    g_HostFake.sleptMs += milliseconds;
    g_HostFake.Record("HostSleep " + std::to_string(milliseconds));
}

uint64_t HostCounterNow() {
    using namespace std::chrono;
    // A real clock that never runs backwards, in nanoseconds. The unit must agree with
    // HostCounterFrequency: a difference of 2000000 is 2 ms.
    return static_cast<uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}
uint64_t HostCounterFrequency() { return 1000000000ull; }

bool HostMessageBox(const char* text, const char* caption, HostMessageKind kind) {
    g_HostFake.Record(std::string("HostMessageBox ") + caption + ": " + text);
    // No box appears, so a test does not wait for an answer: a yes/no question gets true, the
    // other kinds false.
    return kind == HostMessageKind::kYesNo;
}
// Leaves only a record; nothing is made on disk.
void HostCreateDirectory(const char* path) { g_HostFake.Record(std::string("HostCreateDirectory ") + path); }

// Lends the test's pointer: neither the fake nor Reset deletes the driver.
IRawDriverPort* HostFloppyDriver() { return g_HostFake.floppyDriver; }

void* HostLibraryFunction(const char* library, const char* function) {
    g_HostFake.Record(std::string("HostLibraryFunction ") + library + " " + function);
    return g_HostFake.libraryFunction;
}

// The stores a test program hands the fake; a program that has none stops at the first store made.
std::unique_ptr<CUserProfile> MakeStore(std::unique_ptr<CUserProfile> (*make)()) {
    // Tested when a store is asked for and not on connecting, so a program that never makes one
    // needs no makers.
    if (make == nullptr) {
        std::fprintf(stderr, "host fake: this test program has no settings stores\n");
        std::abort();
    }
    return make();
}
// The maker is looked up at the call, so it may be set after ConnectHostFake has run.
std::unique_ptr<CUserProfile> MakeIniProfile() { return MakeStore(g_HostFakeStores.makeIni); }
std::unique_ptr<CUserProfile> MakeRegistryProfile() { return MakeStore(g_HostFakeStores.makeRegistry); }

}  // namespace fake

void ConnectHostFake() {
    // The key map is a global table and not among the functions handed over below, so it is filled
    // separately.
    BuildDikToStScan(g_DikToStScan, false);
    // The functions are matched by position, not by name, so their order must be the one
    // MachineConnectHost expects. Neighbours of the same signature, such as AudioOutStart and
    // AudioOutStop, could be swapped without a compile error.
    MachineConnectHost({fake::DisplayLockScreen,
                        fake::DisplayUnlockScreen,
                        fake::DisplayPresent,
                        fake::DisplayClear,
                        fake::DisplayRelease,
                        fake::DisplayFullScreen,
                        fake::AudioOutStart,
                        fake::AudioOutStop,
                        fake::AudioOutPlayed,
                        fake::AudioOutWrite,
                        fake::AudioOutRelease,
                        fake::HostInputAcquire,
                        fake::HostInputUnacquire,
                        fake::HostInputRelease,
                        fake::HostInputPollKeyboard,
                        fake::HostInputPollJoystick,
                        fake::HostInputReadMouse,
                        fake::HostInputJoystickBits,
                        fake::PumpMessages,
                        fake::ShowPage,
                        fake::DestroyGuiDialogs,
                        fake::OsdDrawAll,
                        fake::OsdDrawNotices,
                        fake::OsdTakeStartupLines,
                        fake::HostNotice,
                        fake::ScreenShotCapture,
                        fake::ScreenShotSave,
                        fake::ScreenShotLoadChunk,
                        fake::ScreenShotSaveChunk,
                        fake::SoundRecorderRunning,
                        fake::SoundRecorderAddSamples,
                        fake::MovieRecorderRunning,
                        fake::MovieRecorderAddFrame,
                        fake::RecordersStop,
                        fake::HostSleep,
                        fake::HostCounterNow,
                        fake::HostCounterFrequency,
                        fake::HostMessageBox,
                        fake::HostCreateDirectory,
                        fake::HostFloppyDriver,
                        fake::HostLibraryFunction,
                        fake::MakeIniProfile,
                        fake::MakeRegistryProfile});
}
