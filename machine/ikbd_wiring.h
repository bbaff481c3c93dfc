// The keyboard processor and its ACIAs wired into the machine (ikbd_wiring.cpp).
#pragma once

// Start-up: connects the keyboard processor to the machine and the host input, then creates it.
bool KeyboardInit();
