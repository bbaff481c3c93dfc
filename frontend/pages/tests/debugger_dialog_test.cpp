// The debugger page in a real dialog under Wine: its painting (read back from the page window and
// kept as a bitmap in the build folder), its list box and caret, the pump's forwarded clicks, and
// its two questions through the scripted UI seam with the real dialog procedures.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "debugger/debugger_state.h"
#include "frontend/host_devices_win32.h"
#include "frontend/resources/resource.h"
#include "frontend/ui/ui_scripted.h"
#include "frontend/window/gui_win32.h"
#include "machine/debug_stops.h"
#include "machine/devices.h"
#include "machine/machine_setup.h"
#include "board/st_memory.h"

namespace {

// The tests find the PC row and the breakpoint disc by these exact colours, so they must equal
// what the page paints.
constexpr COLORREF kPcRowPaper = RGB(50, 50, 127);
constexpr COLORREF kBreakpointRed = RGB(255, 0, 0);

// The page window's client area as it was drawn, 32 bits a pixel, top row first.
struct PageImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    // Copies the window's pixels through a memory bitmap, so the page must be visible and already
    // painted.
    explicit PageImage(HWND page) {
        RECT client = {};
        GetClientRect(page, &client);
        width = client.right;
        height = client.bottom;
        pixels.assign(size_t(width) * size_t(height), 0);
        HDC window = GetDC(page);
        HDC memory = CreateCompatibleDC(window);
        BITMAPINFO info = {};
        // The negative height makes the bitmap top-down, so the first pixels are the top row, as
        // At expects.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HGDIOBJ before = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, window, 0, 0, SRCCOPY);
        // GDI may still hold the copy in its batch; it has to be finished before the bits are read
        // directly.
        GdiFlush();
        // Rows of 32-bit pixels need no padding, so the whole picture can be copied in one piece.
        std::memcpy(pixels.data(), bits, pixels.size() * 4);
        for (uint32_t& p : pixels) p |= 0xFF000000u;  // opaque, for the viewers of the saved bitmap
        // A bitmap cannot be deleted properly while it is selected, so the former one goes back in
        // first.
        SelectObject(memory, before);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(page, window);
    }
    // The bitmap keeps red in the higher byte and COLORREF in the lowest, so the channels are
    // taken apart: 0xFF32327F becomes RGB(50, 50, 127). The coordinates are not checked and must
    // lie inside the picture.
    COLORREF At(int x, int y) const {
        const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    bool Save(const char* path) const {
        BITMAPINFOHEADER header = {sizeof header, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        BITMAPFILEHEADER file = {};
        const DWORD bytes = DWORD(pixels.size() * 4);
        // Stored low byte first, this gives the letters "BM" that begin a bitmap file.
        file.bfType = 0x4D42;
        file.bfOffBits = sizeof file + sizeof header;
        file.bfSize = file.bfOffBits + bytes;
        FILE* out = std::fopen(path, "wb");
        if (!out) return false;
        const bool written = std::fwrite(&file, sizeof file, 1, out) == 1 &&
                             std::fwrite(&header, sizeof header, 1, out) == 1 &&
                             std::fwrite(pixels.data(), 1, bytes, out) == bytes;
        // The file is closed whether or not the writes succeeded, and a failure while closing
        // counts as well.
        return std::fclose(out) == 0 && written;
    }
};

// The high byte goes to the lower address, the order in which the 68000 reads a word.
void PutWord(uint32_t address, uint16_t word) {
    StRamWriteByte(address, uint8_t(word >> 8));
    StRamWriteByte(address + 1, uint8_t(word));
}

class DebuggerDialogTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so all its tests share one machine; SetUp therefore puts back
    // the state they rely on.
    static void SetUpTestSuite() {
        ConnectFrontendHost();
        g_hInstance = GetModuleHandleA(nullptr);
        InitCommonControls();
        ASSERT_TRUE(CreateMachine(2));
        ASSERT_TRUE(DriveCreate());
    }

    void SetUp() override {
        ui::ScriptedSession().Clear();
        g_DebuggerPane = kPaneDisassembly;
        g_DebuggerListTop = g_DebuggerListEnd = g_DebuggerDumpTop = g_DebuggerCaret = 0;
        g_DebuggerCaretLowNibble = false;
        g_BreakpointCount = 1;
        g_Breakpoints[0] = 0x1004;
        // Fills $1000 to $10FE with two-byte NOPs, so each listing row stands for two bytes and
        // the breakpoint at $1004 falls on row 2.
        for (uint32_t a = 0x1000; a < 0x1100; a += 2) PutWord(a, 0x4E71);
        PutWord(0x1000, 0x7005);  // moveq #5,d0
        g_Cpu.pc = 0x1000;
        // Supervisor mode with the interrupt mask at 7, so that maskable interrupts do not divert
        // a single step.
        g_Cpu.sr = 0x2700;
        g_hMainWnd = CreateWindowExA(0, "STATIC", "debugger", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 820, 620, nullptr,
                                     nullptr, g_hInstance, nullptr);
        ASSERT_NE(g_hMainWnd, nullptr);
        page = CreateDialogParamA(g_hInstance, MAKEINTRESOURCEA(IDD_DEBUGGER), g_hMainWnd, DebuggerDlgProc, 0);
        ASSERT_NE(page, nullptr);
        ShowWindow(page, SW_SHOW);
        // Has the page painted at once, without a message loop.
        UpdateWindow(page);
    }

    // The page goes before its parent window. The breakpoints are cleared because the machine
    // outlives the test.
    void TearDown() override {
        DestroyWindow(page);
        DestroyWindow(g_hMainWnd);
        g_hMainWnd = nullptr;
        g_BreakpointCount = 0;
    }

    // Sent straight to the page, so the key has been handled by the time this returns.
    void Key(int key) { SendMessageA(page, WM_KEYDOWN, WPARAM(key), 0); }

    // A mouse message on a pane as the pump forwards it after the dialog manager took it.
    void Forward(int control, UINT message, int x, int y) {
        MSG m = {};
        m.hwnd = GetDlgItem(page, control);
        m.message = message;
        m.wParam = MK_LBUTTON;
        m.lParam = MAKELPARAM(x, y);
        // The message lives on the stack; that works because SendMessageA returns only after the
        // page has dealt with it. The coordinates are relative to the pane.
        SendMessageA(page, WM_GUI_FORWARD, 0, reinterpret_cast<LPARAM>(&m));
    }

    // The pane's top left corner in the page's client coordinates, the same ones PageImage::At
    // takes. The rectangle is mapped as two points.
    POINT Anchor(int control) {
        RECT r = {};
        GetWindowRect(GetDlgItem(page, control), &r);
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
        return {r.left, r.top};
    }

    // Repaints the page and probes one pixel at mid-height of each of the 16 rows, 14 pixels
    // apart: row 1 is read 21 pixels below the pane's top. Gives -1 when no row has the PC colour.
    int PcRow() {
        InvalidateRect(page, nullptr, TRUE);
        UpdateWindow(page);
        const PageImage image(page);
        const POINT listing = Anchor(IDC_DBG_DISASSEMBLY);
        for (int row = 0; row < 16; ++row)
            if (image.At(listing.x + 20, listing.y + 14 * row + 7) == kPcRowPaper) return row;
        return -1;
    }

    std::vector<std::string> BreakpointRows() {
        std::vector<std::string> rows;
        const LRESULT count = SendDlgItemMessageA(page, IDC_DBG_BREAKPOINTS, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            // LB_GETTEXT is not told the buffer's size, so a row must stay below 32 characters;
            // the addresses expected here have six.
            char text[32] = {};
            SendDlgItemMessageA(page, IDC_DBG_BREAKPOINTS, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            rows.push_back(text);
        }
        return rows;
    }

    GUITHREADINFO Gui() {
        GUITHREADINFO gui = {};
        // GetGUIThreadInfo fails unless the structure's size is filled in.
        gui.cbSize = sizeof gui;
        EXPECT_TRUE(GetGUIThreadInfo(GetCurrentThreadId(), &gui));
        return gui;
    }

    HWND page = nullptr;
};

TEST_F(DebuggerDialogTest, ThePageIsDrawnWithThePcRowAndTheBreakpointMark) {
    EXPECT_EQ(PcRow(), 0);
    const PageImage image(page);
    EXPECT_TRUE(image.Save("debugger_page.bmp")) << "the screenshot kept in the test's folder";
    const POINT listing = Anchor(IDC_DBG_DISASSEMBLY);
    // $1004 is two instructions after $1000, so its row's middle lies 14 * 2 + 7 = 35 pixels down.
    EXPECT_EQ(image.At(listing.x + 56, listing.y + 14 * 2 + 7), kBreakpointRed) << "the disc on the row of $1004";
    // F6 executes the moveq: the PC moves on by two bytes and d0 receives 5.
    Key(VK_F6);
    EXPECT_EQ(g_Cpu.pc, 0x1002u);
    EXPECT_EQ(g_Cpu.d[0], 5u);
    EXPECT_EQ(PcRow(), 1) << "the PC row moved down";
    const PageImage after(page);
    after.Save("debugger_page_stepped.bmp");
}

TEST_F(DebuggerDialogTest, TheListBoxFollowsTheBreakpointsAndClicksToggleThem) {
    EXPECT_EQ(BreakpointRows(), std::vector<std::string>{"001004"});
    // 42 / 14 gives row 3, and $1000 + 3 * 2 is $1006.
    Forward(IDC_DBG_DISASSEMBLY, WM_LBUTTONDOWN, 10, 42);  // row 3: $1006
    EXPECT_EQ(BreakpointRows(), (std::vector<std::string>{"001004", "001006"}));
    // Windows sends a double-click message in place of a quick second press, so it has to toggle a
    // breakpoint too.
    Forward(IDC_DBG_DISASSEMBLY, WM_LBUTTONDBLCLK, 10, 30);  // row 2: $1004 again
    EXPECT_EQ(BreakpointRows(), std::vector<std::string>{"001006"});
    // Removing the first breakpoint moves the remaining one up into its place.
    EXPECT_EQ(g_Breakpoints[0], 0x1006u);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_DBG_CLEAR, BN_CLICKED), 0);
    EXPECT_TRUE(BreakpointRows().empty());
    EXPECT_EQ(g_BreakpointCount, 0);
    // CheckDlgButton changes the box without sending a command, so the click is sent separately.
    CheckDlgButton(page, IDC_DBG_BREAK_TIMER_A, BST_CHECKED);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_DBG_BREAK_TIMER_A, BN_CLICKED), 0);
    EXPECT_EQ(g_BreakOnIrq[2], 1);
    CheckDlgButton(page, IDC_DBG_BREAK_TIMER_A, BST_UNCHECKED);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_DBG_BREAK_TIMER_A, BN_CLICKED), 0);
    EXPECT_EQ(g_BreakOnIrq[2], 0);
}

