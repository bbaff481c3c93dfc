// The machine-wide time constants every chip and the machine core count in.
#pragma once

#include <cstdint>

// The 68000's clock.
constexpr int32_t kCpuCyclesPerSecond = 8021247;

// A frame of the ST's 50 Hz screen: 313 lines of 512 CPU cycles.
constexpr int32_t kLineCycles = 512;
constexpr int32_t kFrameLines = 313;
constexpr int32_t kFrameCycles = kFrameLines * kLineCycles;  // 160,256

// Cycles from one frame position (0 to kFrameCycles - 1) to a later one: a position behind the
// earlier one lies in the next frame.
constexpr int32_t FrameCyclesBetween(int32_t earlier, int32_t later) {
    const uint32_t elapsed = static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier);
    return static_cast<int32_t>(later < earlier ? elapsed + kFrameCycles : elapsed);
}

// The keyboard processor's time in 1/32 microsecond units (one HD6301 cycle is 32 units), and a
// frame in them.
constexpr int32_t kIkbdUnitsPerSecond = 32000000;
constexpr int32_t kIkbdFrameUnits =
    static_cast<int32_t>(int64_t{kFrameCycles} * kIkbdUnitsPerSecond / kCpuCyclesPerSecond);  // 639,326

// The sound output: 16-bit stereo samples at this rate.
constexpr int32_t kSampleRate = 44100;
