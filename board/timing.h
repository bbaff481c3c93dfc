// The machine-wide time constants every chip and the machine core count in.
#pragma once

#include <cstdint>

// A frame of the ST's 50 Hz screen: 313 lines of 512 CPU cycles (8,021,247 cycles a second).
constexpr int32_t kLineCycles = 512;
constexpr int32_t kFrameLines = 313;
constexpr int32_t kFrameCycles = kFrameLines * kLineCycles;  // 160,256

// The keyboard processor's clock in 1/32 microsecond units: one HD6301 cycle is 32 units, and a
// frame is this many.
constexpr int32_t kIkbdFrameUnits = 639326;

// The sound output: 16-bit stereo samples at this rate.
constexpr int32_t kSampleRate = 44100;
