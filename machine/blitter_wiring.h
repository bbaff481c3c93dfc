// The blitter wired into the machine (blitter_wiring.cpp): its accesses to the I/O page reach the
// page dispatch at the time each is made.
#pragma once

// Connects it; the memory maps' build calls it, before any register is written.
void BlitterWire();
