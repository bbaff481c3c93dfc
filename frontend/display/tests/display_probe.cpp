// Takes Kovra's emulated screen through what a user does with it, for a test under Wine that
// grabs the screen from outside:
//
//   display_probe COUNTER_RVA SETTING_RVA VALUE ROUNDS QUIT PROGRAM [ARGS...]
//
// Starts the program (a plain start: the pages first) and waits for its main window. Then
// ROUNDS times: Run clicked on the launcher until the frames go on (the 32-bit frame counter at
// COUNTER_RVA, hex, relative to the image base); unless VALUE is "-", the 32-bit flag at
// SETTING_RVA set to the other value before Run and to VALUE while the machine runs; a few frames
// more, "client: X Y WIDTH HEIGHT" (the main window's client area on the screen) and the grab
// "running-N"; F12 until the launcher is shown, "launcher: X Y" (its client origin on the
// screen) and the grab "pages-N". Last, QUIT ("quit": the launcher's Quit icon clicked,
// "alt-f4": Alt+F4 typed) must end the program; "exit code: N" follows.
//
// A grab NAME is asked for with the file NAME.ask in the working folder and answered by the test
// with NAME.done. Every wait is for what the program shows, bounded. Exits with 0 when every step
// passed and the program ended by itself.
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
#include <initializer_list>
#include <iterator>
#include <string>

#include "frontend/resources/resource.h"
#include "frontend/tests/program_watch.h"

namespace {

constexpr DWORD kWaitMs = 180000;  // Wine may take long on a busy machine
constexpr DWORD kKeyHoldMs = 300;  // over a few emulated frames: the keyboard is polled once a frame
constexpr DWORD kKeyAgainMs = 10000;
constexpr int32_t kFirstFrames = 3, kSettleFrames = 10;

bool IsMainWindow(HWND window) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    return std::strcmp(name, "KOVRA") == 0 && IsWindowVisible(window);
}

BOOL CALLBACK CloseMainWindow(HWND window, LPARAM closed) {
    if (IsMainWindow(window)) {
        PostMessageA(window, WM_CLOSE, 0, 0);
        ++*reinterpret_cast<int*>(closed);
    }
    return TRUE;
}

bool Fail(const char* what) {
    std::printf("fail: %s\n", what);
    return false;
}

struct Program {
    PROCESS_INFORMATION process;
    HWND main;
    uintptr_t counterRva;
};

int32_t* CounterAddress(const Program& program) {
    HMODULE modules[1] = {};
    DWORD needed = 0;
    if (!EnumProcessModules(program.process.hProcess, modules, sizeof modules, &needed) || needed == 0) return nullptr;
    return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(modules[0]) + program.counterRva);
}

bool ReadFrames(const Program& program, int32_t* frames) {
    SIZE_T read = 0;
    int32_t* at = CounterAddress(program);
    return at && ReadProcessMemory(program.process.hProcess, at, frames, sizeof *frames, &read) &&
           read == sizeof *frames;
}

bool WriteSetting(const Program& program, uintptr_t rva, int32_t value) {
    HMODULE modules[1] = {};
    DWORD needed = 0;
    SIZE_T written = 0;
    return EnumProcessModules(program.process.hProcess, modules, sizeof modules, &needed) && needed != 0 &&
           WriteProcessMemory(program.process.hProcess, reinterpret_cast<char*>(modules[0]) + rva, &value, sizeof value,
                              &written) &&
           written == sizeof value;
}

// Waits until the frame counter has moved by frames from now.
bool WaitForFrames(const Program& program, int32_t frames) {
    int32_t start = 0, now = 0;
    if (!ReadFrames(program, &start)) return false;
    return WaitFor(kWaitMs, [&] { return ReadFrames(program, &now) && now - start >= frames; });
}

bool Grab(const std::string& name) { return GrabScreen(name, kWaitMs); }

void Send(WORD key, DWORD flags) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

// The keys pressed in order, held, and released in the reverse order.
void Type(std::initializer_list<WORD> keys) {
    for (WORD key : keys) Send(key, 0);
    Sleep(kKeyHoldMs);
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) Send(*key, KEYEVENTF_KEYUP);
}

HWND Launcher(const Program& program) { return ChildWith(program.main, IDC_ICON_RUN_UNLIT); }

