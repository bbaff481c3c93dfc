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

#include "frontend/tests/program_watch.h"

namespace {

bool ReadCounter(HANDLE process, uintptr_t rva, int32_t* value) {
    HMODULE modules[1] = {};
    DWORD needed = 0;
    if (!EnumProcessModules(process, modules, sizeof modules, &needed) || needed == 0) return false;
    SIZE_T read = 0;
    const auto* address = reinterpret_cast<const char*>(modules[0]) + rva;
    return ReadProcessMemory(process, address, value, sizeof *value, &read) && read == sizeof *value;
}

int Run(int argc, char** argv) {
    const DWORD seconds = std::strtoul(argv[2], nullptr, 10);
    const uintptr_t rva = std::strtoull(argv[3], nullptr, 16);
    PROCESS_INFORMATION process = {};
    if (!StartProgram(argc, argv, 4, &process)) return 1;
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
    if (!StartProgram(argc, argv, 2, &process)) return 1;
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
