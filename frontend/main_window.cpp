/*
 * Creates the program's window and handles its messages. CreateMainWindow registers MainWndProc
 * and stores the handle in g_hMainWnd for the rest of the program. Closing does not destroy the
 * window: the procedure posts WM_QUIT, which PumpMessages reports to its caller by returning true.
 */
#include "frontend/main_window.h"

#include "machine/host.h"
#include "machine/settings.h"
#include "machine/startup.h"

HINSTANCE g_hInstance;
HWND g_hMainWnd;
int32_t g_CurrentPage = -1;

namespace {

constexpr const char* kClassName = "KOVRA";
constexpr int kIconResource = 101;
constexpr int32_t kFullScreenWidth = 1024;
constexpr int32_t kFullScreenHeight = 768;

}  // namespace

void CreateMainWindow(HINSTANCE instance, int showCommand) {
    g_hInstance = instance;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = MainWndProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kIconResource));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kClassName;
    RegisterClassA(&windowClass);

    if (g_bFullscreen) {
        g_hMainWnd = CreateWindowExA(0, kClassName, kVersionText, WS_POPUP, 0, 0, kFullScreenWidth, kFullScreenHeight,
                                     nullptr, nullptr, instance, nullptr);
        ShowWindow(g_hMainWnd, SW_SHOWMAXIMIZED);
    } else {
        const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        RECT frame = {0, 0, kClientWidth, kClientHeight};
        // Grows the client rectangle by the borders and caption, so left and top turn negative and
        // the window's size is the difference of the edges. Style and extended style must match
        // those given to CreateWindowExA, or the client area comes out wrong.
        AdjustWindowRectEx(&frame, style, FALSE, WS_EX_APPWINDOW);
        g_hMainWnd = CreateWindowExA(WS_EX_APPWINDOW, kClassName, kVersionText, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                     frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance,
                                     nullptr);
        ShowWindow(g_hMainWnd, showCommand);
    }
    UpdateWindow(g_hMainWnd);
}

// Runs already inside CreateWindowExA, before g_hMainWnd is assigned, so it works on its own
// window parameter.
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:  // ends the program without a question
            // Returning without DefWindowProcA keeps the window alive, as the default handling of
            // WM_CLOSE would destroy it.
            PostMessageA(window, WM_QUIT, 0, 0);
            return 0;
        case WM_ERASEBKGND:
            // Nonzero says the background is done, so the class's black brush is not painted over
            // the picture here.
            return 1;
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
            // Keeps system keys from the default handling, which would turn Alt+F4 into a close
            // and F10 into menu activation.
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) ShowWindow(window, SW_SHOW);
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Returns at once, leaving later messages in the queue undispatched.
        if (message.message == WM_QUIT) return true;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return false;
}

void ShowPage(int32_t page) {
    // The page starts at -1, so a first call with -1 returns here; the keyboard poll and cursor
    // removal below happen only when coming back from another page.
    if (page == g_CurrentPage) return;
    g_CurrentPage = page;
    if (page == -1) {
        HostInputPollKeyboard();
        SetCursor(nullptr);
    }
}

void DestroyGuiDialogs() {}
