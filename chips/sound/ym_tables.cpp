// The YM2149's shared output tables: single-channel levels, the summed table and the two tables
// of the chip's measured three-channel output, and the envelope shapes.
#include "chips/sound/ym2149.h"

// Single-channel output levels, divided by three when the tables are built (level 0 forced to 0).
uint16_t g_YmLevels[16] = {62, 161, 265, 377, 580, 774, 1155, 1575, 2260, 3088, 4570, 6233, 9330, 13187, 21220, 32767};
uint16_t g_YmSummedTable[kYmTableSize];
uint16_t g_YmMeasuredTableA[kYmTableSize];
uint16_t g_YmMeasuredTableB[kYmTableSize];
bool g_YmTablesBuilt = false;

// Per shape, four segments of 16 steps from (start) to (end): 0 is level 0, 1 is level 15.
const uint8_t g_YmEnvelopeSegments[16][4][2] = {
    {{1, 0}, {0, 0}, {0, 0}, {0, 0}}, {{1, 0}, {0, 0}, {0, 0}, {0, 0}}, {{1, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{1, 0}, {0, 0}, {0, 0}, {0, 0}}, {{0, 1}, {0, 0}, {0, 0}, {0, 0}}, {{0, 1}, {0, 0}, {0, 0}, {0, 0}},
    {{0, 1}, {0, 0}, {0, 0}, {0, 0}}, {{0, 1}, {0, 0}, {0, 0}, {0, 0}}, {{1, 0}, {1, 0}, {1, 0}, {1, 0}},
    {{1, 0}, {0, 0}, {0, 0}, {0, 0}}, {{1, 0}, {0, 1}, {1, 0}, {0, 1}}, {{1, 0}, {1, 1}, {1, 1}, {1, 1}},
    {{0, 1}, {0, 1}, {0, 1}, {0, 1}}, {{0, 1}, {1, 1}, {1, 1}, {1, 1}}, {{0, 1}, {1, 0}, {0, 1}, {1, 0}},
    {{0, 1}, {0, 0}, {0, 0}, {0, 0}},
};

// The list holds one value per a >= b >= c; each lands on all six orders of its levels, scaled
// so that the loudest output of list A becomes 49,152.
void BuildMeasuredVolumeTable(uint16_t* table, const uint16_t* list) {
    int32_t n = 0;
    for (uint32_t a = 16; a-- > 0;)
        for (uint32_t b = a + 1; b-- > 0;)
            for (uint32_t c = b + 1; c-- > 0;) {
                const auto v = static_cast<uint16_t>(uint32_t{list[n++]} * 49152u / 65119u);
                const uint32_t orders[6][3] = {{a, b, c}, {a, c, b}, {b, a, c}, {b, c, a}, {c, a, b}, {c, b, a}};
                for (const auto& o : orders) table[o[0] * 256 + o[1] * 16 + o[2]] = v;
            }
}

void BuildSummedVolumeTable() {
    for (uint32_t i = 0; i < kYmTableSize; ++i)
        g_YmSummedTable[i] = static_cast<uint16_t>(g_YmLevels[i >> 8] + g_YmLevels[(i >> 4) & 15] + g_YmLevels[i & 15]);
}
