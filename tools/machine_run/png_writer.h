// A PNG writer for machine_run's screenshots: 8-bit RGB, no filtering, the image data in stored
// (uncompressed) deflate blocks, so it needs no compression library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The PNG file's bytes for a picture of RGB565 pixels, row after row.
std::vector<uint8_t> EncodePngRgb565(const uint16_t* pixels, int32_t width, int32_t height);
