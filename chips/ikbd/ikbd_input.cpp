// The per-frame feed of the host's keyboard, mouse and joystick into the keyboard processor's
// key matrix (the host's key changes through the key queue) and input block.
#include "chips/ikbd/dik_codes.h"
#include "chips/ikbd/hd6301.h"

namespace {

IkbdHostInput g_Host;

bool Down(int code) { return g_Host.keyDown && g_Host.keyDown(code); }

}  // namespace

void IkbdConnectHostInput(const IkbdHostInput& host) { g_Host = host; }

void PollIkbdInput() {
    if (!g_Host.machineRunning || !g_Host.machineRunning()) return;
    if (g_Host.pollKeyboard) g_Host.pollKeyboard();
    uint8_t j = 0;
    if (g_Host.arrowForJoystick && g_Host.arrowForJoystick())
        j = static_cast<uint8_t>((Down(kDikUp) ? 1 : 0) | (Down(kDikDown) ? 2 : 0) | (Down(kDikLeft) ? 4 : 0) |
                                 (Down(kDikRight) ? 8 : 0) | (Down(kDikLeftControl) ? 0x80 : 0));
    if (g_Host.joystickBits) j |= g_Host.joystickBits();
    IkbdInput& in = g_IkbdInput;
    in.port1Device = 1;
    in.port1Directions = j & 0x0F;
    in.port1Fire = (j & 0x80) ? 1 : 0;
    in.port0Device = 2;
    IkbdMouseRead mouse = {};
    if (g_Host.readMouse) g_Host.readMouse(&mouse);
    if (mouse.leftChanged) in.port0Button = mouse.left ? 1 : 0;
    if (mouse.right) in.port1Fire |= 1;
    in.port0MotionX = mouse.dx;
    in.port0MotionY = mouse.dy;
    in.port0NewMotion = 1;
}
