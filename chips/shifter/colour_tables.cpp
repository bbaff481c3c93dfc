// The tables that turn ST colour words and bitplane bytes into host pixels, and the frame
// buffer's conversion to 32-bit pixels.
#include <cstring>

#include "chips/shifter/shifter.h"

uint16_t g_ColourTable[65536];
uint32_t g_LowResPlaneTable[256];
uint32_t g_MedResPlaneTables[2][256];
uint32_t g_Rgb32Table[65536];

namespace {

// A 4-bit component in the STE order: bit 3 is the least significant intensity bit.
constexpr uint32_t Intensity(uint32_t x) { return ((x & 7) << 1) | (x >> 3); }

struct BuildAtStart {
    BuildAtStart() {
        BuildColourTable();
        BuildPlaneTables();
        BuildRgb32Table();
    }
} g_buildAtStart;

}  // namespace

void BuildColourTable() {
    for (uint32_t w = 0; w < 65536; ++w) {
        const uint32_t r = Intensity((w >> 8) & 15), g = Intensity((w >> 4) & 15), b = Intensity(w & 15);
        g_ColourTable[w] = static_cast<uint16_t>((r << 1) << 11 | (g << 2) << 5 | (b << 1));
    }
}

void BuildPlaneTables() {
    for (uint32_t b = 0; b < 256; ++b) {
        uint32_t nibbles = 0, fields = 0;
        for (uint32_t i = 0; i < 8; ++i) {
            const uint32_t bit = (b >> (7 - i)) & 1;  // pixel i, leftmost first
            nibbles |= bit << (4 * i);
            fields |= bit << (2 * i);
        }
        g_LowResPlaneTable[b] = nibbles;
        g_MedResPlaneTables[0][b] = fields;
        g_MedResPlaneTables[1][b] = fields * 2;
    }
}

void BuildRgb32Table() {
    for (uint32_t p = 0; p < 65536; ++p)
        g_Rgb32Table[p] = ((p >> 11) & 31) << 19 | ((p >> 5) & 63) << 10 | (p & 31) << 3;
}

void CopyFrameToRgb32(void* destination, int32_t pitchBytes, const uint16_t* source) {
    auto* row = static_cast<uint8_t*>(destination);
    for (int32_t y = 0; y < kFrameHeight; ++y, row += 2 * static_cast<intptr_t>(pitchBytes)) {
        const uint16_t* in = source + y * kFrameWidth;
        uint32_t line[kFrameWidth];
        for (int32_t x = 0; x < kFrameWidth; ++x) line[x] = g_Rgb32Table[in[x]];
        std::memcpy(row, line, sizeof line);
        std::memcpy(row + pitchBytes, line, sizeof line);
    }
}
