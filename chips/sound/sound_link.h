// What the sound chips reach of the machine around them, set once at start-up
// (machine/sound_wiring.cpp) or by a test. Until it is connected the calls do nothing.
#pragma once

#include <cstdint>

struct SoundMachineLink {
    // A CPU write of YM2149 register 14, port A: the floppy's drive and side select.
    void (*portAWrite)(uint8_t value);
    // The DMA sound played to its frame end: one event on the MFP's Timer A input.
    void (*timerAEvent)();
    // The "DMA sound active" line: high while a frame plays; it drops at each frame end and rises
    // again at once when the frame repeats. `request` false (a reset, a load) changes the level only.
    void (*activeLine)(bool active, bool request);
};

void SoundConnect(const SoundMachineLink& link);
const SoundMachineLink& SoundLink();
