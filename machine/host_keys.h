// The host's keys as the machine takes them: the host hands one list per keyboard poll, every key
// change in the order it happened. Each change of a key the ST has goes to the keyboard
// processor in that order; the hot keys read what the list left down and what it pressed, so a
// hot key pressed and released between two polls is seen as well as one held.
#pragma once

#include <cstdint>

// Every key as the last poll left it, by DirectInput key code: 1 down, 0 up (the Wine tests read
// it from outside to see the keyboard taken).
extern uint8_t g_HostKeysDown[256];

// One keyboard poll of the host: its changes to the keyboard processor (through the key map)
// and to the hot keys.
void HostKeysPoll();
// Every key up, none pressed: the host's input was acquired, and its first poll gives the keys
// held then as pressed.
void HostKeysForget();

// Down as the last poll left it (Shift, Right Ctrl, a key still held).
bool HostKeyDown(int32_t code);
// Down at the last poll or pressed since the one before: a hot key held or tapped.
bool HostKeyHit(int32_t code);
// Hit with a Shift key down at its press, or at the last poll while it was held.
bool HostKeyHitWithShift(int32_t code);