bool ShowRunning(const Program& program, int round) {
    if (!WaitForFrames(program, kSettleFrames)) return Fail("no frames");
    RECT client = {};
    POINT origin = {0, 0};
    GetClientRect(program.main, &client);
    ClientToScreen(program.main, &origin);
    std::printf("client: %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
    return Grab("running-" + std::to_string(round));
}

bool Ended(const Program& program) { return WaitForSingleObject(program.process.hProcess, 0) == WAIT_OBJECT_0; }

// F12, again after a while when the launcher does not come (a key may fall between two polls).
bool ShowPages(const Program& program, int round) {
    HWND launcher = nullptr;
    for (const DWORD start = GetTickCount(); !(launcher = Launcher(program));) {
        if (Ended(program)) return Fail("the program ended after F12");
        if (GetTickCount() - start > kWaitMs) return Fail("F12 did not show the launcher");
        SetForegroundWindow(program.main);
        Type({VK_F12});
        WaitFor(kKeyAgainMs, [&] { return Launcher(program) != nullptr; });
    }
    POINT origin = {0, 0};
    ClientToScreen(launcher, &origin);
    std::printf("launcher: %ld %ld\n", origin.x, origin.y);
    return Grab("pages-" + std::to_string(round));
}

bool Run(const Program& program) {
    HWND launcher = nullptr;
    if (!WaitFor(kWaitMs, [&] { return (launcher = Launcher(program)) != nullptr; })) return Fail("no launcher");
    ClickOver(launcher, IDC_ICON_RUN_UNLIT);
    if (!WaitFor(kWaitMs, [&] { return Launcher(program) == nullptr; })) return Fail("Run did not start the machine");
    return WaitForFrames(program, kFirstFrames) || Fail("no frames after Run");
}

bool Quit(const Program& program, const char* how) {
    if (std::strcmp(how, "quit") == 0) {
        HWND launcher = Launcher(program);
        if (!launcher) return Fail("no launcher");
        ClickOver(launcher, IDC_ICON_QUIT_UNLIT);
    } else {
        // The keys go where the focus is: only once the window is in front.
        if (!WaitFor(kWaitMs, [&] { return SetForegroundWindow(program.main), GetForegroundWindow() == program.main; }))
            return Fail("the main window did not come to the front");
        Type({VK_MENU, VK_F4});
    }
    std::printf("%s\n", how);
    return WaitForSingleObject(program.process.hProcess, kWaitMs) == WAIT_OBJECT_0 || Fail("the program did not end");
}

// With a VALUE, every round switches the path while the machine runs: the other value (a flag's)
// written while the pages are up, VALUE once the frames go on.
bool Journey(char** argv, const Program& program) {
    const bool switching = std::strcmp(argv[3], "-") != 0;
    const uintptr_t setting = std::strtoull(argv[2], nullptr, 16);
    const int32_t value = static_cast<int32_t>(std::strtol(argv[3], nullptr, 10));
    const int rounds = std::atoi(argv[4]);
    for (int round = 1; round <= rounds; ++round) {
        if (switching && !WriteSetting(program, setting, value ? 0 : 1)) return Fail("cannot write the setting");
        if (!Run(program)) return false;
        if (switching && !WriteSetting(program, setting, value)) return Fail("cannot write the setting");
        if (!ShowRunning(program, round) || !ShowPages(program, round)) return false;
    }
    return Quit(program, argv[5]);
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
    if (argc < 7 || std::atoi(argv[4]) < 1 ||
        (std::strcmp(argv[5], "quit") != 0 && std::strcmp(argv[5], "alt-f4") != 0)) {
        std::fprintf(stderr,
                     "usage: display_probe COUNTER_RVA SETTING_RVA VALUE|- ROUNDS quit|alt-f4 PROGRAM [ARGS...]\n"
                     "       display_probe close\n");
        return 2;
    }
    Program program = {};
    program.counterRva = std::strtoull(argv[1], nullptr, 16);
    if (!StartProgram(argc, argv, 6, &program.process)) return 1;
    program.main = WaitForWindow(program.process, "KOVRA");
    const bool passed = program.main ? Journey(argv, program) : Fail("no main window");
    if (!passed && program.main) PostMessageA(program.main, WM_CLOSE, 0, 0);
    DWORD code = 1;
    const bool ended = WaitForEnd(program.process) && GetExitCodeProcess(program.process.hProcess, &code);
    return passed && ended && code == 0 ? 0 : 1;
}
