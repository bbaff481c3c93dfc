// The host devices the start-up creates once the main window exists, what the exit asks of the
// screenshot object (the display, frontend/display/, input and sound), and the front end's
// connection as the machine's host.
#pragma once

#include <windows.h>

// The focus window is the main window, the device window the one presented to; in full screen
// both are sized to the mode. When full screen cannot be had, useWindow makes them a window and
// the display goes on there. False after the display's error box: the program ends.
bool DisplayInit(HWND focusWindow, HWND deviceWindow, void (*useWindow)());
// Makes both buffers of the device show the same frame (before the pages are drawn over it).
void DisplaySyncBuffers();
// Called when the device window is drawn again: the next frame presents even an unchanged picture.
void DisplayForgetPicture();
// Called by the message pump when the queue is empty: resets a lost device that can be reset.
void DisplayResetIfResettable();
// False after its "Input Error" box: the program ends. HostInputMapArrowKeys applies the setting
// "bArrowForJoystick" to the key map at once.
bool HostInputInit(HINSTANCE instance, HWND window);
void HostInputMapArrowKeys();
// A game controller was found at the initialisation (the options page enables "Use PC Joystick").
bool HostInputJoystickPresent();
// Always true: without a sound device the "Audio Error" box is shown and nothing is played.
bool AudioOutInit(HWND window);

// A frame has been captured since the program started (F12 and Pause while running).
bool ScreenShotHasFrame();

// The status lines the tools page hands to the sound recorder (host_io/capture/status_lines.h).
class IStatusLines;
IStatusLines& RecorderStatusLines();

// The front end as the machine's host: each part fills its members of the link
// (machine/host.h; the display's and the messages' are in display_output.h and osd.h), and
// ConnectFrontendHost hands the whole to the machine, first thing in the program.
struct MachineHostLink;
void FillSoundHost(MachineHostLink& host);
void FillInputHost(MachineHostLink& host);
void FillPumpHost(MachineHostLink& host);
void FillPageSwitchHost(MachineHostLink& host);
void FillCaptureHost(MachineHostLink& host);
void FillSystemHost(MachineHostLink& host);
void FillFloppyDriverHost(MachineHostLink& host);
void FillProfileStoresHost(MachineHostLink& host);
void ConnectFrontendHost();
