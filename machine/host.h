// Everything the machine core calls in its host: display, sound, input, window and pages,
// on-screen messages, capture and recorders, settings stores and a few system services. The
// machine reaches its host only through the MachineHostLink it is handed once at start, before it
// runs (MachineConnectHost); the free functions below are thin calls through it. No Windows types:
// the hosts are Kovra.exe's front end (frontend/), machine_run's headless host
// (tools/machine_run/headless_host.*) and the tests' recording fake (tests/host_fake/).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// ---- display ------------------------------------------------------------------------------

// How the frame is written into the surface a lock handed out: the texture takes the 274 lines
// unchanged, the back buffer each line twice in its own pixel format.
enum class ScreenCopyKind { kNone, kTexture, kRgb32Doubled, kRgb565Doubled };

struct ScreenLock {
    void* bits;  // null: nothing was locked (no device, a lost device, a failed lock)
    int32_t pitchBytes;
    ScreenCopyKind copy;  // what the locked surface itself holds, never what a setting says now
};

ScreenLock DisplayLockScreen();
void DisplayUnlockScreen();
// Presents the frame; also tests and restores a lost device.
void DisplayPresent();
void DisplayClear(bool bothBuffers);
void DisplayRelease();
// The display is in full screen: "bFullscreen" at the start, false once full screen could not be
// had (the setting stays as the user set it).
bool DisplayFullScreen();

// ---- sound output -------------------------------------------------------------------------

void AudioOutStart();
void AudioOutStop();
// Sample frames played since the previous call.
int32_t AudioOutPlayed();
// Writes bytes of 16-bit stereo samples; paced: waits for room in the sound ring.
void AudioOutWrite(const void* samples, int32_t bytes, bool paced);
void AudioOutRelease();

// ---- input --------------------------------------------------------------------------------

// Host keys are DirectInput key codes.
constexpr int32_t kKeyF11 = 0x57;
constexpr int32_t kKeyF12 = 0x58;
constexpr int32_t kKeyLeftShift = 0x2A;
constexpr int32_t kKeyRightShift = 0x36;
constexpr int32_t kKeyRightCtrl = 0x9D;
constexpr int32_t kKeyPause = 0xC5;

// The ST scancode of each key code (0 = none): the machine's, written by the host's key map.
extern uint8_t g_DikToStScan[256];

// One change of a host key.
struct KeyChange {
    uint8_t code;  // DirectInput key code
    bool down;
};

// One mouse read: motion since the previous read, the buttons and whether they changed.
struct MouseState {
    int32_t dx, dy;
    uint8_t left, right, leftChanged, rightChanged;
};

void HostInputAcquire();
void HostInputUnacquire();
void HostInputRelease();
// Appends every key change since the last poll, in the order it happened: a key pressed and
// released between two polls gives both, and no change repeats what the one before left. After
// acquiring, every key counts as up: the first poll gives the keys held then as pressed.
void HostInputPollKeyboard(std::vector<KeyChange>& changes);
void HostInputPollJoystick();
void HostInputReadMouse(MouseState* out);
// Joystick bits of the last poll: 1 up, 2 down, 4 left, 8 right, $80 fire.
uint8_t HostInputJoystickBits();

// ---- window and pages ---------------------------------------------------------------------

// Pumps the window messages once; true when the application is to quit.
bool PumpMessages();
// The pages shown while the machine is stopped; kPageNone hides them.
enum PageIndex : int32_t { kPageNone = -1, kPageDebugger, kPageDiskBrowser, kPageOptions, kPageTools, kPageCount };
void ShowPage(int32_t page);
void DestroyGuiDialogs();
// Draws the on-screen message lines into the frame buffer: every line (with "bProfile" on), or
// only the notices still due, each on a black band (with it off).
void OsdDrawAll();
void OsdDrawNotices();
// Takes the two message lines of the program's run (empty texts, no expiry).
void OsdTakeStartupLines();
// A notice for the user on the first of those lines, shown for some seconds while the machine
// runs; one given before the lines are taken waits for them.
void HostNotice(const char* text);

// ---- capture and recorders ----------------------------------------------------------------

