// Starts the scripted Kovra (KovraScripted.exe) on a TOS that counts its vertical blanks and
// loads a snapshot slot cut short, as a user does on the Record page, from outside, as a test
// under Wine:
//
//   slot_load_probe MEMORY_RVA FRAMES_RVA STATE_RVA SLOT_FILE -- PROGRAM [ARGS...]
//     the RVAs (hex, relative to the program's image base) of g_StMemory, g_FrameCount and
//     g_RunState. On the pages of a plain start, presses Run; once the program has counted 50
//     frames at $1000, returns to the pages with F12 and shows the Record page; saves slot 1
//     (Overwrite, the box answered by the program's UI script), cuts SLOT_FILE to half its size,
//     chooses slot 1 again and presses Load & Run (its box answered too). The machine must then
//     be as F12 left it: still stopped on the pages, the count where it stood, and "Save
//     Screenshot" enabled for the screen F12 captured. Presses Run; after 50 more frames F12
//     again: the count must have gone on from where it stood, one a frame, not from a new boot.
//     Then saves slot 2, runs on 50 frames, and Load & Run of slot 2 runs the machine from the
//     slot's count and frame on.
//
// Every step waits a bounded time, for what the program shows, never for a time. Prints each
// step and "fail: ..." on a failed check; exits with 0 when every check passed and the program
// ended by itself.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/resources/resource.h"
#include "frontend/tests/disk_browser_remote.h"
#include "frontend/tests/program_watch.h"

namespace {

constexpr DWORD kReactMs = 120000;  // a bound for a failure only: a loaded machine may be slow
constexpr DWORD kFramesMs = 300000;
constexpr uint32_t kCounter = 0x1000;  // the tiny TOS's count of vertical blanks
constexpr uint32_t kFrames = 50;
constexpr uint32_t kNotTheSlotsCount = 0x5EED0000;

struct Program {
    PROCESS_INFORMATION process;
    HWND main;
    uintptr_t memoryRva, framesRva, stateRva;
};

bool Fail(const char* what) {
    std::printf("fail: %s\n", what);
    return false;
}

bool ReadInt(const Program& program, uintptr_t rva, int32_t& value) {
    return ReadProgramGlobal(program.process.hProcess, rva, &value, sizeof value);
}

// The launcher shows while the machine is stopped on the pages.
HWND Launcher(const Program& program) { return ChildWith(program.main, IDC_ICON_RUN_UNLIT); }

bool WaitForPages(const Program& program) {
    return WaitFor(kReactMs, [&] { return Launcher(program) != nullptr; }) || Fail("the pages did not show");
}

bool PressRun(const Program& program) {
    HWND launcher = Launcher(program);
    if (!launcher) return Fail("no launcher");
    ClickOver(launcher, IDC_ICON_RUN_UNLIT);
    if (!WaitFor(kReactMs, [&] { return Launcher(program) == nullptr; })) return Fail("Run did not start the machine");
    std::printf("running\n");
    return true;
}

// F12 held, the window in front, until the pages are back (the keyboard is polled once a frame).
bool StopToPages(const Program& program) {
    const bool stopped = WaitFor(kReactMs, [&] {
        if (GetForegroundWindow() != program.main) SetForegroundWindow(program.main);
        else SendF12(false);
        return Launcher(program) != nullptr;
    });
    SendF12(true);
    if (!stopped) return Fail("F12 did not bring the pages back");
    std::printf("pages\n");
    return true;
}

// The count and the frame counter while the machine stands still on the pages.
struct Standing {
    uint32_t count;
    int32_t frames;
};

bool ReadStanding(const Program& program, Standing& standing) {
    if (!ReadStLong(program.process.hProcess, program.memoryRva, kCounter, standing.count) ||
        !ReadInt(program, program.framesRva, standing.frames))
        return Fail("the count or the frame counter cannot be read");
    std::printf("count %u at frame %ld\n", unsigned(standing.count), long(standing.frames));
    return true;
}

bool WaitForFrames(const Program& program, int32_t from) {
    int32_t now = from;
    if (WaitFor(kFramesMs, [&] { return ReadInt(program, program.framesRva, now) && uint32_t(now - from) >= kFrames; }))
        return true;
    return Fail("the machine did not run its frames");
}

bool WaitForCount(const Program& program) {
    uint32_t count = 0;
    if (WaitFor(kFramesMs, [&] {
            return ReadStLong(program.process.hProcess, program.memoryRva, kCounter, count) && count >= kFrames;
        }))
        return true;
    return Fail("the program did not count");
}

HWND ShowRecordPage(const Program& program) {
    HWND launcher = Launcher(program), page = nullptr;
    if (!launcher) return nullptr;
    ClickOver(launcher, IDC_ICON_RECORD_UNLIT);
    WaitFor(kReactMs, [&] { return (page = ChildWith(program.main, IDC_TOOLS_LOAD_RUN)) != nullptr; });
    if (page) std::printf("page: record\n");
    return page;
}

// A button of the page pressed; a box it shows is answered by the UI script before this returns.
void Press(HWND page, int control) {
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, control)));
}

