// GIF87a pictures of 8-bit indices with our own LZW encoder.
#pragma once

#include <cstdint>

#include "host_io/capture/byte_out.h"

// Appends a whole GIF87a file to `out`: a global table of 256 colours (the 768 bytes of
// `palette`, red, green, blue per index, or a grey ramp without one), one image of width ×
// height index bytes, top row first, LZW-coded with clear codes whenever the encoder's fixed
// tables fill, and the trailer. Returns 1, or 0 without an output.
int GifWriteFile(Bytes* out, int32_t width, int32_t height, const uint8_t* pixels, const uint8_t* palette);
