// The host input of machine/host.h without a device: no key is ever down, the mouse does not
// move and the joystick is centred.
#include <cstring>

#include "frontend/host_devices.h"
#include "machine/host.h"

uint8_t g_KeyState[256];
uint8_t g_PrevKeyState[256];
uint8_t g_DikToStScan[256];  // no key maps to the ST until the keyboard is read

bool HostInputInit(HINSTANCE, HWND) { return true; }

void HostInputAcquire() {}
void HostInputUnacquire() {}
void HostInputRelease() {}
void HostInputPollKeyboard() { std::memcpy(g_PrevKeyState, g_KeyState, sizeof g_KeyState); }
void HostInputPollJoystick() {}
void HostInputReadMouse(MouseState* out) { *out = MouseState{}; }
uint8_t HostInputJoystickBits() { return 0; }
