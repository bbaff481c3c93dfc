// Starts Kovra.exe the way a user would and watches it from outside, as a test under Wine:
//
//   kovra_probe frames COUNT COUNTER_RVA [READ...] [--] PROGRAM [ARGS...]
//     waits for the program's main window and the first few frames of the 32-bit frame counter
//     at COUNTER_RVA (hex, relative to the program's image base; the display's first frames take
//     a while under Wine), then for COUNT more frames, however long the machine takes for them;
//     prints how many ran ("frames: N", fewer than COUNT when the program stopped running them)
//     and each READ (as the watch command does), then closes the window as the caption button
//     does (WM_CLOSE) and waits for the program to end.
//   kovra_probe pages COUNTER_RVA [READ...] [--] PROGRAM [ARGS...]
//     waits for the main window, then until the machine stands stopped on the disk browser's
//     page (the launcher and the page shown); prints "pages: disk browser", or "pages: another
//     page" when the launcher shows another at the time limit, each READ and the frames run
//     since the window appeared, then closes the window.
//   kovra_probe dialog PROGRAM [ARGS...]
//     waits for a message box of the program, prints its caption and text, presses OK and waits
//     for the program to end.
//   kovra_probe watch DONE ASK READ... -- PROGRAM [ARGS...]
//     waits for the program's main window, prints "window" and each READ; each time the file ASK
//     appears (made by the test), prints "foreground: 1" when the main window is the one in
//     front (else 0) and each READ, then deletes ASK; once the file DONE appears, prints each
//     READ again and closes the window. Each time the READs are followed by "clock: BEFORE
//     AFTER", the host's monotonic clock in milliseconds before the first and after the last. A
//     program that ends before DONE appears (F12 under -autorun) is waited for: "ended by itself".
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

#include "frontend/resources/resource.h"
#include "frontend/tests/program_watch.h"

