// The screen preview's size: what the snapshots carry and the tools page shows.
#pragma once

#include <cstdint>

#include "chips/shifter/frame_size.h"

// Every second column of the frame.
constexpr int32_t kPreviewWidth = kFrameWidth / 2;
constexpr int32_t kPreviewHeight = kFrameHeight;
constexpr int32_t kPreviewPixels = kPreviewWidth * kPreviewHeight;
constexpr uint32_t kPreviewBytes = kPreviewPixels * 2;  // 219,200 bytes of RGB555
