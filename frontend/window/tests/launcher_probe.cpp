// Starts the scripted Kovra (KovraScripted.exe) and drives its launcher from outside, as a test
// under Wine. Mouse moves and clicks are posted to the launcher, so they take the program's own
// route: its queue, the pump, the dialog-message processing and the forward.
//
//   launcher_probe SCENARIO PROGRAM [ARGS...]
//     pages  the disk browser shows first with its icon lit; hovering lights an icon; the page
//            icons switch pages, clicked by posted messages and by the mouse (system input);
//            clicking the page shown keeps its window; every page lies
//            inside the client area; without -debug the debugger icon is hidden
//     debug  (with -debug) the debugger icon is shown and opens the debugger page
//     run    Run is clicked; the page stays (the test checks the warning in the record)
//     machine=RVA  on the options page STE is chosen: the cold-reset note shows; Run boots TOS
//            again on the STE (g_BootedMachine, at RVA, tells the type of the last boot)
//     quit   Quit is clicked twice: the program must survive the first (answered No) and end
//            after the second (answered Yes)
//     close  the window is closed as the caption button does
//
// Prints "page: N", "lit: ..." and "exit code: N" lines and "fail: ..." on a failed check;
// exits with 0 when every check passed and the program ended by itself.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/resources/resource.h"
#include "frontend/tests/program_watch.h"

namespace {

constexpr DWORD kReactMs = 120000;  // a bound for a failure only: a loaded machine may be slow

bool g_failed = false;

void Fail(const char* what) {
    std::printf("fail: %s\n", what);
    g_failed = true;
}

struct IconIds {
    int lit, unlit;
};
constexpr IconIds kIcons[6] = {
    {IDC_ICON_DEBUG_LIT, IDC_ICON_DEBUG_UNLIT},     {IDC_ICON_DISK_LIT, IDC_ICON_DISK_UNLIT},
    {IDC_ICON_OPTIONS_LIT, IDC_ICON_OPTIONS_UNLIT}, {IDC_ICON_RECORD_LIT, IDC_ICON_RECORD_UNLIT},
    {IDC_ICON_RUN_LIT, IDC_ICON_RUN_UNLIT},         {IDC_ICON_QUIT_LIT, IDC_ICON_QUIT_UNLIT},
};
// A control only each page has, by page index.
constexpr int kPageMarks[4] = {IDC_DBG_BREAKPOINTS, IDC_DISK_TREE, IDC_OPT_ADAPTER, IDC_TOOLS_LOAD_RUN};

HWND Launcher(HWND main) { return ChildWith(main, IDC_ICON_DISK_UNLIT); }

int ShownPage(HWND main, HWND* page) {
    for (int i = 0; i < 4; ++i) {
        if (HWND p = ChildWith(main, kPageMarks[i])) {
            if (page) *page = p;
            return i;
        }
    }
    return -1;
}

bool Visible(HWND launcher, int control) { return IsWindowVisible(GetDlgItem(launcher, control)) != FALSE; }

// "1 4": the icons whose lit picture shows; an icon that shows both pictures or none (seen from
// here while the launcher switches them, or for good) adds "?".
std::string LitIcons(HWND launcher, bool debug) {
    std::string lit;
    for (int i = debug ? 0 : 1; i < 6; ++i) {
        const bool l = Visible(launcher, kIcons[i].lit), u = Visible(launcher, kIcons[i].unlit);
        if (l == u) lit += (lit.empty() ? "?" : " ?");
        else if (l) lit += (lit.empty() ? "" : " ") + std::to_string(i);
    }
    return lit;
}

LPARAM IconCentre(HWND launcher, int icon) {
    RECT r = {};
    HWND picture = GetDlgItem(launcher, kIcons[icon].unlit);
    GetWindowRect(picture, &r);
    POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(launcher, &centre);
    return MAKELPARAM(centre.x, centre.y);
}

void Hover(HWND launcher, int icon) { PostMessageA(launcher, WM_MOUSEMOVE, 0, IconCentre(launcher, icon)); }

void Click(HWND launcher, int icon) {
    Hover(launcher, icon);
    PostMessageA(launcher, WM_LBUTTONUP, 0, IconCentre(launcher, icon));
}

// A click as the mouse makes it: the pointer moved over the icon and the button pressed and
// released, through the system's input, so that hit testing picks the window that gets it. The
// button waits until the icon lights: the launcher acts on the icon its last mouse move was over.
void MouseClick(HWND launcher, int icon) {
    RECT r = {};
    GetWindowRect(GetDlgItem(launcher, kIcons[icon].unlit), &r);
    const POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    SetWindowPos(GetParent(launcher), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    const HWND under = WindowFromPoint(centre);
    if (under != launcher && !IsChild(launcher, under)) Fail("another window covers the launcher");
    SetCursorPos(centre.x, centre.y);
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) input.type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &inputs[0], sizeof inputs[0]);
    if (!WaitFor(kReactMs, [&] { return Visible(launcher, kIcons[icon].lit); }))
        Fail("the pointer does not light the icon");
    SendInput(2, &inputs[1], sizeof inputs[0]);
}

