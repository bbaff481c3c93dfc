// The host devices the start-up creates once the main window exists, and what the exit asks of
// the screenshot object. None of them is built yet: each initialiser succeeds without a device,
// the display shows nothing, nothing sounds or paces the emulation, no key, mouse or joystick
// input arrives.
#pragma once

#include <windows.h>

bool DisplayInit(HWND window);
// Makes both buffers of the device show the same frame (before the pages are drawn over it).
void DisplaySyncBuffers();
// Called by the message pump when the queue is empty: resets a lost device that can be reset.
void DisplayResetIfResettable();
bool HostInputInit(HINSTANCE instance, HWND window);
bool AudioOutInit(HWND window);

// A frame has been captured since the program started (F12 and Pause while running).
bool ScreenShotHasFrame();
