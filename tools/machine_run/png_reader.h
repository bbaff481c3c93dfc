// Reads 8-bit RGB PNG files without filtering (those png_writer.h writes, and the tests' golden
// pictures, which are the same compressed), checking every CRC and the Adler-32, for the tests
// and the screenshot checker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RgbPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, row after row

    const uint8_t* At(int32_t x, int32_t y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// False with a reason for anything else or anything damaged.
bool DecodePng(const std::vector<uint8_t>& file, RgbPicture& picture, std::string& error);