bool WaitForPage(HWND main, int page) {
    const bool shown = WaitFor(kReactMs, [&] { return ShownPage(main, nullptr) == page; });
    std::printf("page: %d\n", ShownPage(main, nullptr));
    return shown;
}

// Under a loaded Wine now and then a button press through the system's input never reaches the
// launcher; a user would click again. Clicking the page shown is harmless (checked above).
bool MouseClickUntilPage(HWND main, HWND launcher, int page) {
    constexpr DWORD kClickTries = 8, kClickWaitMs = kReactMs / kClickTries;
    for (DWORD attempt = 0; attempt < kClickTries; ++attempt) {
        MouseClick(launcher, page);
        if (WaitFor(kClickWaitMs, [&] { return ShownPage(main, nullptr) == page; })) break;
        std::printf("click %lu on icon %d: no page switch yet\n", attempt + 1, page);
    }
    return WaitForPage(main, page);
}

bool WaitForLit(HWND launcher, bool debug, const char* expected) {
    const bool lit = WaitFor(kReactMs, [&] { return LitIcons(launcher, debug) == expected; });
    std::printf("lit: %s\n", LitIcons(launcher, debug).c_str());
    return lit;
}

// The page and the launcher lie inside the main window's client area.
void CheckInsideClient(HWND main, HWND dialog, const char* name) {
    RECT client = {}, r = {};
    GetClientRect(main, &client);
    GetWindowRect(dialog, &r);
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&r), 2);
    std::printf("%s: %ld,%ld - %ld,%ld in %ld x %ld\n", name, r.left, r.top, r.right, r.bottom, client.right,
                client.bottom);
    if (r.left < 0 || r.top < 0 || r.right > client.right || r.bottom > client.bottom)
        Fail("a dialog runs past the client area");
}

void Pages(HWND main, HWND launcher) {
    if (!WaitForPage(main, 1)) Fail("the disk browser is not the first page");
    if (!WaitForLit(launcher, false, "1")) Fail("the disk browser's icon is not the only one lit");
    if (Visible(launcher, IDC_ICON_DEBUG_LIT) || Visible(launcher, IDC_ICON_DEBUG_UNLIT))
        Fail("the debugger icon shows without -debug");
    Hover(launcher, 4);
    if (!WaitForLit(launcher, false, "1 4")) Fail("hovering does not light Run");
    CheckInsideClient(main, launcher, "launcher");
    for (int page : {2, 3, 1}) {
        Click(launcher, page);
        if (!WaitForPage(main, page)) Fail("a page icon did not switch pages");
        const std::string expected = std::to_string(page);
        if (!WaitForLit(launcher, false, expected.c_str())) Fail("the shown page's icon is not the one lit");
        HWND shown = nullptr;
        ShownPage(main, &shown);
        CheckInsideClient(main, shown, "page");
    }
    HWND before = nullptr, after = nullptr;
    ShownPage(main, &before);
    Click(launcher, 1);
    Hover(launcher, 4);  // once this is seen, the click before it has been handled
    if (!WaitForLit(launcher, false, "1 4")) Fail("the launcher did not react");
    ShownPage(main, &after);
    if (before != after) Fail("clicking the page shown created it again");
    if (Launcher(main) != launcher) Fail("switching pages created the launcher again");
    // Last: the pointer then stays over the launcher, and the moves the system makes for it
    // light the icon under it.
    if (!MouseClickUntilPage(main, launcher, 3)) Fail("a mouse click on a page icon did not switch pages");
    if (!MouseClickUntilPage(main, launcher, 1)) Fail("a mouse click on a page icon did not switch pages");
}

