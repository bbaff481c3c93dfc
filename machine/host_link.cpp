// The machine's host link: the host it was handed, each call of host.h passed through to it, and
// the key map the host's input writes.
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "machine/host.h"
#include "machine/user_profile.h"

// Static storage starts every entry at 0, and nothing here fills the map, so a lookup gives 0
// until the host has written it.
uint8_t g_DikToStScan[256];

namespace {

// Starts with empty entries, so a call made before MachineConnectHost ends in HostCallMissing
// instead of going through a null pointer.
MachineHostLink g_Host = {};

// The flush comes before abort because abort need not write out buffered streams, and the message
// names the call that failed. It never returns, so CallHost needs no fallback result for an empty
// entry.
[[noreturn]] void HostCallMissing(const char* call) {
    std::fprintf(stderr, "machine: the host does not provide %s (no host connected?)\n", call);
    std::fflush(stderr);
    std::abort();
}

// The entry is picked at compile time by its member pointer, while the name serves only the
// failure message, so each wrapper must keep the two matching by hand. The deduced return type
// lets one template serve void calls and calls with a result, which plain auto hands back by
// value.
template <auto member, typename... Args>
auto CallHost(const char* call, Args&&... args) {
    const auto function = g_Host.*member;
    // Checked at each call and not at connection: a host may leave an entry null, and only using
    // it aborts.
    if (function == nullptr) HostCallMissing(call);
    // Forwarding keeps lvalue arguments as references, so a vector or an error string is passed on
    // as the caller's own object, with no copy made here.
    return function(std::forward<Args>(args)...);
}

}  // namespace

// Copies the whole table, so later changes to the caller's struct have no effect here. A second
// call replaces every entry: one left null in the new table is missing again even if the old table
// had it.
void MachineConnectHost(const MachineHostLink& host) { g_Host = host; }

ScreenLock DisplayLockScreen() { return CallHost<&MachineHostLink::displayLockScreen>("DisplayLockScreen"); }
void DisplayUnlockScreen() { CallHost<&MachineHostLink::displayUnlockScreen>("DisplayUnlockScreen"); }
void DisplayPresent() { CallHost<&MachineHostLink::displayPresent>("DisplayPresent"); }
void DisplayClear(bool bothBuffers) { CallHost<&MachineHostLink::displayClear>("DisplayClear", bothBuffers); }
void DisplayRelease() { CallHost<&MachineHostLink::displayRelease>("DisplayRelease"); }
bool DisplayFullScreen() { return CallHost<&MachineHostLink::displayFullScreen>("DisplayFullScreen"); }

void AudioOutStart() { CallHost<&MachineHostLink::audioOutStart>("AudioOutStart"); }
void AudioOutStop() { CallHost<&MachineHostLink::audioOutStop>("AudioOutStop"); }
int32_t AudioOutPlayed() { return CallHost<&MachineHostLink::audioOutPlayed>("AudioOutPlayed"); }
void AudioOutWrite(const void* samples, int32_t bytes, bool paced) {
    CallHost<&MachineHostLink::audioOutWrite>("AudioOutWrite", samples, bytes, paced);
}
void AudioOutRelease() { CallHost<&MachineHostLink::audioOutRelease>("AudioOutRelease"); }

void HostInputAcquire() { CallHost<&MachineHostLink::inputAcquire>("HostInputAcquire"); }
void HostInputUnacquire() { CallHost<&MachineHostLink::inputUnacquire>("HostInputUnacquire"); }
void HostInputRelease() { CallHost<&MachineHostLink::inputRelease>("HostInputRelease"); }
// Nothing here empties the caller's vector first; what it held before the call goes to the host
// along with it.
void HostInputPollKeyboard(std::vector<KeyChange>& changes) {
    CallHost<&MachineHostLink::inputPollKeyboard>("HostInputPollKeyboard", changes);
}
void HostInputPollJoystick() { CallHost<&MachineHostLink::inputPollJoystick>("HostInputPollJoystick"); }
void HostInputReadMouse(MouseState* out) { CallHost<&MachineHostLink::inputReadMouse>("HostInputReadMouse", out); }
uint8_t HostInputJoystickBits() { return CallHost<&MachineHostLink::inputJoystickBits>("HostInputJoystickBits"); }