namespace {

constexpr DWORD kFlagMs = 600000;
// How long a program whose memory can no longer be read is given to end by itself.
constexpr DWORD kEndingMs = 60000;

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
// However loaded the machine, a program that runs frames at all runs a few in this time.
constexpr DWORD kFramesMs = 300000;

// Waits until `count` frames have run past `start`, at most kFramesMs; the frames that ran.
int32_t WaitForFrames(HANDLE process, uintptr_t rva, int32_t start, int32_t count) {
    int32_t now = start;
    WaitFor(kFramesMs, [&] { return ReadCounter(process, rva, &now) && now - start >= count; });
    return now - start;
}

// The READs from argv[firstRead] up to `reads`, and the program's place, past an optional "--";
// false when no program is named.
bool FindProgram(int argc, char** argv, int firstRead, int& reads, int& program) {
    program = firstRead;
    while (program < argc && std::strchr(argv[program], '=')) ++program;
    reads = program;
    if (program < argc && std::strcmp(argv[program], "--") == 0) ++program;
    return program < argc;
}

// Starts the program and waits for its main window; without one, says so and waits for the end.
HWND StartWithWindow(int argc, char** argv, int program, PROCESS_INFORMATION* process) {
    if (!StartProgram(argc, argv, program, process)) return nullptr;
    const HWND window = WaitForWindow(*process, "KOVRA");
    if (!window) {
        std::printf("no main window\n");
        WaitForEnd(*process);
    }
    return window;
}

// The frames and pages modes: starts the program, reads the frame counter at argv[rvaArg] once the
// main window shows, lets `watch` wait for what the mode needs (it may move the count's start on and
// prints what it saw; false when that failed), then prints the frames run since and the READs after
// argv[rvaArg] and closes the window as its caption button does.
template <typename Watch>
int CountFrames(int argc, char** argv, int rvaArg, Watch watch) {
    const uintptr_t rva = std::strtoull(argv[rvaArg], nullptr, 16);
    const int firstRead = rvaArg + 1;
    int reads = 0, program = 0;
    if (!FindProgram(argc, argv, firstRead, reads, program)) return 2;
    PROCESS_INFORMATION process = {};
    const HWND window = StartWithWindow(argc, argv, program, &process);
    if (!window) return 1;
    int32_t before = 0, after = 0;
    const bool first = ReadCounter(process.hProcess, rva, &before);
    const bool watched = watch(process.hProcess, window, rva, first, before);
    bool read = first && ReadCounter(process.hProcess, rva, &after);
    if (read) std::printf("frames: %ld\n", static_cast<long>(after - before));
    else std::printf("cannot read the frame counter\n");
    for (int i = firstRead; read && i < reads; ++i) read = PrintRead(process.hProcess, argv[i]);
    PostMessageA(window, WM_CLOSE, 0, 0);
    return WaitForEnd(process) && read && watched ? 0 : 1;
}

int Frames(int argc, char** argv) {
    const int32_t count = static_cast<int32_t>(std::strtol(argv[2], nullptr, 10));
    return CountFrames(argc, argv, 3, [count](HANDLE process, HWND, uintptr_t rva, bool first, int32_t& before) {
        if (first) before += WaitForFrames(process, rva, before, kFirstFrames);
        if (first) WaitForFrames(process, rva, before, count);
        return true;
    });
}

int Pages(int argc, char** argv) {
    return CountFrames(argc, argv, 2, [](HANDLE, HWND window, uintptr_t, bool, int32_t&) {
        // A page is shown once its set-up has run, after the launcher: the disk browser is waited for.
        const auto diskBrowser = [&] { return ChildWith(window, IDC_DISK_TREE) != nullptr; };
        const bool shown =
            WaitFor(kFramesMs, [&] { return ChildWith(window, IDC_ICON_RUN_UNLIT) && diskBrowser(); }) ||
            ChildWith(window, IDC_ICON_RUN_UNLIT);
        if (shown) std::printf("pages: %s\n", diskBrowser() ? "disk browser" : "another page");
        else std::printf("no pages\n");
        return shown;
    });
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

// The host's monotonic clock.
uint64_t HostMilliseconds() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<uint64_t>(now.QuadPart / frequency.QuadPart * 1000 +
                                 now.QuadPart % frequency.QuadPart * 1000 / frequency.QuadPart);
}

bool FileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

int Watch(int argc, char** argv) {
    constexpr int kFirstRead = 4;
    int program = kFirstRead;
    while (program < argc && std::strcmp(argv[program], "--") != 0) ++program;
    if (++program >= argc) return 2;
    const char* done = argv[2];
    const char* ask = argv[3];
    PROCESS_INFORMATION process = {};
    const HWND window = StartWithWindow(argc, argv, program, &process);
    if (!window) return 1;
    std::printf("window\n");
    bool read = true;
    const auto printReads = [&] {
        const uint64_t before = HostMilliseconds();
        for (int i = kFirstRead; read && i < program - 1; ++i) read = PrintRead(process.hProcess, argv[i]);
        std::printf("clock: %llu %llu\n", static_cast<unsigned long long>(before),
                    static_cast<unsigned long long>(HostMilliseconds()));
    };
    printReads();
    const auto ended = [&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; };
    const bool flagged = WaitFor(kFlagMs, [&] {
        if (ended()) return true;
        if (read && FileExists(ask)) {
            std::printf("foreground: %d\n", GetForegroundWindow() == window ? 1 : 0);
            printReads();
            DeleteFileA(ask);
        }
        return !read || FileExists(done);
    });
    // A read fails once the program has begun to end.
    if (ended() || (!read && WaitForSingleObject(process.hProcess, kEndingMs) == WAIT_OBJECT_0)) {
        std::printf("ended by itself\n");
        return WaitForEnd(process) ? 0 : 1;
    }
    if (!flagged) std::printf("no flag file %s\n", done);
    read = read && flagged;
    printReads();
    PostMessageA(window, WM_CLOSE, 0, 0);
    return WaitForEnd(process) && read ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc >= 5 && std::strcmp(argv[1], "frames") == 0) return Frames(argc, argv);
    if (argc >= 4 && std::strcmp(argv[1], "pages") == 0) return Pages(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "dialog") == 0) return Dialog(argc, argv);
    if (argc >= 6 && std::strcmp(argv[1], "watch") == 0) return Watch(argc, argv);
    std::fprintf(stderr,
                 "usage: kovra_probe frames COUNT COUNTER_RVA [READ...] [--] PROGRAM [ARGS...]\n"
                 "       kovra_probe pages COUNTER_RVA [READ...] [--] PROGRAM [ARGS...]\n"
                 "       kovra_probe dialog PROGRAM [ARGS...]\n"
                 "       kovra_probe watch DONE ASK READ... -- PROGRAM [ARGS...]\n");
    return 2;
}
