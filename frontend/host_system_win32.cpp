// The system services of the machine's host (machine/host.h).
#include <windows.h>

#include "frontend/host_devices_win32.h"
#include "frontend/ui/ui_win32.h"
#include "machine/host.h"
#include "machine/machine_control.h"

namespace frontend {

void HostSleep(uint32_t milliseconds) { Sleep(milliseconds); }

uint64_t HostCounterNow() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<uint64_t>(now.QuadPart);
}

uint64_t HostCounterFrequency() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<uint64_t>(frequency.QuadPart);
}

namespace {

// While the machine runs, DirectInput holds the mouse and keyboard exclusively, and no click or
// key would reach a box: they are the box's until it is answered.
class InputLentToBox {
public:
    InputLentToBox() : lent_(IsRunning(g_RunState)) {
        if (lent_) HostInputUnacquire();
    }
    ~InputLentToBox() {
        if (lent_) HostInputAcquire();
    }
    InputLentToBox(const InputLentToBox&) = delete;
    InputLentToBox& operator=(const InputLentToBox&) = delete;

private:
    const bool lent_;
};

}  // namespace

// The machine's messages, owned by Kovra's window as every box is (the seam names it).
bool HostMessageBox(const char* text, const char* caption, HostMessageKind kind) {
    const InputLentToBox lent;
    if (kind == HostMessageKind::kYesNo) return UiMessageBox(nullptr, text, caption, MB_YESNO) != IDNO;
    UiMessageBox(nullptr, text, caption, MB_OK | MB_ICONWARNING);
    return true;
}

void HostCreateDirectory(const char* path) { CreateDirectoryA(path, nullptr); }

void* HostLibraryFunction(const char* library, const char* function) {
    HMODULE module = GetModuleHandleA(library);
    if (module == nullptr) module = LoadLibraryA(library);
    if (module == nullptr) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(module, function));
}

}  // namespace frontend

void FillSystemHost(MachineHostLink& host) {
    host.sleep = frontend::HostSleep;
    host.counterNow = frontend::HostCounterNow;
    host.counterFrequency = frontend::HostCounterFrequency;
    host.messageBox = frontend::HostMessageBox;
    host.createDirectory = frontend::HostCreateDirectory;
    host.libraryFunction = frontend::HostLibraryFunction;
}