bool CutToHalf(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Fail("the slot's file was not written");
    LARGE_INTEGER size = {};
    bool cut = GetFileSizeEx(file, &size) && size.QuadPart > 1;
    LARGE_INTEGER half = {};
    half.QuadPart = size.QuadPart / 2;
    cut = cut && SetFilePointerEx(file, half, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    if (!cut) return Fail("the slot's file could not be cut");
    std::printf("slot file cut from %lld to %lld bytes\n", size.QuadPart, half.QuadPart);
    return true;
}

bool LoadTheCutSlot(const Program& program, const char* slotFile, const Standing& before) {
    HWND page = ShowRecordPage(program);
    if (!page) return Fail("the Record page did not show");
    Press(page, IDC_TOOLS_SLOT_1);
    Press(page, IDC_TOOLS_OVERWRITE);
    if (!CutToHalf(slotFile)) return false;
    Press(page, IDC_TOOLS_SLOT_1);
    if (!IsWindowEnabled(GetDlgItem(page, IDC_TOOLS_LOAD_RUN))) return Fail("Load & Run is disabled for the slot");
    if (IsWindowEnabled(GetDlgItem(page, IDC_TOOLS_SAVE_SHOT)))
        return Fail("Save Screenshot is enabled while the slot's preview shows: the cut took the preview");
    Press(page, IDC_TOOLS_LOAD_RUN);
    std::printf("load & run pressed\n");

    Standing after = {};
    int32_t state = -1;
    if (!ReadStanding(program, after) || !ReadInt(program, program.stateRva, state)) return false;
    bool passed = true;
    if (state != 0 || !Launcher(program) || ChildWith(program.main, IDC_TOOLS_LOAD_RUN) != page)
        passed = Fail("the machine did not stay stopped on the Record page");
    if (after.count != before.count) passed = Fail("the count changed: the machine was reset");
    if (!IsWindowEnabled(GetDlgItem(page, IDC_TOOLS_SAVE_SHOT))) passed = Fail("Save Screenshot stays disabled");
    return passed;
}

// After `from`, the machine runs until 50 frames past it and is stopped with F12: the count must
// have gone on from from's, one a vertical blank, one a frame (whose blank may fall on either
// side of a stop).
bool CountsOnFrom(const Program& program, const Standing& from) {
    Standing after = {};
    if (!WaitForFrames(program, from.frames) || !StopToPages(program) || !ReadStanding(program, after)) return false;
    const int64_t counted = int64_t(after.count) - from.count;
    const int64_t ran = int64_t(after.frames) - from.frames;
    std::printf("counted %lld in %lld frames\n", static_cast<long long>(counted), static_cast<long long>(ran));
    if (counted < ran - 1 || counted > ran + 1) return Fail("the count did not go on from where it stood");
    return true;
}

// A good slot loads as before: saved to slot 2, the machine run on and its count changed, then
// Load & Run: the machine runs from the slot's count and frame (the frame counter is part of the
// snapshot).
bool LoadAGoodSlot(const Program& program) {
    HWND page = ShowRecordPage(program);
    if (!page) return Fail("the Record page did not show");
    Press(page, IDC_TOOLS_SLOT_1 + 1);
    Press(page, IDC_TOOLS_OVERWRITE);
    Standing saved = {};
    if (!ReadStanding(program, saved) || !PressRun(program) || !CountsOnFrom(program, saved)) return false;
    // The count and the frames ran on together; a count the slot does not hold tells the load.
    if (!WriteStLong(program.process.hProcess, program.memoryRva, kCounter, kNotTheSlotsCount))
        return Fail("the count cannot be written");
    page = ShowRecordPage(program);
    if (!page) return Fail("the Record page did not show");
    Press(page, IDC_TOOLS_SLOT_1 + 1);
    Press(page, IDC_TOOLS_LOAD_RUN);
    std::printf("load & run pressed\n");
    if (!WaitFor(kReactMs, [&] { return Launcher(program) == nullptr; })) return Fail("the good slot did not run");
    std::printf("running\n");
    return CountsOnFrom(program, saved);
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 7 || std::strcmp(argv[5], "--") != 0) {
        std::fprintf(stderr, "usage: slot_load_probe MEMORY_RVA FRAMES_RVA STATE_RVA SLOT_FILE -- PROGRAM [ARGS...]\n");
        return 2;
    }
    Program program = {};
    program.memoryRva = std::strtoull(argv[1], nullptr, 16);
    program.framesRva = std::strtoull(argv[2], nullptr, 16);
    program.stateRva = std::strtoull(argv[3], nullptr, 16);
    if (!StartProgram(argc, argv, 6, &program.process)) return 1;
    program.main = WaitForWindow(program.process, "KOVRA");
    Standing standing = {};
    const bool passed = program.main && WaitForPages(program) && PressRun(program) && WaitForCount(program) &&
                        StopToPages(program) && ReadStanding(program, standing) &&
                        LoadTheCutSlot(program, argv[4], standing) && PressRun(program) &&
                        CountsOnFrom(program, standing) && LoadAGoodSlot(program);
    if (!program.main) std::printf("fail: no main window\n");
    if (program.main) PostMessageA(program.main, WM_CLOSE, 0, 0);
    const bool ended = WaitForEnd(program.process);
    return passed && ended ? 0 : 1;
}