TEST_F(DebuggerDialogTest, AfterTheAddressQuestionTheCaretIsBackOnThePane) {
    // The answer must be queued before the key, because the question is asked and answered while
    // Key is still running.
    ui::ScriptedSession().Push("ok 2000");
    Key('M');
    ASSERT_EQ(ui::ScriptedSession().Questions().size(), 1u);
    EXPECT_EQ(ui::ScriptedSession().Questions()[0].caption, "Set Memory Address");
    EXPECT_EQ(g_DebuggerDumpTop, 0x2000u);
    const GUITHREADINFO gui = Gui();
    const POINT memory = Anchor(IDC_DBG_MEMORY);
    EXPECT_EQ(gui.hwndCaret, page);
    EXPECT_EQ(gui.rcCaret.left, memory.x + 64);
    EXPECT_EQ(gui.rcCaret.top, memory.y);
    EXPECT_EQ(gui.hwndFocus, g_hMainWnd);
    // With 14-pixel rows, y 15 is row 1. Bytes start at x 64 and are 24 pixels apart, so x 90 is
    // byte 1; at eight bytes a row that gives $2000 + 8 + 1 = $2009.
    Forward(IDC_DBG_MEMORY, WM_LBUTTONDOWN, 90, 15);  // the second byte of the second row
    EXPECT_EQ(g_DebuggerCaret, 0x2009u);
    Key('4');
    Key('E');
    EXPECT_EQ(StRamReadByte(0x2009), 0x4E);
    // Two digits complete the byte, so the caret has moved on to byte 2 of the row, 2 * 24 = 48
    // pixels in.
    EXPECT_EQ(Gui().rcCaret.left, memory.x + 64 + 48);
}

