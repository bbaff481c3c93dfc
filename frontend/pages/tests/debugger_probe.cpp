// Starts the scripted Kovra with -debug and drives its debugger page from outside, as a test under
// Wine: the launcher's debugger icon shows the page; F6, typed through the system's input, steps
// one instruction and the listing's PC row moves down a row; after a click on each control that
// takes the focus (the breakpoint list, Clear, the eight interrupt boxes) F6 still steps; M asks
// for an address (answered by the program's UI script, or in Kovra.exe here, by typing into its
// dialog with messages and pressing OK), after which the caret stands on the memory pane and the
// keys typed through the system's input (Tab, 4, E) reach the page without a click and change
// RAM; M asks again, and Return confirms the address typed as OK does.
//
//   debugger_probe CPU_RVA MEMORY_RVA DUMP_TOP_RVA LIST_TOP_RVA PROGRAM [ARGS...]
//     the RVAs (hex, relative to the program's image base) of g_Cpu, g_StMemory,
//     g_DebuggerDumpTop and g_DebuggerListTop.
//
// Prints what it saw and "fail: ..." on a failed check; exits with 0 when every check passed and
// the program ended by itself.
#include <windows.h>
#include <psapi.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "cpu/cpu.h"
#include "frontend/resources/resource.h"
#include "frontend/tests/program_watch.h"

namespace {

constexpr DWORD kReactMs = 120000;  // a bound for a failure only: a loaded machine may be slow

bool g_failed = false;

void Fail(const char* what) {
    std::printf("fail: %s\n", what);
    g_failed = true;
}

// Reads the program's globals.
class Remote {
public:
    Remote(HANDLE process, char** rvas) : process_(process) {
        for (int i = 0; i < 4; ++i) rva_[i] = std::strtoull(rvas[i], nullptr, 16);
    }
    bool Pc(uint32_t* pc) { return Read(Base() + rva_[0] + offsetof(CpuContext, pc), pc, sizeof *pc); }
    bool Cycles(int32_t* cycles) {
        return Read(Base() + rva_[0] + offsetof(CpuContext, elapsedCycles), cycles, sizeof *cycles);
    }
    bool DumpTop(uint32_t* top) { return Read(Base() + rva_[2], top, sizeof *top); }
    bool ListTop(uint32_t* top) { return Read(Base() + rva_[3], top, sizeof *top); }
    // A RAM byte in ST order (the block holds 68000 words in host byte order).
    bool RamByte(uint32_t address, uint8_t* byte) {
        const char* memory = nullptr;
        return Read(Base() + rva_[1], &memory, sizeof memory) && memory && Read(memory + (address ^ 1), byte, 1);
    }

private:
    const char* Base() {
        HMODULE modules[1] = {};
        DWORD needed = 0;
        if (!EnumProcessModules(process_, modules, sizeof modules, &needed) || needed == 0) return nullptr;
        return reinterpret_cast<const char*>(modules[0]);
    }
    bool Read(const void* address, void* out, size_t bytes) {
        SIZE_T read = 0;
        return address && ReadProcessMemory(process_, address, out, bytes, &read) && read == bytes;
    }
    HANDLE process_;
    uintptr_t rva_[4];
};

// A key pressed and released through the system's input: it goes where the keyboard focus is.
void Press(WORD key) {
    INPUT inputs[2] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
    }
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof inputs[0]);
    Sleep(200);
}

RECT ScreenRect(HWND page, int control) {
    RECT r = {};
    GetWindowRect(GetDlgItem(page, control), &r);
    return r;
}

// A left click through the system's input at (x, y) of the control's window, as a user's: the
// control takes the focus as it would from the mouse.
void Click(HWND page, int control, int x, int y) {
    const RECT r = ScreenRect(page, control);
    SetCursorPos(r.left + x, r.top + y);
    INPUT inputs[2] = {};
    for (INPUT& input : inputs) input.type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof inputs[0]);
}

void ClickCentre(HWND page, int control) {
    const RECT r = ScreenRect(page, control);
    Click(page, control, (r.right - r.left) / 2, (r.bottom - r.top) / 2);
}

LRESULT Ask(HWND page, int control, UINT message) { return SendDlgItemMessageA(page, control, message, 0, 0); }

// The listing row of the PC: the listing's first instruction (at its top) is 4 bytes long, as the
// tiny TOS's first two are.
int PcRow(Remote& remote) {
    uint32_t pc = 0, top = 0;
    if (!remote.Pc(&pc) || !remote.ListTop(&top)) return -1;
    if (pc == top) return 0;
    return pc == top + 4 ? 1 : -1;
}

// The address question of a program without a UI script: typed into and confirmed with the
// messages a user's typing and click produce. False when no question is open.
HWND AddressQuestion(DWORD processId) {
    return FindProcessWindow(processId, [](HWND window) {
        char caption[64] = {};
        GetWindowTextA(window, caption, sizeof caption);
        return std::strcmp(caption, "Set Memory Address") == 0;
    });
}

