// The DirectInput key codes the host input feed reads by itself (its key state is by these
// codes): the arrow keys and left Control, which can stand in for the joystick. The host's key
// map turns the same arrow keys into the ST's cursor keys.
#pragma once

constexpr int kDikUp = 0xC8, kDikDown = 0xD0, kDikLeft = 0xCB, kDikRight = 0xCD, kDikLeftControl = 0x1D;
