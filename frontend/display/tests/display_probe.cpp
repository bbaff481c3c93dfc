// Holds Kovra's emulated screen still for a test under Wine to grab it from outside:
//
//   display_probe COUNTER_RVA SETTING_RVA VALUE DONE_FILE PROGRAM [ARGS...]
//
// Starts the program, waits for its main window and its first frames (the 32-bit frame counter
// at COUNTER_RVA, hex, relative to the image base), writes the 32-bit VALUE over the setting at
// SETTING_RVA unless VALUE is "-" (as the options page changes a setting while the machine
// runs), lets a few frames more run, then prints "client: X Y WIDTH HEIGHT" (the client area on
// the screen) and "ready". Once DONE_FILE exists it closes the window as the caption button does
// and waits for the end ("exit code: N"). Exits with 0 when the program ended by itself.
//
//   display_probe close
//
// Closes every main window of Kovra as the caption button does (a program started otherwise).
#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr DWORD kWaitMs = 180000;  // Wine may take long to start a program on a busy machine
constexpr int32_t kFirstFrames = 3, kSettleFrames = 10;

struct Search {
    DWORD processId;  // 0: any process
    HWND found;
};

bool IsMainWindow(HWND window) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    return std::strcmp(name, "KOVRA") == 0 && IsWindowVisible(window);
}

BOOL CALLBACK MatchWindow(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsMainWindow(window)) return TRUE;
    search->found = window;
    return FALSE;
}

BOOL CALLBACK CloseMainWindow(HWND window, LPARAM closed) {
    if (IsMainWindow(window)) {
        PostMessageA(window, WM_CLOSE, 0, 0);
        ++*reinterpret_cast<int*>(closed);
    }
    return TRUE;
}

char* ImageBase(HANDLE process) {
    HMODULE modules[1] = {};
    DWORD needed = 0;
    if (!EnumProcessModules(process, modules, sizeof modules, &needed) || needed == 0) return nullptr;
    return reinterpret_cast<char*>(modules[0]);
}

bool ReadCounter(HANDLE process, uintptr_t rva, int32_t* value) {
    char* base = ImageBase(process);
    SIZE_T read = 0;
    return base && ReadProcessMemory(process, base + rva, value, sizeof *value, &read) && read == sizeof *value;
}

bool WriteSetting(HANDLE process, uintptr_t rva, int32_t value) {
    char* base = ImageBase(process);
    SIZE_T written = 0;
    return base && WriteProcessMemory(process, base + rva, &value, sizeof value, &written) && written == sizeof value;
}

// Waits until the counter has moved by frames since the first read; false when it does not in time.
bool WaitForFrames(const PROCESS_INFORMATION& process, uintptr_t rva, int32_t frames) {
    int32_t start = 0, now = 0;
    if (!ReadCounter(process.hProcess, rva, &start)) return false;
    for (DWORD waited = 0; waited < kWaitMs; waited += 100) {
        if (!ReadCounter(process.hProcess, rva, &now)) return false;
        if (now - start >= frames) return true;
        if (WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0) return false;
    }
    return false;
}

bool Hold(char** argv, const PROCESS_INFORMATION& process) {
    const uintptr_t counter = std::strtoull(argv[1], nullptr, 16), setting = std::strtoull(argv[2], nullptr, 16);
    Search search = {process.dwProcessId, nullptr};
    for (DWORD waited = 0; waited < kWaitMs && !search.found; waited += 100) {
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        if (!search.found && WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0) break;
    }
    if (!search.found) return std::printf("no main window\n"), false;
    if (!WaitForFrames(process, counter, kFirstFrames)) return std::printf("no frames\n"), false;
    if (std::strcmp(argv[3], "-") != 0 &&
        !WriteSetting(process.hProcess, setting, static_cast<int32_t>(std::strtol(argv[3], nullptr, 10))))
        return std::printf("cannot write the setting\n"), false;
    if (!WaitForFrames(process, counter, kSettleFrames)) return std::printf("no frames after the setting\n"), false;
    RECT client = {};
    POINT origin = {0, 0};
    GetClientRect(search.found, &client);
    ClientToScreen(search.found, &origin);
    std::printf("client: %ld %ld %ld %ld\nready\n", origin.x, origin.y, client.right, client.bottom);
    for (DWORD waited = 0; waited < kWaitMs; waited += 100) {
        if (GetFileAttributesA(argv[4]) != INVALID_FILE_ATTRIBUTES) break;
        Sleep(100);
    }
    PostMessageA(search.found, WM_CLOSE, 0, 0);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc == 2 && std::strcmp(argv[1], "close") == 0) {
        int closed = 0;
        EnumWindows(CloseMainWindow, reinterpret_cast<LPARAM>(&closed));
        std::printf("closed: %d\n", closed);
        return closed > 0 ? 0 : 1;
    }
    if (argc < 6) {
        std::fprintf(stderr, "usage: display_probe COUNTER_RVA SETTING_RVA VALUE|- DONE_FILE PROGRAM [ARGS...]\n"
                             "       display_probe close\n");
        return 2;
    }
    std::string commandLine;
    for (int i = 5; i < argc; ++i) commandLine += std::string(i > 5 ? " " : "") + argv[i];
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(argv[5], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::printf("cannot start %s (error %lu)\n", argv[5], GetLastError());
        return 1;
    }
    const bool held = Hold(argv, process);
    if (!held) TerminateProcess(process.hProcess, 99);
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
        std::printf("the program did not end; killed\n");
        TerminateProcess(process.hProcess, 99);
        return 1;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    std::printf("exit code: %ld\n", static_cast<long>(static_cast<int32_t>(code)));
    return held ? 0 : 1;
}
