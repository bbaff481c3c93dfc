// Real message boxes, through Kovra.exe's seam, show the whole of their text: the box's text
// control, printed as it paints itself, holds as many drawn pixels as the text drawn with no
// bound. Each box is looked at and ended as its WM_INITDIALOG returns, before it is shown.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/ui/ui_win32.h"
#include "machine/version.h"

namespace {

struct Seen {
    bool looked = false;
    int shown = 0;  // drawn pixels of the text control, printed
    int whole = 0;  // drawn pixels of its text drawn in a picture wide enough
};

Seen g_seen;

HWND TextControl(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[16] = {};
        GetClassNameA(child, name, sizeof name);
        if (lstrcmpiA(name, "Static") == 0 && GetWindowTextLengthA(child) > 0) return child;
    }
    return nullptr;
}

// A picture in memory, in the colours the box gives its text, of width x height; draw(dc) paints
// into it and the pixels of the columns below limit that are not the background are counted.
template <typename Draw>
int DrawnPixels(HWND box, HWND text, int width, int height, int limit, Draw draw) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ before = SelectObject(dc, picture);
    const auto brush = reinterpret_cast<HBRUSH>(
        SendMessageA(box, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(text)));
    const RECT all = {0, 0, width, height};
    FillRect(dc, &all, brush);
    GdiFlush();
    const uint32_t paper = *static_cast<const uint32_t*>(bits);
    draw(dc);
    GdiFlush();
    int count = 0;
    const auto* pixels = static_cast<const uint32_t*>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < limit; ++x) count += pixels[y * width + x] != paper;
    SelectObject(dc, before);
    DeleteObject(picture);
    DeleteDC(dc);
    return count;
}

void Look(HWND box) {
    HWND text = TextControl(box);
    if (!text) return;
    RECT client = {};
    GetClientRect(text, &client);
    char content[256] = {};
    GetWindowTextA(text, content, sizeof content);
    const auto font = reinterpret_cast<HFONT>(SendMessageA(text, WM_GETFONT, 0, 0));
    constexpr int kRoom = 64;
    g_seen.looked = true;
    g_seen.shown = DrawnPixels(box, text, client.right + kRoom, client.bottom, client.right, [&](HDC dc) {
        SendMessageA(text, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    });
    g_seen.whole = DrawnPixels(box, text, 1000, client.bottom, 1000, [&](HDC dc) {
        SelectObject(dc, font);
        RECT wide = {0, 0, 1000, client.bottom};
        DrawTextA(dc, content, -1, &wide, DT_LEFT | DT_NOPREFIX | DT_SINGLELINE);
    });
}

LRESULT CALLBACK AfterMessage(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_INITDIALOG) {
        Look(message->hwnd);
        EndDialog(message->hwnd, IDOK);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(MessageBoxText, EveryCharacterOfTheTextIsShown) {
    const char* texts[] = {"AVI file has been saved. ( 00:11 )", "Slot 1 has been overwritten.",
                           "ERROR: Unable to load slot 10", "Do you really want to quit Kovra?"};
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROCRET, AfterMessage, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        g_seen = {};
        EXPECT_EQ(UiMessageBox(nullptr, text, kVersionText, MB_OK | MB_ICONINFORMATION), IDOK);
        ASSERT_TRUE(g_seen.looked);
        EXPECT_GT(g_seen.whole, 0);
        EXPECT_EQ(g_seen.shown, g_seen.whole);
    }
    UnhookWindowsHookEx(hook);
}

}  // namespace