bool AnswerQuestion(DWORD processId, const char* text) {
    HWND question = AddressQuestion(processId);
    if (!question) return false;
    SendDlgItemMessageA(question, IDC_ASK_ADDRESS_EDIT, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    PostMessageA(question, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    std::printf("answered the address question\n");
    return true;
}

bool FocusOn(DWORD thread, HWND window) {
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    return GetGUIThreadInfo(thread, &gui) && gui.hwndFocus == window;
}

// The same, the text and Return typed through the system's input once the box has the keyboard
// focus, as a user types them.
bool AnswerQuestionWithReturn(const PROCESS_INFORMATION& process, const char* text) {
    HWND question = AddressQuestion(process.dwProcessId);
    if (!question) return false;
    if (!WaitFor(kReactMs, [&] { return FocusOn(process.dwThreadId, GetDlgItem(question, IDC_ASK_ADDRESS_EDIT)); })) {
        Fail("the address question's box never had the keyboard focus");
        return true;
    }
    for (const char* c = text; *c; ++c) Press(static_cast<WORD>(*c));
    Press(VK_RETURN);
    std::printf("answered the address question with Return\n");
    return true;
}

POINT MemoryCell(HWND page, int column) {
    RECT r = ScreenRect(page, IDC_DBG_MEMORY);
    POINT p = {r.left + 64 + 24 * column, r.top};
    ScreenToClient(page, &p);
    return p;
}

// The caret and the keyboard focus of the program's window thread, the caret in the page's
// client coordinates; printed when print is set.
bool CaretOnThePage(DWORD thread, HWND main, HWND page, POINT expected, bool print = false) {
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    const bool known = GetGUIThreadInfo(thread, &gui);
    if (print)
        std::printf("focus on the main window: %d, caret on the page: %d at %ld,%ld\n", gui.hwndFocus == main,
                    gui.hwndCaret == page, gui.rcCaret.left, gui.rcCaret.top);
    return known && gui.hwndFocus == main && gui.hwndCaret == page && gui.rcCaret.left == expected.x &&
           gui.rcCaret.top == expected.y;
}

// Waits for the caret on the memory pane's cell of the column, with the focus on the main window.
bool WaitForCaret(const PROCESS_INFORMATION& process, HWND main, HWND page, int column) {
    const bool seen =
        WaitFor(kReactMs, [&] { return CaretOnThePage(process.dwThreadId, main, page, MemoryCell(page, column)); });
    CaretOnThePage(process.dwThreadId, main, page, MemoryCell(page, column), true);
    return seen;
}

// F6 typed through the system's input steps: the PC or the cycle counter moves. A step that
// raises an interrupt the mask holds back moves neither, so F6 is typed until one does.
bool F6Steps(Remote& remote) {
    uint32_t pc = 0, nowPc = 0;
    int32_t cycles = 0, nowCycles = 0;
    if (!remote.Pc(&pc) || !remote.Cycles(&cycles)) return false;
    return WaitFor(kReactMs / 5, [&] {  // each try also waits the 200 ms of the key's press
        Press(VK_F6);
        return remote.Pc(&nowPc) && remote.Cycles(&nowCycles) && (nowPc != pc || nowCycles != cycles);
    });
}

// A click on each of the page's controls that take the focus, each followed by F6, which must
// still step: the focus went back to the main window, the way the page's keys come. Each click is
// seen done (the list's row chosen, the list cleared, the box checked) and the focus back before
// F6 is typed.
void ClickEachControlThenStep(DWORD thread, HWND main, HWND page, Remote& remote) {
    struct Control {
        int id;
        const char* name;
        std::function<void()> click;
        std::function<bool()> done;
    };
    std::vector<Control> controls = {
        {IDC_DBG_CLEAR, "Clear", [&] { ClickCentre(page, IDC_DBG_CLEAR); },
         [&] { return Ask(page, IDC_DBG_BREAKPOINTS, LB_GETCOUNT) == 0; }},
    };
    for (int box = IDC_DBG_BREAK_TIMER_A; box <= IDC_DBG_BREAK_FDC; ++box)
        controls.push_back({box, "a break-on-interrupt box", [=] { ClickCentre(page, box); },
                            [=] { return Ask(page, box, BM_GETCHECK) == BST_CHECKED; }});
    controls.push_back({IDC_DBG_BREAKPOINTS, "the breakpoint list",
                        [&] {
                            Click(page, IDC_DBG_DISASSEMBLY, 5, 5);
                            Click(page, IDC_DBG_BREAKPOINTS, 10, 6);
                        },
                        [&] { return Ask(page, IDC_DBG_BREAKPOINTS, LB_GETCURSEL) == 0; }});

    // A breakpoint for the list to show: a click on the listing's address column.
    Click(page, IDC_DBG_DISASSEMBLY, 5, 5);
    if (!WaitFor(kReactMs, [&] { return Ask(page, IDC_DBG_BREAKPOINTS, LB_GETCOUNT) == 1; }))
        return Fail("a click on the listing's address column set no breakpoint");
    for (const Control& control : controls) {
        control.click();
        if (!WaitFor(kReactMs, control.done)) return Fail("a click on a control of the page did nothing");
        if (!WaitFor(kReactMs, [&] { return FocusOn(thread, main); })) {
            std::printf("after a click on %s (%d) the focus stays off the main window\n", control.name, control.id);
            return Fail("the focus did not come back to the main window after a click on a control");
        }
        const bool stepped = F6Steps(remote);
        std::printf("F6 after a click on %s (%d): %s\n", control.name, control.id, stepped ? "stepped" : "nothing");
        if (!stepped) return Fail("F6 did nothing after a click on a control of the page");
    }
}

void Drive(const PROCESS_INFORMATION& process, HWND main, Remote& remote) {
    HWND launcher = nullptr, page = nullptr;
    if (!WaitFor(kReactMs, [&] { return (launcher = ChildWith(main, IDC_ICON_DISK_UNLIT)) != nullptr; }))
        return Fail("no launcher appeared");
    ClickOver(launcher, IDC_ICON_DEBUG_UNLIT);
    if (!WaitFor(kReactMs, [&] { return (page = ChildWith(main, IDC_DBG_BREAKPOINTS)) != nullptr; }))
        return Fail("the debugger page did not show");
    std::printf("page: debugger\n");
    SetWindowPos(main, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The keys go where the focus is: only once the window is in front.
    if (!WaitFor(kReactMs, [&] { return SetForegroundWindow(main), GetForegroundWindow() == main; }))
        return Fail("the main window did not come to the front");

    uint32_t pc = 0;
    if (!remote.Pc(&pc)) return Fail("cannot read the PC");
    std::printf("pc: %06X\n", unsigned(pc));
    std::printf("pc row: %d\n", PcRow(remote));
    if (PcRow(remote) != 0) Fail("the PC row is not the listing's first");

    Press(VK_F6);
    uint32_t stepped = pc;
    WaitFor(kReactMs, [&] { return remote.Pc(&stepped) && stepped != pc; });
    std::printf("pc after F6: %06X\n", unsigned(stepped));
    if (stepped != pc + 4) Fail("F6 did not step the 4-byte instruction at the PC");
    std::printf("pc row: %d\n", PcRow(remote));
    if (PcRow(remote) != 1) Fail("the PC row did not move down a row");

    ClickEachControlThenStep(process.dwThreadId, main, page, remote);

    Press('M');
    uint32_t top = 0;
    bool answered = false;
    if (!WaitFor(kReactMs, [&] {
            if (!answered) answered = AnswerQuestion(process.dwProcessId, "2000");
            return remote.DumpTop(&top) && top == 0x2000;
        }))
        return Fail("M did not move the memory pane");
    if (!WaitForCaret(process, main, page, 0))
        Fail("after the question the caret is not on the pane's first byte, or the focus not on the main window");

    Press(VK_TAB);  // the memory pane takes the keys
    Press('4');
    Press('E');
    uint8_t byte = 0;
    WaitFor(kReactMs, [&] { return remote.RamByte(0x2000, &byte) && byte == 0x4E; });
    std::printf("ram 2000: %02X\n", unsigned(byte));
    if (byte != 0x4E) Fail("typing 4E did not reach RAM");
    if (!WaitForCaret(process, main, page, 1)) Fail("the caret did not move on to the next byte");

    Press('M');
    answered = false;
    if (!WaitFor(kReactMs, [&] {
            if (!answered) answered = AnswerQuestionWithReturn(process, "3000");
            return remote.DumpTop(&top) && top == 0x3000;
        }))
        return Fail("Return in the address question did not move the memory pane");
    if (!WaitFor(kReactMs, [&] { return FocusOn(process.dwThreadId, main); }))
        return Fail("the focus did not come back to the main window after the question");
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 6) {
        std::fprintf(stderr, "usage: debugger_probe CPU_RVA MEMORY_RVA DUMP_TOP_RVA LIST_TOP_RVA PROGRAM [ARGS...]\n");
        return 2;
    }
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    PROCESS_INFORMATION process = {};
    if (!StartProgram(argc, argv, 5, &process)) return 1;
    Remote remote(process.hProcess, argv + 1);
    const HWND window = WaitForWindow(process, "KOVRA");
    if (!window) Fail("no main window appeared");
    else Drive(process, window, remote);
    if (window) PostMessageA(window, WM_CLOSE, 0, 0);
    const bool ended = WaitForEnd(process);
    return ended && !g_failed ? 0 : 1;
}
