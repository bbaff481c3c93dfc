#include "frontend/window/main_window_win32.h"

#include <commctrl.h>

#include "frontend/host_devices_win32.h"
#include "frontend/resources/resource.h"
#include "frontend/ui/ui_win32.h"
#include "frontend/window/gui_win32.h"
#include "machine/host.h"
#include "machine/settings.h"
#include "machine/version.h"

HINSTANCE g_hInstance;
HWND g_hMainWnd;
HWND g_hLauncher;
HWND g_hPage;
int32_t g_CurrentPage = kPageNone;

namespace {

constexpr const char* kClassName = "KOVRA";
constexpr const char* kScreenClassName = "KOVRA_SCREEN";
constexpr int32_t kFullScreenWidth = 1024;
constexpr int32_t kFullScreenHeight = 768;
constexpr DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kWindowExStyle = WS_EX_APPWINDOW;

// The outer size of the window whose client area is 800 x 548.
SIZE WindowSize() {
    RECT frame = {0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&frame, kWindowStyle, FALSE, kWindowExStyle);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

// The display presents to a window of its own, laid over the main window's client area and
// shown only while the machine runs: under Wine the device window's OpenGL surface covers every
// child window drawn with GDI, which would hide the launcher and the pages. It is owned by the
// main window, never takes the activation or the mouse, and follows its moves. In full screen it
// is the device window; the display sizes it and the main window to the mode.
HWND screenWindow;

void PlaceScreenWindow() {
    POINT origin = {0, 0};
    ClientToScreen(g_hMainWnd, &origin);
    SetWindowPos(screenWindow, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A frame whose picture the window shows already is not presented again; a window drawn again
// (uncovered, shown) has lost it, so the next frame presents.
LRESULT CALLBACK ScreenWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) DisplayForgetPicture();
    return DefWindowProcA(window, message, wParam, lParam);
}

void CreateScreenWindow(HINSTANCE instance, int32_t width, int32_t height) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ScreenWndProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kScreenClassName;
    RegisterClassA(&windowClass);
    screenWindow = CreateWindowExA(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT, kScreenClassName, "",
                                   WS_POPUP | WS_DISABLED, 0, 0, width, height, g_hMainWnd, nullptr, instance, nullptr);
    PlaceScreenWindow();
    ShowScreenWindow(true);
}

}  // namespace

void CreateMainWindow(HINSTANCE instance, int showCommand) {
    g_hInstance = instance;
    g_hLauncher = nullptr;
    g_hPage = nullptr;
    screenWindow = nullptr;
    const INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = MainWndProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_KOVRA));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kClassName;
    RegisterClassA(&windowClass);

    if (g_bFullscreen) {
        g_hMainWnd = CreateWindowExA(0, kClassName, kVersionText, WS_POPUP, 0, 0, kFullScreenWidth, kFullScreenHeight,
                                     nullptr, nullptr, instance, nullptr);
        ShowWindow(g_hMainWnd, SW_SHOWMAXIMIZED);
        CreateScreenWindow(instance, kFullScreenWidth, kFullScreenHeight);
    } else {
        const SIZE size = WindowSize();
        g_hMainWnd = CreateWindowExA(kWindowExStyle, kClassName, kVersionText, kWindowStyle, CW_USEDEFAULT,
                                     CW_USEDEFAULT, size.cx, size.cy, nullptr, nullptr, instance, nullptr);
        ShowWindow(g_hMainWnd, showCommand);
        CreateScreenWindow(instance, kClientWidth, kClientHeight);
    }
    UiSetProgramWindow(g_hMainWnd, screenWindow);
    UpdateWindow(g_hMainWnd);
}

void MakeMainWindowWindowed() {
    ShowWindow(g_hMainWnd, SW_RESTORE);
    SetWindowLongPtrA(g_hMainWnd, GWL_STYLE, kWindowStyle | WS_VISIBLE);
    SetWindowLongPtrA(g_hMainWnd, GWL_EXSTYLE, kWindowExStyle);
    const SIZE size = WindowSize();
    SetWindowPos(g_hMainWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    if (!screenWindow) return;
    SetWindowPos(screenWindow, nullptr, 0, 0, kClientWidth, kClientHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceScreenWindow();
}

HWND DisplayWindow() { return screenWindow ? screenWindow : g_hMainWnd; }

void ShowScreenWindow(bool shown) {
    if (screenWindow) ShowWindow(screenWindow, shown ? SW_SHOWNA : SW_HIDE);
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:  // ends the program without a question
            PostMessageA(window, WM_QUIT, 0, 0);
            return 0;
        case WM_ERASEBKGND: return 1;
        case WM_KEYDOWN:
        case WM_KEYUP:  // the debugger page keeps the focus here and takes its keys this way
            if (g_hPage) SendMessageA(g_hPage, message, wParam, lParam);
            return 0;
        case WM_SYSKEYDOWN:  // Alt and F10 never open the menu loop; Alt+F4 closes as the caption button does
            if (wParam == VK_F4) PostMessageA(window, WM_QUIT, 0, 0);
            return 0;
        case WM_MOVE:
            if (screenWindow) PlaceScreenWindow();
            break;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) ShowWindow(window, SW_SHOW);
            break;
        default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