// CScreenShot::Capture and CScreenShot::Save (null name: the next free one); false with a
// reason for the user.
void ScreenShotCapture();
bool ScreenShotSave(const char* name, bool preferGif, std::string& error);
// The "SHOT" snapshot chunk's body: the screen preview the snapshots carry.
class SnapshotStream;
bool ScreenShotLoadChunk(SnapshotStream& file);
bool ScreenShotSaveChunk(SnapshotStream& file);
// g_SoundRecorder exists, and CSoundRecorder::AddSamples.
bool SoundRecorderRunning();
void SoundRecorderAddSamples(const int16_t* samples, int32_t count);
// g_Movie records, and CMovieRecorder::AddFrame.
bool MovieRecorderRunning();
void MovieRecorderAddFrame(const int16_t* samples, int32_t count);
// At exit: stops the movie and the sound recording still running, each file saved.
void RecordersStop();

// ---- system -------------------------------------------------------------------------------

void HostSleep(uint32_t milliseconds);
// High-resolution counter.
uint64_t HostCounterNow();
uint64_t HostCounterFrequency();

enum class HostMessageKind { kWarning, kYesNo };
// Shows a message box without owner; for kYesNo true when the answer is not No.
bool HostMessageBox(const char* text, const char* caption, HostMessageKind kind);
// Creates a folder; one that exists already, or cannot be made, is no error.
void HostCreateDirectory(const char* path);

// The PC floppy driver's calls for the real floppy drive (-floppy); null where there is none.
class IRawDriverPort;
IRawDriverPort* HostFloppyDriver();

// An exported function of a library loaded by name (loaded at the first call, never unloaded);
// null when the library or the function cannot be found.
void* HostLibraryFunction(const char* library, const char* function);

// The settings stores (machine/user_profile.h) are made by the host too: MakeIniProfile and
// MakeRegistryProfile are thin calls through the link as well.
class CUserProfile;

// ---- the link -----------------------------------------------------------------------------

// One member per call above, each the host's function for it.
struct MachineHostLink {
    ScreenLock (*displayLockScreen)();
    void (*displayUnlockScreen)();
    void (*displayPresent)();
    void (*displayClear)(bool bothBuffers);
    void (*displayRelease)();
    bool (*displayFullScreen)();

    void (*audioOutStart)();
    void (*audioOutStop)();
    int32_t (*audioOutPlayed)();
    void (*audioOutWrite)(const void* samples, int32_t bytes, bool paced);
    void (*audioOutRelease)();

    void (*inputAcquire)();
    void (*inputUnacquire)();
    void (*inputRelease)();
    void (*inputPollKeyboard)(std::vector<KeyChange>& changes);
    void (*inputPollJoystick)();
    void (*inputReadMouse)(MouseState* out);
    uint8_t (*inputJoystickBits)();

    bool (*pumpMessages)();
    void (*showPage)(int32_t page);
    void (*destroyGuiDialogs)();
    void (*osdDrawAll)();
    void (*osdDrawNotices)();
    void (*osdTakeStartupLines)();
    void (*notice)(const char* text);

    void (*screenShotCapture)();
    bool (*screenShotSave)(const char* name, bool preferGif, std::string& error);
    bool (*screenShotLoadChunk)(SnapshotStream& file);
    bool (*screenShotSaveChunk)(SnapshotStream& file);
    bool (*soundRecorderRunning)();
    void (*soundRecorderAddSamples)(const int16_t* samples, int32_t count);
    bool (*movieRecorderRunning)();
    void (*movieRecorderAddFrame)(const int16_t* samples, int32_t count);
    void (*recordersStop)();

    void (*sleep)(uint32_t milliseconds);
    uint64_t (*counterNow)();
    uint64_t (*counterFrequency)();
    bool (*messageBox)(const char* text, const char* caption, HostMessageKind kind);
    void (*createDirectory)(const char* path);
    IRawDriverPort* (*floppyDriver)();
    void* (*libraryFunction)(const char* library, const char* function);
    std::unique_ptr<CUserProfile> (*makeIniProfile)();
    std::unique_ptr<CUserProfile> (*makeRegistryProfile)();
};

// Hands the machine its host; each host connects itself once, before the machine runs. Until
// then, and for a member a host leaves null, a call through the link does not guess: it names the
// missing call on standard error and stops the program (a host that does nothing for a call says
// so with a function of its own).
void MachineConnectHost(const MachineHostLink& host);