bool PumpMessages() { return CallHost<&MachineHostLink::pumpMessages>("PumpMessages"); }
void ShowPage(int32_t page) { CallHost<&MachineHostLink::showPage>("ShowPage", page); }
void DestroyGuiDialogs() { CallHost<&MachineHostLink::destroyGuiDialogs>("DestroyGuiDialogs"); }
void OsdDrawAll() { CallHost<&MachineHostLink::osdDrawAll>("OsdDrawAll"); }
void OsdDrawNotices() { CallHost<&MachineHostLink::osdDrawNotices>("OsdDrawNotices"); }
void OsdTakeStartupLines() { CallHost<&MachineHostLink::osdTakeStartupLines>("OsdTakeStartupLines"); }
void HostNotice(const char* text) { CallHost<&MachineHostLink::notice>("HostNotice", text); }

void ScreenShotCapture() { CallHost<&MachineHostLink::screenShotCapture>("ScreenShotCapture"); }
bool ScreenShotSave(const char* name, bool preferGif, std::string& error) {
    return CallHost<&MachineHostLink::screenShotSave>("ScreenShotSave", name, preferGif, error);
}
bool ScreenShotLoadChunk(SnapshotStream& file) {
    return CallHost<&MachineHostLink::screenShotLoadChunk>("ScreenShotLoadChunk", file);
}
bool ScreenShotSaveChunk(SnapshotStream& file) {
    return CallHost<&MachineHostLink::screenShotSaveChunk>("ScreenShotSaveChunk", file);
}
bool SoundRecorderRunning() { return CallHost<&MachineHostLink::soundRecorderRunning>("SoundRecorderRunning"); }
void SoundRecorderAddSamples(const int16_t* samples, int32_t count) {
    CallHost<&MachineHostLink::soundRecorderAddSamples>("SoundRecorderAddSamples", samples, count);
}
bool MovieRecorderRunning() { return CallHost<&MachineHostLink::movieRecorderRunning>("MovieRecorderRunning"); }
void MovieRecorderAddFrame(const int16_t* samples, int32_t count) {
    CallHost<&MachineHostLink::movieRecorderAddFrame>("MovieRecorderAddFrame", samples, count);
}
void RecordersStop() { CallHost<&MachineHostLink::recordersStop>("RecordersStop"); }

void HostSleep(uint32_t milliseconds) { CallHost<&MachineHostLink::sleep>("HostSleep", milliseconds); }
uint64_t HostCounterNow() { return CallHost<&MachineHostLink::counterNow>("HostCounterNow"); }
uint64_t HostCounterFrequency() { return CallHost<&MachineHostLink::counterFrequency>("HostCounterFrequency"); }
bool HostMessageBox(const char* text, const char* caption, HostMessageKind kind) {
    return CallHost<&MachineHostLink::messageBox>("HostMessageBox", text, caption, kind);
}
void HostCreateDirectory(const char* path) { CallHost<&MachineHostLink::createDirectory>("HostCreateDirectory", path); }
IRawDriverPort* HostFloppyDriver() { return CallHost<&MachineHostLink::floppyDriver>("HostFloppyDriver"); }
// The result is untyped: the caller must cast it to the function's real signature before calling
// it.
void* HostLibraryFunction(const char* library, const char* function) {
    return CallHost<&MachineHostLink::libraryFunction>("HostLibraryFunction", library, function);
}
// The unique_ptr comes back through CallHost as a temporary, so ownership passes to the caller
// without a copy.
std::unique_ptr<CUserProfile> MakeIniProfile() { return CallHost<&MachineHostLink::makeIniProfile>("MakeIniProfile"); }
std::unique_ptr<CUserProfile> MakeRegistryProfile() {
    return CallHost<&MachineHostLink::makeRegistryProfile>("MakeRegistryProfile");
}
