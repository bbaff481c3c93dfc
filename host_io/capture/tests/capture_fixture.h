// Frames for the capture tests and a working folder of their own (the recorders name their
// files relative to the working directory).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "host_io/capture/screen_shot.h"
#include "machine/tests/working_folder.h"

// RGB565 of the ST colour $0RGB (the low bits the renderer adds are left 0).
inline uint16_t StRgb565(uint32_t st) {
    return static_cast<uint16_t>(((st >> 8) & 15) << 12 | ((st >> 4) & 15) << 7 | (st & 15) << 1);
}

// An 800 × 274 frame whose pixel (x, y) has the ST colour colour(x, y).
inline std::vector<uint16_t> MakeFrame(const std::function<uint32_t(int32_t, int32_t)>& colour) {
    std::vector<uint16_t> frame(kShotFrameWidth * kShotFrameHeight);
    for (int32_t y = 0; y < kShotFrameHeight; ++y)
        for (int32_t x = 0; x < kShotFrameWidth; ++x) frame[size_t(y) * kShotFrameWidth + x] = StRgb565(colour(x, y));
    return frame;
}

inline uint32_t ReadLe32(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
}

inline uint32_t ReadLe16(const std::vector<uint8_t>& bytes, size_t at) { return bytes[at] | bytes[at + 1] << 8; }

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    const std::string text = ReadTextFile(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}
