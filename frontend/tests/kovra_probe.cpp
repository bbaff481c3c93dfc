// Starts Kovra.exe the way a user would and watches it from outside, as a test under Wine:
//
//   kovra_probe run SECONDS COUNTER_RVA PROGRAM [ARGS...]
//     waits for the program's main window, reads the 32-bit frame counter at COUNTER_RVA (hex,
//     relative to the program's image base) twice SECONDS apart, then closes the window as the
//     caption button does (WM_CLOSE) and waits for the program to end.
//   kovra_probe dialog PROGRAM [ARGS...]
//     waits for a message box of the program, prints its caption and text, presses OK and waits
//     for the program to end.
//
// Prints what it saw ("frames: N", "dialog: CAPTION | TEXT", "exit code: N"); exits with 0 when
// the program ended by itself, 1 when it had to be killed or could not be watched.
#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr DWORD kAppearMs = 120000;  // Wine may take long to start a program on a busy machine
constexpr DWORD kEndMs = 60000;

struct Search {
    DWORD processId;
    const char* className;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (owner != search->processId || std::strcmp(name, search->className) != 0 || !IsWindowVisible(window))
        return TRUE;
    search->found = window;
    return FALSE;
}

// The program's visible top-level window of the class, or null when the program ended first or
// none appeared in time.
HWND WaitForWindow(const PROCESS_INFORMATION& process, const char* className) {
    for (DWORD waited = 0; waited < kAppearMs; waited += 100) {
        Search search = {process.dwProcessId, className, nullptr};
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        if (WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0) return nullptr;
    }
    return nullptr;
}

bool ReadCounter(HANDLE process, uintptr_t rva, int32_t* value) {
    HMODULE modules[1] = {};
    DWORD needed = 0;
    if (!EnumProcessModules(process, modules, sizeof modules, &needed) || needed == 0) return false;
    SIZE_T read = 0;
    const auto* address = reinterpret_cast<const char*>(modules[0]) + rva;
    return ReadProcessMemory(process, address, value, sizeof *value, &read) && read == sizeof *value;
}

// Waits for the end; prints the exit code. False when the program had to be killed.
bool WaitForEnd(const PROCESS_INFORMATION& process) {
    if (WaitForSingleObject(process.hProcess, kEndMs) != WAIT_OBJECT_0) {
        std::printf("the program did not end; killed\n");
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, kEndMs);
        return false;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    std::printf("exit code: %ld\n", static_cast<long>(static_cast<int32_t>(code)));
    return true;
}

bool Start(int argc, char** argv, int first, PROCESS_INFORMATION* process) {
    std::string commandLine;
    for (int i = first; i < argc; ++i) commandLine += std::string(i > first ? " " : "") + argv[i];
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (CreateProcessA(argv[first], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       process))
        return true;
    std::printf("cannot start %s (error %lu)\n", argv[first], GetLastError());
    return false;
}

int Run(int argc, char** argv) {
    const DWORD seconds = std::strtoul(argv[2], nullptr, 10);
    const uintptr_t rva = std::strtoull(argv[3], nullptr, 16);
    PROCESS_INFORMATION process = {};
    if (!Start(argc, argv, 4, &process)) return 1;
    const HWND window = WaitForWindow(process, "KOVRA");
    if (!window) {
        std::printf("no main window\n");
        WaitForEnd(process);
        return 1;
    }
    Sleep(500);  // past the rest of the start-up
    int32_t before = 0, after = 0;
    const bool first = ReadCounter(process.hProcess, rva, &before);
    Sleep(seconds * 1000);
    const bool second = ReadCounter(process.hProcess, rva, &after);
    if (first && second) std::printf("frames: %ld\n", static_cast<long>(after - before));
    else std::printf("cannot read the frame counter\n");
    PostMessageA(window, WM_CLOSE, 0, 0);
    return WaitForEnd(process) && first && second ? 0 : 1;
}

int Dialog(int argc, char** argv) {
    PROCESS_INFORMATION process = {};
    if (!Start(argc, argv, 2, &process)) return 1;
    const HWND box = WaitForWindow(process, "#32770");
    if (!box) {
        std::printf("no message box\n");
        WaitForEnd(process);
        return 1;
    }
    char caption[256] = {}, text[512] = {};
    GetWindowTextA(box, caption, sizeof caption);
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);  // a message box's text control
    std::printf("dialog: %s | %s\n", caption, text);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    return WaitForEnd(process) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc >= 5 && std::strcmp(argv[1], "run") == 0) return Run(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "dialog") == 0) return Dialog(argc, argv);
    std::fprintf(stderr, "usage: kovra_probe run SECONDS COUNTER_RVA PROGRAM [ARGS...]\n"
                         "       kovra_probe dialog PROGRAM [ARGS...]\n");
    return 2;
}
