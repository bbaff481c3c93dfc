// The sound chips wired into the machine (sound_wiring.cpp): YM2149 port A to the floppy's drive
// and side select, the DMA sound's frame ends to the MFP's Timer A input and its "active" line
// to GPIP 7.
#pragma once

// Connects them; the memory maps' build calls it, before any register is written.
void SoundWire();
