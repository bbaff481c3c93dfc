// The main window "KOVRA": created once at start-up, lives until the program ends.
#pragma once

#include <windows.h>

#include <cstdint>

#include "chips/shifter/frame_size.h"

// Each of the frame's lines twice.
constexpr int32_t kClientWidth = kFrameWidth;
constexpr int32_t kClientHeight = 2 * kFrameHeight;

// Registers the class "KOVRA", readies the common controls for the pages, and creates, shows
// and updates the window: in full screen a popup of 1024 x 768 shown maximised, otherwise a
// fixed-size window with an 800 x 548 client area; over either, the emulated screen's window.
void CreateMainWindow(HINSTANCE instance, int showCommand);
// The full-screen popup made the fixed-size window with its 800 x 548 client area, the emulated
// screen's window over it: full screen could not be had.
void MakeMainWindowWindowed();

// The window the display presents to: the emulated screen's window.
HWND DisplayWindow();
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
