// The tables that turn colour words and bitplane bytes into host pixels, and the frame buffer's
// conversion to 32-bit pixels.
#include <cstring>

#include "chips/shifter/shifter.h"

uint16_t g_ColourTables[2][4096];
uint32_t g_LowResPlaneTable[256];
uint32_t g_MedResPlaneTables[2][256];
uint32_t g_Rgb32Table[65536];

namespace {

// RGB565 of one colour from its three 4-bit components (red, green, blue).
using ComponentsToRgb565 = uint16_t (*)(uint32_t r, uint32_t g, uint32_t b);

// The ST keeps bits 0-2 of a component: eight levels in equal steps from black to full.
uint16_t StRgb565(uint32_t r, uint32_t g, uint32_t b) {
    auto level = [](uint32_t x, uint32_t full) { return ((x & 7) * full + 3) / 7; };
    return static_cast<uint16_t>(level(r, 31) << 11 | level(g, 63) << 5 | level(b, 31));
}

// The STE's sixteen levels: bit 3 is the least significant intensity bit.
uint16_t SteRgb565(uint32_t r, uint32_t g, uint32_t b) {
    auto level = [](uint32_t x) { return ((x & 7) << 1) | (x >> 3); };
    return static_cast<uint16_t>((level(r) << 1) << 11 | (level(g) << 2) << 5 | (level(b) << 1));
}

struct BuildAtStart {
    BuildAtStart() {
        BuildColourTable();
        BuildPlaneTables();
        BuildRgb32Table();
    }
} g_buildAtStart;

}  // namespace

void BuildColourTable() {
    const ComponentsToRgb565 machines[2] = {StRgb565, SteRgb565};
    for (int32_t ste = 0; ste < 2; ++ste)
        for (uint32_t w = 0; w < 4096; ++w)
            g_ColourTables[ste][w] = machines[ste]((w >> 8) & 15, (w >> 4) & 15, w & 15);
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
