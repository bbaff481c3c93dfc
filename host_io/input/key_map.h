// The fixed map from DirectInput key codes to ST scancodes (0 = the key is not passed to the ST).
#pragma once

#include <cstdint>

constexpr int kKeyCodes = 256;

// Clears the map, writes the 89 fixed pairs and then the arrow keys (MapArrowKeys).
void BuildDikToStScan(uint8_t map[kKeyCodes], bool arrowsForJoystick);

// The host's arrow keys become the ST's cursor keys, or, while they stand in for the joystick,
// pass nothing to the ST.
void MapArrowKeys(uint8_t map[kKeyCodes], bool arrowsForJoystick);
