// The host devices the start-up creates once the main window exists, and what the exit asks of
// the screenshot object. None of them is built yet: each initialiser succeeds without a device,
// the display shows nothing, nothing sounds or paces the emulation, no key, mouse or joystick
// input arrives.
#pragma once

#include <windows.h>

bool DisplayInit(HWND window);
bool HostInputInit(HINSTANCE instance, HWND window);
bool AudioOutInit(HWND window);

// A frame has been captured since the program started (F12 and Pause while running).
bool ScreenShotHasFrame();
