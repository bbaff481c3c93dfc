// The renderer's frame buffer, which the display, the screenshots and the movie take: 800 × 274
// RGB565 pixels, one row per emulated line (a low-resolution pixel two wide).
#pragma once

#include <cstdint>

constexpr int32_t kFrameWidth = 800;
constexpr int32_t kFrameHeight = 274;
