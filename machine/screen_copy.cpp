/*
 * Copies a frame of 16-bit pixels to a display surface in the layout its kind asks for, stepping
 * by the surface's pitch because that may exceed a line's bytes.
 */
#include "machine/screen_copy.h"

#include <cstring>

#include "machine/devices.h"

namespace {
constexpr size_t kLineBytes = kFrameWidth * sizeof(uint16_t);
}

void CopyFrameToSurface(ScreenCopyKind kind, const uint16_t* source, void* surface, int32_t pitchBytes) {
    auto* row = static_cast<uint8_t*>(surface);
    switch (kind) {
        case ScreenCopyKind::kTexture:
            for (int32_t y = 0; y < kFrameHeight; ++y, row += pitchBytes)
                std::memcpy(row, source + y * kFrameWidth, kLineBytes);
            break;
        case ScreenCopyKind::kRgb32Doubled: CopyFrameToRgb32(surface, pitchBytes, source); break;
        case ScreenCopyKind::kRgb565Doubled:
            for (int32_t y = 0; y < kFrameHeight; ++y, row += 2 * pitchBytes) {
                std::memcpy(row, source + y * kFrameWidth, kLineBytes);
                std::memcpy(row + pitchBytes, source + y * kFrameWidth, kLineBytes);
            }
            break;
        case ScreenCopyKind::kNone: break;
    }
}
