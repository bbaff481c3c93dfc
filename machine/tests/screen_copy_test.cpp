// The frame end's copy loops into a fake surface.
#include "machine/screen_copy.h"
#include "machine/tests/machine_fixture.h"

namespace {

// Checks CopyFrameToSurface for each kind of copy by comparing lines of the fake surface with
// lines of a patterned frame. The surfaces' pitch is wider than a line, so a copy that stepped by
// the width would land in the wrong place.
std::vector<uint16_t> TestFrame() {
    std::vector<uint16_t> frame(kFrameWidth * kFrameHeight);
    // 7919 is odd, so the low 16 bits do not repeat within 65536 pixels; pixel 9 gives 71271 -
    // 65536 = 5735.
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(i * 7919);
    return frame;
}

TEST(ScreenCopy, TextureOneLinePerPitch) {
    const auto frame = TestFrame();
    const int32_t pitch = kFrameWidth * 2 + 64;
    // The 0xEE fill makes a write past the end of a line visible in the padding.
    std::vector<uint8_t> surface(static_cast<size_t>(pitch) * kFrameHeight, 0xEE);
    CopyFrameToSurface(ScreenCopyKind::kTexture, frame.data(), surface.data(), pitch);
    for (int32_t y : {0, 1, 137, kFrameHeight - 1}) {
        EXPECT_EQ(std::memcmp(surface.data() + y * pitch, frame.data() + y * kFrameWidth, kFrameWidth * 2), 0);
        EXPECT_EQ(surface[static_cast<size_t>(y * pitch + kFrameWidth * 2)], 0xEE) << "padding untouched";
    }
}

TEST(ScreenCopy, BackBufferPathsDoubleEachLine) {
    const auto frame = TestFrame();
    for (ScreenCopyKind kind : {ScreenCopyKind::kRgb565Doubled, ScreenCopyKind::kRgb32Doubled}) {
        const int32_t pixelBytes = kind == ScreenCopyKind::kRgb32Doubled ? 4 : 2;
        const int32_t pitch = kFrameWidth * pixelBytes + 32;
        std::vector<uint8_t> surface(static_cast<size_t>(pitch) * kFrameHeight * 2, 0);
        CopyFrameToSurface(kind, frame.data(), surface.data(), pitch);
        for (int32_t y : {0, 100, kFrameHeight - 1}) {
            const uint8_t* first = surface.data() + 2 * y * pitch;
            EXPECT_EQ(std::memcmp(first, first + pitch, kFrameWidth * pixelBytes), 0) << y;
            // The 32-bit pixels are converted, so their bytes cannot be compared with the frame's.
            if (pixelBytes == 2) {
                EXPECT_EQ(std::memcmp(first, frame.data() + y * kFrameWidth, kFrameWidth * 2), 0);
            }
        }
    }
}

}  // namespace
