// Everything the machine core calls in the front end: display, sound, input, window and pages,
// on-screen messages, capture and recorders, and a few system services. No Windows types: the
// Windows front end defines these for Kovra, the recording fake (tests/host_fake) for the
// native tools and tests.
#pragma once

#include <cstdint>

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

// Host keyboard state of the last poll, indexed by DirectInput key code, bit 7 set = down.
extern uint8_t g_KeyState[256];

constexpr int32_t kKeyF11 = 0x57;
constexpr int32_t kKeyF12 = 0x58;
constexpr int32_t kKeyLeftShift = 0x2A;
constexpr int32_t kKeyRightShift = 0x36;
constexpr int32_t kKeyRightCtrl = 0x9D;
constexpr int32_t kKeyPause = 0xC5;

// The state of the poll before the last one, and the ST scancode of each key code (0 = none).
extern uint8_t g_PrevKeyState[256];
extern uint8_t g_DikToStScan[256];

// One mouse read: motion since the previous read, the buttons and whether they changed.
struct MouseState {
    int32_t dx, dy;
    uint8_t left, right, leftChanged, rightChanged;
};

void HostInputAcquire();
void HostInputUnacquire();
void HostInputRelease();
void HostInputPollKeyboard();
void HostInputPollJoystick();
void HostInputReadMouse(MouseState* out);
// Joystick bits of the last poll: 1 up, 2 down, 4 left, 8 right, $80 fire.
uint8_t HostInputJoystickBits();

// ---- window and pages ---------------------------------------------------------------------

// Pumps the window messages once; true when the application is to quit.
bool PumpMessages();
// Page index 0 debugger, 1 disk browser, 2 options, 3 tools; -1 hides the pages.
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

// CScreenShot::Capture and CScreenShot::Save (null name: the next free one).
void ScreenShotCapture();
bool ScreenShotSave(const char* name, bool preferGif);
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
class RawDriverPort;
RawDriverPort* HostFloppyDriver();

// An exported function of a library loaded by name (loaded at the first call, never unloaded);
// null when the library or the function cannot be found.
void* HostLibraryFunction(const char* library, const char* function);
