// The system services of machine/host.h.
#include <windows.h>

#include "frontend/ui/ui_win32.h"
#include "machine/host.h"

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

bool HostMessageBox(const char* text, const char* caption, HostMessageKind kind) {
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
