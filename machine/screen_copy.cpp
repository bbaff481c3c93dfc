#include "machine/screen_copy.h"

#include <cstring>

#include "machine/devices.h"

namespace {
constexpr size_t kLineBytes = kFrameWidth * sizeof(uint16_t);
}

ScreenCopyKind ChooseScreenCopy(const DisplayCopyState& display, bool useTexture) {
    if (display.deviceLost) return ScreenCopyKind::kNone;
    if (display.textureUsable && useTexture) return ScreenCopyKind::kTexture;
    switch (display.backBuffer) {
        case DisplayFormat::kX8R8G8B8: return ScreenCopyKind::kRgb32Doubled;
        case DisplayFormat::kR5G6B5: return ScreenCopyKind::kRgb565Doubled;
        default: return ScreenCopyKind::kNone;
    }
}

void CopyFrameToSurface(ScreenCopyKind kind, const uint16_t* source, void* surface, int32_t pitchBytes) {
    auto* row = static_cast<uint8_t*>(surface);
    switch (kind) {
        case ScreenCopyKind::kTexture:
            for (int32_t y = 0; y < kFrameHeight; ++y, row += pitchBytes)
                std::memcpy(row, source + y * kFrameWidth, kLineBytes);
            break;
        case ScreenCopyKind::kRgb32Doubled:
            CopyFrameToRgb32(surface, pitchBytes, source);
            break;
        case ScreenCopyKind::kRgb565Doubled:
            for (int32_t y = 0; y < kFrameHeight; ++y, row += 2 * pitchBytes) {
                std::memcpy(row, source + y * kFrameWidth, kLineBytes);
                std::memcpy(row + pitchBytes, source + y * kFrameWidth, kLineBytes);
            }
            break;
        case ScreenCopyKind::kNone:
            break;
    }
}
