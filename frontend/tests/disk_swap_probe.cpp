// Starts the scripted Kovra (KovraScripted.exe) and swaps a disk while the machine runs, as a user
// does in the disk browser, from outside, as a test under Wine:
//
//   disk_swap_probe IMAGE_A IMAGE_B MEMORY_RVA -- PROGRAM [ARGS...]
//     on the disk browser shown after a plain start (the tree open on the disks' folder), selects
//     the row IMAGE_A, which inserts it (auto-insert on) and asks whether to reset and run (the
//     script answers yes); waits for the mark "LIST" that the disk's AUTO\SWAP.PRG leaves at ST
//     address $200 (read through the pointer g_StMemory at MEMORY_RVA, hex, relative to the
//     program's image base) once it has listed A:; returns to the pages with F12 and selects the
//     row IMAGE_B, which inserts it and asks again (the script answers no: no reset); presses
//     Run; after 100 emulated frames (TOS's frame counter) gives the program its go at $204; waits
//     for its mark "DONE" (the file written and the folder made on disk B), returns to the pages,
//     ejects (which writes the image back) and closes the window.
//
// Every step waits a bounded time. Prints each step, "mark: XXXX" and "exit code: N", and
// "fail: ..." on a failed step; exits with 0 when every step passed and the program ended by
// itself.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/resources/resource.h"
#include "frontend/tests/disk_browser_remote.h"
#include "frontend/tests/program_watch.h"

namespace {

constexpr DWORD kReactMs = 120000;  // a bound for a failure only: a loaded machine may be slow
constexpr DWORD kMarkMs = 360000;   // EmuTOS boots and runs the AUTO folder at the emulation's pace
constexpr uint32_t kMarkAddress = 0x200;
constexpr uint32_t kGoAddress = 0x204;
constexpr uint32_t kGo = 0x474F2121;     // "GO!!"
constexpr uint32_t kFrameClock = 0x466;  // TOS's count of vertical blanks
constexpr uint32_t kSwapFrames = 100;    // what the user's swap takes: TOS's vertical blanks see it

struct Program {
    PROCESS_INFORMATION process;
    HWND main;
    uintptr_t memoryRva;
};

bool Fail(const char* what) {
    std::printf("fail: %s\n", what);
    return false;
}

HWND WaitForDiskBrowser(const Program& program) {
    HWND page = nullptr;
    WaitFor(kReactMs, [&] { return (page = ChildWith(program.main, IDC_DISK_TREE)) != nullptr; });
    return page;
}

// Selects the image's row, which inserts it; the script answers the question whether to reset:
// with yes the machine runs at once and the page is gone.
bool InsertFromBrowser(const Program& program, const std::string& image, bool resetAndRun) {
    HWND page = WaitForDiskBrowser(program);
    if (!page) return Fail("the disk browser is not shown");
    RemoteBlock remote(program.process.hProcess);
    if (!remote.ok()) return Fail("no memory in the program for the controls' messages");
    HWND list = GetDlgItem(page, IDC_DISK_LIST);
    int row = -1;
    if (!WaitFor(kReactMs, [&] { return (row = FindRow(remote, list, image)) >= 0; }))
        return Fail("the image is not listed");
    SelectRow(remote, list, row);
    if (resetAndRun) return true;
    const bool inserted = WaitFor(kReactMs, [&] { return DialogText(page, IDC_DISK_IMAGE_NAME) == image; });
    std::printf("inserted: %s\n", DialogText(page, IDC_DISK_IMAGE_NAME).c_str());
    return inserted || Fail("selecting the row did not insert the image");
}

bool WaitUntilRunning(const Program& program) {
    if (!WaitFor(kReactMs, [&] { return ChildWith(program.main, IDC_ICON_RUN_UNLIT) == nullptr; }))
        return Fail("the machine did not start");
    std::printf("running\n");
    return true;
}

bool PressRun(const Program& program) {
    HWND launcher = ChildWith(program.main, IDC_ICON_RUN_UNLIT);
    if (!launcher) return Fail("no launcher");
    ClickOver(launcher, IDC_ICON_RUN_UNLIT);
    return WaitUntilRunning(program);
}

bool WaitForMark(const Program& program, const char* wanted) {
    char mark[5] = {};
    const bool marked = WaitFor(kMarkMs, [&] {
        return ReadStMark(program.process.hProcess, program.memoryRva, kMarkAddress, mark) &&
               (std::strcmp(mark, wanted) == 0 || std::strcmp(mark, "FAIL") == 0);
    });
    std::printf("mark: %s\n", marked ? mark : "(none)");
    return (marked && std::strcmp(mark, wanted) == 0) || Fail("the disk's program left no such mark");
}

bool StopToPages(const Program& program) {
    if (!StopToDiskBrowser(program.main, kReactMs)) return Fail("F12 did not bring the pages back");
    std::printf("pages\n");
    return true;
}

bool GoAfterTheSwap(const Program& program) {
    HANDLE process = program.process.hProcess;
    uint32_t start = 0, now = 0;
    if (!ReadStLong(process, program.memoryRva, kFrameClock, start)) return Fail("TOS's frame counter is not read");
    if (!WaitFor(kMarkMs, [&] {
            return ReadStLong(process, program.memoryRva, kFrameClock, now) && now - start >= kSwapFrames;
        }))
        return Fail("the machine did not run on after the swap");
    if (!WriteStLong(process, program.memoryRva, kGoAddress, kGo)) return Fail("the go was not written");
    std::printf("go after %u frames\n", static_cast<unsigned>(now - start));
    return true;
}

bool Eject(const Program& program) {
    HWND page = WaitForDiskBrowser(program);
    if (!page) return Fail("the disk browser is not shown");
    if (!EjectFromBrowser(page)) return Fail("Eject left the image shown");
    std::printf("ejected\n");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 6 || std::strcmp(argv[4], "--") != 0) {
        std::fprintf(stderr, "usage: disk_swap_probe IMAGE_A IMAGE_B MEMORY_RVA -- PROGRAM [ARGS...]\n");
        return 2;
    }
    Program program = {};
    program.memoryRva = std::strtoull(argv[3], nullptr, 16);
    if (!StartProgram(argc, argv, 5, &program.process)) return 1;
    program.main = WaitForWindow(program.process, "KOVRA");
    const bool passed = program.main && InsertFromBrowser(program, argv[1], true) && WaitUntilRunning(program) &&
                        WaitForMark(program, "LIST") && StopToPages(program) &&
                        InsertFromBrowser(program, argv[2], false) && PressRun(program) && GoAfterTheSwap(program) &&
                        WaitForMark(program, "DONE") && StopToPages(program) && Eject(program);
    if (!program.main) std::printf("fail: no main window\n");
    if (program.main) PostMessageA(program.main, WM_CLOSE, 0, 0);
    const bool ended = WaitForEnd(program.process);
    return passed && ended ? 0 : 1;
}
