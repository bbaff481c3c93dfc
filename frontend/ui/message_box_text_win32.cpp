#include "frontend/ui/message_box_text_win32.h"

#include <cstdint>
#include <string>

namespace {

// A wider line can take up a word of the next, which may reach out again.
constexpr int kFitTries = 4;

std::string TextOf(HWND window) {
    std::string text(GetWindowTextLengthA(window) + 1, '\0');
    text.resize(GetWindowTextA(window, text.data(), static_cast<int>(text.size())));
    return text;
}

bool HasClass(HWND window, const char* name) {
    char found[32] = {};
    GetClassNameA(window, found, sizeof found);
    return lstrcmpiA(found, name) == 0;
}

// The box's text: the static control that holds text (the icon's holds none).
HWND TextControl(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (HasClass(child, "Static") && GetWindowTextLengthA(child) > 0) return child;
    return nullptr;
}

// Moves and widens a window by pixels, within its parent (or the screen, for the box).
void Shift(HWND window, int right, int wider) {
    RECT r = {};
    GetWindowRect(window, &r);
    if (HWND parent = GetParent(window); parent && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD))
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(window, nullptr, r.left + right, r.top, r.right - r.left + wider, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The text control as wide as its text draws; the box grows by as much, around its centre, and
// its buttons stay centred.
void FitText(HWND box) {
    HWND text = TextControl(box);
    if (!text) return;
    int grown = 0;
    for (int i = 0; i < kFitTries; ++i) {
        RECT client = {};
        GetClientRect(text, &client);
        const int more = DrawnTextWidth(text) - client.right;
        if (more <= 0) break;
        Shift(text, 0, more);
        grown += more;
    }
    if (grown == 0) return;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (HasClass(child, "Button")) Shift(child, grown / 2, 0);
    Shift(box, -grown / 2, grown);
}

LRESULT CALLBACK AfterMessage(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    // A box has laid itself out once its WM_INITDIALOG is handled; it is shown later.
    if (code == HC_ACTION && message->message == WM_INITDIALOG && HasClass(message->hwnd, "#32770"))
        FitText(message->hwnd);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

MessageBoxTextFit::MessageBoxTextFit()
    : hook_(SetWindowsHookExA(WH_CALLWNDPROCRET, AfterMessage, nullptr, GetCurrentThreadId())) {}

MessageBoxTextFit::~MessageBoxTextFit() {
    if (hook_) UnhookWindowsHookEx(hook_);
}

int DrawnTextWidth(HWND text) {
    RECT client = {};
    GetClientRect(text, &client);
    const std::string content = TextOf(text);
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ font = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(text, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    // Room beside the control for what reaches out of it: never more than a character.
    const int width = client.right + metrics.tmMaxCharWidth, height = client.bottom;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    int reach = 0;
    if (picture && width > 0 && height > 0) {
        const HGDIOBJ before = SelectObject(dc, picture);
        PatBlt(dc, 0, 0, width, height, WHITENESS);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        UINT format = DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK | DT_NOCLIP;
        if (GetWindowLongA(text, GWL_STYLE) & SS_NOPREFIX) format |= DT_NOPREFIX;
        RECT area = client;
        DrawTextA(dc, content.c_str(), static_cast<int>(content.size()), &area, format);
        GdiFlush();
        const auto* pixels = static_cast<const uint32_t*>(bits);
        for (int y = 0; y < height; ++y)
            for (int x = width - 1; x >= reach; --x)
                if ((pixels[y * width + x] & 0xFFFFFF) != 0xFFFFFF) {
                    reach = x + 1;
                    break;
                }
        SelectObject(dc, before);
        DeleteObject(picture);
    }
    SelectObject(dc, font);
    DeleteDC(dc);
    return reach;
}
