// The synthetic emulated frames the movie tests record: frame f's pixel (x, y) is
// (37x + 101y + 1009f) mod 65536, and both channels of its sample i are 1000f + i.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/devices.h"

inline void FillFrame(int32_t f, std::vector<int16_t>& pairs) {
    for (int32_t y = 0; y < kFrameHeight; ++y)
        for (int32_t x = 0; x < kFrameWidth; ++x)
            g_FrameBuffer[y * kFrameWidth + x] = static_cast<uint16_t>(x * 37 + y * 101 + f * 1009);
    pairs.assign(882 * 2, 0);
    for (int32_t i = 0; i < 882; ++i) pairs[2 * i] = pairs[2 * i + 1] = static_cast<int16_t>(f * 1000 + i);
}
