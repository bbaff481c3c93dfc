// The 8x8 font of the on-screen messages: character codes 32 to 126, one byte per row from the
// top, bit 7 the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t kOsdFirstChar = 32;
constexpr int32_t kOsdLastChar = 126;
constexpr int32_t kOsdGlyphs = kOsdLastChar - kOsdFirstChar + 1;

using OsdGlyph = std::array<uint8_t, 8>;
using OsdFont = std::array<OsdGlyph, kOsdGlyphs>;

extern const OsdFont g_OsdFont;