void Debug(HWND main, HWND launcher) {
    if (!WaitForPage(main, 1)) Fail("the disk browser is not the first page");
    if (!WaitForLit(launcher, true, "1")) Fail("the debugger icon is not shown unlit");
    Click(launcher, 0);
    if (!WaitForPage(main, 0)) Fail("the debugger icon did not show the debugger");
    HWND page = nullptr;
    ShownPage(main, &page);
    CheckInsideClient(main, page, "debugger");
}

bool BootedSte(HANDLE process, uintptr_t bootedRva) {
    uint8_t ste = 0;  // BootedMachine::ste comes first
    return ReadProgramGlobal(process, bootedRva, &ste, sizeof ste) && ste != 0;
}

void Machine(HWND main, HWND launcher, HANDLE process, uintptr_t bootedRva) {
    WaitForPage(main, 1);
    Click(launcher, 2);
    HWND page = nullptr;
    if (!WaitForPage(main, 2) || ShownPage(main, &page) != 2) return Fail("the options page did not show");
    if (BootedSte(process, bootedRva)) Fail("TOS booted on the STE already");
    HWND note = GetDlgItem(page, IDC_OPT_COLD_RESET_NOTE);
    if (IsWindowVisible(note)) Fail("the cold-reset note shows before any change");
    CheckDlgButton(page, IDC_OPT_STE, BST_CHECKED);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_OPT_STE, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_OPT_STE)));
    if (!IsWindowVisible(note)) Fail("no cold-reset note after choosing STE");
    Click(launcher, 4);
    if (!WaitFor(kReactMs, [&] { return BootedSte(process, bootedRva); })) Fail("Run did not boot TOS on the STE");
    std::printf("booted: %s\n", BootedSte(process, bootedRva) ? "STE" : "ST");
}

// The program survived the first Quit: its window stays and the launcher answers a hover.
void Quit(HWND main, HWND launcher) {
    WaitForPage(main, 1);
    Click(launcher, 5);
    Hover(launcher, 4);
    if (!WaitForLit(launcher, false, "1 4")) Fail("the launcher does not react after the declined quit");
    if (!IsWindow(main)) Fail("the program ended though the quit was declined");
    Click(launcher, 5);
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 3) {
        std::fprintf(stderr, "usage: launcher_probe pages|debug|run|machine=RVA|quit|close PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::string scenario = argv[1];
    // The pointer away from where the program's window comes, so that only this probe's moves
    // reach its launcher.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    PROCESS_INFORMATION process = {};
    if (!StartProgram(argc, argv, 2, &process)) return 1;
    const HWND window = WaitForWindow(process, "KOVRA");
    HWND launcher = nullptr;
    const bool up = window && WaitFor(kReactMs, [&] { return (launcher = Launcher(window)) != nullptr; });
    if (!up) {
        Fail("no launcher appeared");
    } else if (scenario == "pages") {
        Pages(window, launcher);
    } else if (scenario == "debug") {
        Debug(window, launcher);
    } else if (scenario == "run") {
        WaitForPage(window, 1);
        Click(launcher, 4);
        Hover(launcher, 2);
        if (!WaitForLit(launcher, false, "1 2")) Fail("the launcher does not react after Run");
        if (ShownPage(window, nullptr) != 1) Fail("the page went away after a refused Run");
    } else if (scenario == "quit") {
        Quit(window, launcher);
    } else if (scenario.rfind("machine=", 0) == 0) {
        Machine(window, launcher, process.hProcess, std::strtoull(scenario.c_str() + 8, nullptr, 16));
    }
    if (window && scenario != "quit") PostMessageA(window, WM_CLOSE, 0, 0);
    const bool ended = WaitForEnd(process);
    return ended && !g_failed ? 0 : 1;
}