TEST_F(DebuggerDialogTest, TypedAddressesAreReadAsHexWithRangeChecks) {
    struct Case {
        const char* answer;
        uint32_t listTop;
    };
    // Reading stops at the first character that is no hex digit, so "12G4" gives $12, and an empty
    // answer counts as 0. A cancelled or refused answer leaves the listing where it was.
    const Case cases[] = {
        {"ok fc0000", 0xFC0000}, {"ok 0x10", 0x10},        {"ok 12G4", 0x12}, {"ok", 0},
        {"cancel", 0x4321},      {"ok 100000000", 0x4321},  // beyond 32 bits: refused
    };
    for (const Case& c : cases) {
        // Set anew for each case, so an unchanged listing can be told from a result left by the
        // case before.
        g_DebuggerListTop = 0x4321;
        ui::ScriptedSession().Push(c.answer);
        Key('G');
        EXPECT_EQ(g_DebuggerListTop, c.listTop) << c.answer;
        EXPECT_EQ(Gui().hwndCaret, page) << c.answer;
    }
    // The refused address brings up no further box: the last question on record is still the one
    // it answered.
    EXPECT_EQ(ui::ScriptedSession().Questions().back().answer, "ok 100000000");
}

// A dump into a folder named out.bin: the warning through the seam, owned by the main window, then
// the caret back on the page and the focus on the main window.
TEST_F(DebuggerDialogTest, ADumpNotWrittenIsWarnedOfAndThePageHasItsKeysAgain) {
    // A folder with the dump's file name makes the write fail.
    ASSERT_TRUE(CreateDirectoryA("out.bin", nullptr));
    ui::ScriptedSession().Push("ok 100");
    ui::ScriptedSession().Push("ok 2");
    Key('S');
    // Removed before the checks, so that a failed assertion does not leave the folder behind for
    // the next run.
    RemoveDirectoryA("out.bin");
    const std::vector<ui::Question> asked = ui::ScriptedSession().Questions();
    // Two questions took the queued answers; the third entry is the warning.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].kind, ui::AskKind::kMessage);
    EXPECT_EQ(asked[2].caption, "Memory Dump");
    EXPECT_EQ(asked[2].text, "The memory dump was not written: out.bin is not a regular file");
    EXPECT_EQ(Gui().hwndCaret, page);
    EXPECT_EQ(Gui().hwndFocus, g_hMainWnd);
}

}  // namespace
