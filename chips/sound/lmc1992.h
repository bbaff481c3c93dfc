// The STE's LMC1992 volume and tone controller, behind the Microwire: its settings, the commands
// that change them (each at its cycle of the frame) and its pass over the frame's sound.
#pragma once

#include <cstdint>

#include "chips/sound/dma_sound_interface.h"

// The LMC1992's settings as its commands' data fields hold them.
struct Lmc1992Settings {
    uint8_t mix;     // 0: YM at -12 dB, 1: YM mixed, 2: YM not mixed
    uint8_t bass;    // 0-12: -12 dB to +12 dB in 2 dB steps, 6 flat
    uint8_t treble;  // as bass
    uint8_t master;  // 0-40: -80 dB to 0 dB in 2 dB steps
    uint8_t left;    // 0-20: -40 dB to 0 dB in 2 dB steps
    uint8_t right;   // as left
};

constexpr uint8_t kLmcMixYmQuiet = 0, kLmcMixYm = 1, kLmcMixDmaOnly = 2;
constexpr uint8_t kLmcToneSteps = 12, kLmcToneFlat = 6;
constexpr uint8_t kLmcMasterSteps = 40, kLmcSideSteps = 20;
// What users hear at power-on: 0 dB, the YM mixed, flat. (No reset changes the settings.)
constexpr Lmc1992Settings kLmc1992PowerOn = {kLmcMixYm,       kLmcToneFlat,  kLmcToneFlat,
                                             kLmcMasterSteps, kLmcSideSteps, kLmcSideSteps};

// The settings as the last command left them.
extern Lmc1992Settings g_Lmc1992;

// The frame's commands: the settings at its start, then each change with its cycle (a frame with
// more changes than this keeps the latest in its last entry).
constexpr int32_t kLmc1992FrameChanges = 32;
struct Lmc1992Change {
    uint32_t cycle;
    Lmc1992Settings settings;
};
struct Lmc1992Frame {
    Lmc1992Settings first;
    Lmc1992Change changes[kLmc1992FrameChanges];
    int32_t changeCount;
};
extern Lmc1992Frame g_Lmc1992Frame;

// One 11-bit command (address %10 in bits 10-9, function in bits 8-6, data in bits 5-0), taking
// effect at a cycle of the DMA sound's frame.
void Lmc1992Command(uint32_t command, uint32_t frameCycle);
// The frame's commands have been mixed: the next frame starts from the settings they left.
void Lmc1992NewFrame();
// Settings taken as a whole (a snapshot load), in effect from the frame's start.
void Lmc1992Set(const Lmc1992Settings& settings);
