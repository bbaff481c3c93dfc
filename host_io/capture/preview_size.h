// The screen preview's size: what the snapshots carry and the tools page shows.
#pragma once

#include <cstdint>

constexpr int32_t kPreviewWidth = 400;
constexpr int32_t kPreviewHeight = 274;
constexpr int32_t kPreviewPixels = kPreviewWidth * kPreviewHeight;
constexpr uint32_t kPreviewBytes = kPreviewPixels * 2;  // 219,200 bytes of RGB555
