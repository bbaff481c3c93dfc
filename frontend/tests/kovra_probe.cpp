// Starts Kovra.exe the way a user would and watches it from outside, as a test under Wine:
//
//   kovra_probe run SECONDS COUNTER_RVA PROGRAM [ARGS...]
//     waits for the program's main window, reads the 32-bit frame counter at COUNTER_RVA (hex,
//     relative to the program's image base) twice SECONDS apart, then closes the window as the
//     caption button does (WM_CLOSE) and waits for the program to end.
//   kovra_probe frames SECONDS COUNTER_RVA PROGRAM [ARGS...]
//     the same, but the count starts once the first few frames have run (the display's first
//     frames take a while under Wine); when they do not come in time, from the window's
//     appearance.
//   kovra_probe dialog PROGRAM [ARGS...]
//     waits for a message box of the program, prints its caption and text, presses OK and waits
//     for the program to end.
//   kovra_probe watch FLAG READ... -- PROGRAM [ARGS...]
//     waits for the program's main window, prints "window" and each READ, waits for the file
//     FLAG to appear (made by the test once it has typed), then prints each READ again and
//     closes the window.
//     A READ is NAME=RVA:BYTES (the bytes at RVA) or NAME=*RVA+OFFSET:BYTES (the bytes at
//     OFFSET from the pointer stored at RVA), hex numbers; printed as "NAME: xx xx ...".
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

constexpr DWORD kFlagMs = 300000;

const char* ImageBase(HANDLE process) {
    HMODULE modules[1] = {};
    DWORD needed = 0;
    if (!EnumProcessModules(process, modules, sizeof modules, &needed) || needed == 0) return nullptr;
    return reinterpret_cast<const char*>(modules[0]);
}

bool ReadBytes(HANDLE process, const void* address, void* out, size_t bytes) {
    SIZE_T read = 0;
    return address && ReadProcessMemory(process, address, out, bytes, &read) && read == bytes;
}

bool ReadCounter(HANDLE process, uintptr_t rva, int32_t* value) {
    const char* base = ImageBase(process);
    return base && ReadBytes(process, base + rva, value, sizeof *value);
}

// One READ of the watch command, printed; false when it cannot be parsed or read.
bool ReadAndPrint(HANDLE process, const char* spec) {
    const char* equals = std::strchr(spec, '=');
    if (!equals) return false;
    const std::string name(spec, equals);
    const bool pointed = equals[1] == '*';
    char* end = nullptr;
    const uintptr_t rva = std::strtoull(equals + (pointed ? 2 : 1), &end, 16);
    uintptr_t offset = 0;
    if (pointed && *end == '+') offset = std::strtoull(end + 1, &end, 16);
    if (*end != ':') return false;
    const size_t bytes = std::strtoull(end + 1, nullptr, 16);
    const char* base = ImageBase(process);
    if (!base || bytes == 0 || bytes > 0x10000) return false;
    const char* address = base + rva;
    if (pointed && !ReadBytes(process, base + rva, &address, sizeof address)) return false;
    std::string data(bytes, '\0');
    if (!ReadBytes(process, address + (pointed ? offset : 0), data.data(), bytes)) return false;
    std::printf("%s:", name.c_str());
    for (unsigned char c : data) std::printf(" %02x", c);
    std::printf("\n");
    return true;
}

bool PrintRead(HANDLE process, const char* spec) {
    if (ReadAndPrint(process, spec)) return true;
    std::printf("cannot read %s\n", spec);
    return false;
}

constexpr int32_t kFirstFrames = 3;
constexpr DWORD kFirstFramesMs = 120000;

// Waits until the first frames have run, at most kFirstFramesMs.
void WaitForFirstFrames(HANDLE process, uintptr_t rva) {
    int32_t start = 0, now = 0;
    if (!ReadCounter(process, rva, &start)) return;
    for (DWORD waited = 0; waited < kFirstFramesMs; waited += 100) {
        if (!ReadCounter(process, rva, &now) || now - start >= kFirstFrames) return;
        Sleep(100);
    }
}

int Run(int argc, char** argv, bool fromFirstFrames) {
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
    if (fromFirstFrames) WaitForFirstFrames(process.hProcess, rva);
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

int Watch(int argc, char** argv) {
    int program = 3;
    while (program < argc && std::strcmp(argv[program], "--") != 0) ++program;
    if (++program >= argc) return 2;
    PROCESS_INFORMATION process = {};
    if (!StartProgram(argc, argv, program, &process)) return 1;
    const HWND window = WaitForWindow(process, "KOVRA");
    if (!window) {
        std::printf("no main window\n");
        WaitForEnd(process);
        return 1;
    }
    std::printf("window\n");
    bool read = true;
    for (int i = 3; read && i < program - 1; ++i) read = PrintRead(process.hProcess, argv[i]);
    bool flagged = false;
    for (DWORD waited = 0; !flagged && waited < kFlagMs; waited += 100) {
        flagged = GetFileAttributesA(argv[2]) != INVALID_FILE_ATTRIBUTES;
        if (!flagged) Sleep(100);
    }
    if (!flagged) std::printf("no flag file %s\n", argv[2]);
    read = read && flagged;
    for (int i = 3; read && i < program - 1; ++i) read = PrintRead(process.hProcess, argv[i]);
    PostMessageA(window, WM_CLOSE, 0, 0);
    return WaitForEnd(process) && read ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc >= 5 && std::strcmp(argv[1], "run") == 0) return Run(argc, argv, false);
    if (argc >= 5 && std::strcmp(argv[1], "frames") == 0) return Run(argc, argv, true);
    if (argc >= 3 && std::strcmp(argv[1], "dialog") == 0) return Dialog(argc, argv);
    if (argc >= 5 && std::strcmp(argv[1], "watch") == 0) return Watch(argc, argv);
    std::fprintf(stderr, "usage: kovra_probe run SECONDS COUNTER_RVA PROGRAM [ARGS...]\n"
                         "       kovra_probe dialog PROGRAM [ARGS...]\n"
                         "       kovra_probe watch FLAG READ... -- PROGRAM [ARGS...]\n");
    return 2;
}
