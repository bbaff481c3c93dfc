// The main window and its message pump (PumpMessages, ShowPage and DestroyGuiDialogs of
// machine/host.h). The launcher and the pages are not built yet: while the machine is stopped
// the window stays empty.
#pragma once

#include <windows.h>

#include <cstdint>

extern HINSTANCE g_hInstance;
extern HWND g_hMainWnd;
extern int32_t g_CurrentPage;  // page shown by ShowPage, -1 while the machine runs

constexpr int32_t kClientWidth = 800;
constexpr int32_t kClientHeight = 548;

// Registers the class "KOVRA" and creates, shows and updates the window: in full screen a popup
// of 1024 x 768 shown maximised, otherwise a fixed-size window with an 800 x 548 client area.
void CreateMainWindow(HINSTANCE instance, int showCommand);
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
