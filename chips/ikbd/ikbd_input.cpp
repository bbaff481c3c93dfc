// The per-frame feed of the host's keyboard, mouse and joystick into the keyboard processor's
// key matrix (through the key queue) and input block.
#include "chips/ikbd/dik_codes.h"
#include "chips/ikbd/hd6301.h"

namespace {

IkbdHostInput g_Host;

bool Down(const uint8_t* state, int code) { return state && (state[code] & 0x80); }

void QueueChange(int code, bool down) {
    const uint8_t scan = g_Host.dikToStScan[code];
    if (scan != 0) IkbdQueueKey(down ? scan & 0x7F : scan | 0x80);
}

// The poll's key changes in the order they happened, then any change of the state they did not
// tell of (a host that reports no order), by key code; key code 255 is never the ST's.
void FeedKeys() {
    bool down[256];
    for (int code = 0; code < 256; ++code) down[code] = Down(g_Host.prevKeyState, code);
    uint8_t code = 0;
    bool isDown = false;
    for (int32_t i = 0; g_Host.keyChange && g_Host.keyChange(i, &code, &isDown); ++i) {
        if (code == 255 || down[code] == isDown) continue;
        down[code] = isDown;
        QueueChange(code, isDown);
    }
    for (int c = 0; c < 255; ++c) {
        const bool now = Down(g_Host.keyState, c);
        if (down[c] != now) QueueChange(c, now);
    }
}

}  // namespace

void IkbdConnectHostInput(const IkbdHostInput& host) { g_Host = host; }

bool IsKeyDown(int32_t dikCode) { return Down(g_Host.keyState, dikCode & 0xFF); }

void PollIkbdInput() {
    if (!g_Host.machineRunning || !g_Host.machineRunning()) return;
    if (g_Host.pollKeyboard) g_Host.pollKeyboard();
    if (g_Host.keyState && g_Host.prevKeyState && g_Host.dikToStScan) FeedKeys();
    uint8_t j = 0;
    if (g_Host.arrowForJoystick && g_Host.arrowForJoystick()) {
        const uint8_t* k = g_Host.keyState;
        j = static_cast<uint8_t>((Down(k, kDikUp) ? 1 : 0) | (Down(k, kDikDown) ? 2 : 0) | (Down(k, kDikLeft) ? 4 : 0) |
                                 (Down(k, kDikRight) ? 8 : 0) | (Down(k, kDikLeftControl) ? 0x80 : 0));
    }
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
