// A PNG writer for machine_run's screenshots: 8-bit RGB, no filtering, the image data in stored
// (uncompressed) deflate blocks, so it needs no compression library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The PNG file's bytes for a picture of RGB565 pixels, row after row.
std::vector<uint8_t> EncodePngRgb565(const uint16_t* pixels, int32_t width, int32_t height);

// Writes the bytes to a new file beside path and then puts it in path's place; false with a
// reason when it cannot (an existing file at path is then left as it was).
bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
