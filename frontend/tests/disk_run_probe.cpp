// Starts the scripted Kovra (KovraScripted.exe) and runs a disk as a user would, from outside,
// as a test under Wine:
//
//   disk_run_probe FOLDER IMAGE MEMORY_RVA -- PROGRAM [ARGS...]
//     on the disk browser shown after a plain start, finds FOLDER selected in the tree (the
//     page opens the tree on the "Directory" setting), selects the row IMAGE of the list, which
//     inserts it (auto-insert on), presses Run on the launcher, waits for the mark that the
//     disk's program leaves at ST address $200 (read through the pointer at MEMORY_RVA, hex,
//     relative to the program's image base), returns to the pages with F12, ejects (which
//     writes the image back) and closes the window.
//
// The screen is grabbed by the test at three moments, each asked for with a file NAME.ask in the
// working folder and answered with NAME.done: "pages" (the disk browser shown), "running" (the
// mark seen) and "pages-again" (back after F12). "tree: L T R B" gives the tree's place on the
// screen for the test's check of the pictures.
//
// Every step waits a bounded time. Prints each step, "mark: XXXX" and "exit code: N", and
// "fail: ..." on a failed step; exits with 0 when every step passed and the program ended by
// itself.
#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/resources/resource.h"
#include "frontend/tests/disk_browser_remote.h"
#include "frontend/tests/program_watch.h"

namespace {

constexpr DWORD kReactMs = 120000;  // a bound for a failure only: a loaded machine may be slow
constexpr DWORD kMarkMs = 360000;   // EmuTOS boots and runs the AUTO folder at the emulation's pace
constexpr uint32_t kMarkAddress = 0x200;
constexpr char kWrittenMark[] = "KOVR";
constexpr char kFailedMark[] = "FAIL";

struct Program {
    PROCESS_INFORMATION process;
    HWND main;
    uintptr_t memoryRva;
};

bool Fail(const char* what) {
    std::printf("fail: %s\n", what);
    return false;
}

bool Grab(const std::string& name) { return GrabScreen(name, kReactMs); }

bool InsertFromBrowser(const Program& program, const std::string& folder, const std::string& image) {
    HWND page = nullptr;
    if (!WaitFor(kReactMs, [&] { return (page = ChildWith(program.main, IDC_DISK_TREE)) != nullptr; }))
        return Fail("the disk browser is not shown");
    RemoteBlock remote(program.process.hProcess);
    if (!remote.ok()) return Fail("no memory in the program for the controls' messages");
    const std::string shown = SelectedFolder(remote, GetDlgItem(page, IDC_DISK_TREE));
    std::printf("folder: %s\n", shown.c_str());
    if (lstrcmpiA(shown.c_str(), folder.c_str()) != 0) return Fail("the tree does not show the folder selected");
    RECT tree = {};
    GetWindowRect(GetDlgItem(page, IDC_DISK_TREE), &tree);
    std::printf("tree: %ld %ld %ld %ld\n", tree.left, tree.top, tree.right, tree.bottom);
    if (!Grab("pages")) return false;
    HWND list = GetDlgItem(page, IDC_DISK_LIST);
    int row = -1;
    if (!WaitFor(kReactMs, [&] { return (row = FindRow(remote, list, image)) >= 0; }))
        return Fail("the image is not listed");
    SelectRow(remote, list, row);
    const bool inserted = WaitFor(kReactMs, [&] {
        return DialogText(page, IDC_DISK_IMAGE_NAME) == image &&
               IsWindowVisible(GetDlgItem(page, IDC_DISK_PICTURE_INSERTED));
    });
    std::printf("inserted: %s (%s, %s tracks, %s sides, %s sectors)\n", DialogText(page, IDC_DISK_IMAGE_NAME).c_str(),
                DialogText(page, IDC_DISK_FILE_FORMAT).c_str(), DialogText(page, IDC_DISK_TRACKS).c_str(),
                DialogText(page, IDC_DISK_SIDES).c_str(), DialogText(page, IDC_DISK_SECTORS).c_str());
    return inserted || Fail("selecting the row did not insert the image");
}

bool RunUntilMark(const Program& program) {
    HWND launcher = ChildWith(program.main, IDC_ICON_RUN_UNLIT);
    if (!launcher) return Fail("no launcher");
    ClickOver(launcher, IDC_ICON_RUN_UNLIT);
    if (!WaitFor(kReactMs, [&] { return ChildWith(program.main, IDC_ICON_RUN_UNLIT) == nullptr; }))
        return Fail("Run did not start the machine");
    std::printf("running\n");
    char mark[5] = {};
    const bool marked = WaitFor(kMarkMs, [&] {
        return ReadStMark(program.process.hProcess, program.memoryRva, kMarkAddress, mark) &&
               (std::strcmp(mark, kWrittenMark) == 0 || std::strcmp(mark, kFailedMark) == 0);
    });
    std::printf("mark: %s\n", marked ? mark : "(none)");
    if (!marked || std::strcmp(mark, kWrittenMark) != 0) return Fail("the disk's program left no written mark");
    return Grab("running");
}

bool StopAndEject(const Program& program) {
    HWND page = StopToDiskBrowser(program.main, kReactMs);
    if (!page) return Fail("F12 did not bring the pages back");
    std::printf("pages\n");
    if (!Grab("pages-again")) return false;
    if (!EjectFromBrowser(page)) return Fail("Eject left the image shown");
    std::printf("ejected\n");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 6 || std::strcmp(argv[4], "--") != 0) {
        std::fprintf(stderr, "usage: disk_run_probe FOLDER IMAGE MEMORY_RVA -- PROGRAM [ARGS...]\n");
        return 2;
    }
    char full[MAX_PATH] = {};
    if (!GetFullPathNameA(argv[1], sizeof full, full, nullptr)) return 2;
    const std::string folder = std::string(full) + (full[std::strlen(full) - 1] == '\\' ? "" : "\\");
    Program program = {};
    program.memoryRva = std::strtoull(argv[3], nullptr, 16);
    if (!StartProgram(argc, argv, 5, &program.process)) return 1;
    program.main = WaitForWindow(program.process, "KOVRA");
    const bool passed =
        program.main && InsertFromBrowser(program, folder, argv[2]) && RunUntilMark(program) && StopAndEject(program);
    if (!program.main) std::printf("fail: no main window\n");
    if (program.main) PostMessageA(program.main, WM_CLOSE, 0, 0);
    const bool ended = WaitForEnd(program.process);
    return passed && ended ? 0 : 1;
}
