// The colour conversion, the bitplane tables and the 32-bit copy.
#include "chips/shifter/tests/shifter_fixture.h"

namespace shiftertest {
namespace {

TEST(ColourTables, EachMachineShowsItsOwnLevels) {
    struct Case {
        int32_t machine;
        uint16_t word;
        uint32_t red, green, blue;
    };
    const Case cases[] = {
        // The ST: bits 0-2 of a gun, 0-7 in equal steps to full intensity; bit 3 plays no part.
        {0, 0x777, 31, 63, 31},
        {0, 0xFFF, 31, 63, 31},
        {0, 0x888, 0, 0, 0},
        {0, 0x123, 4, 18, 13},
        {0, 0x456, 18, 45, 27},
        {0, 0xF000, 0, 0, 0},
        // The STE: bit 3 the least significant of four.
        {1, 0x777, 28, 56, 28},
        {1, 0xFFF, 30, 60, 30},
        {1, 0x888, 2, 4, 2},
        {1, 0x008, 0, 0, 2},
        {1, 0x100, 4, 0, 0},
        {1, 0xF000, 0, 0, 0},
        {1, 0x7777, 28, 56, 28},
    };
    // g_Machine must be set before ShownColour, which takes its levels from it. ST guns round to
    // the nearest step: $123 gives red 1 * 31 / 7 = 4.4, so 4, and green 2 * 63 / 7 = 18. An STE
    // gun of 7 is level 14 of 15, red 28.
    for (const Case& c : cases) {
        g_Machine = c.machine;
        const uint16_t p = ShownColour(c.word);
        EXPECT_EQ(p >> 11, c.red) << c.machine << " " << std::hex << c.word;
        EXPECT_EQ((p >> 5) & 63, c.green) << c.machine << " " << std::hex << c.word;
        EXPECT_EQ(p & 31, c.blue) << c.machine << " " << std::hex << c.word;
    }
    // The odd step varies every bit of the word, the unused top four included, without trying all
    // 65536.
    for (int32_t machine : {0, 1}) {
        g_Machine = machine;
        for (uint32_t w = 0; w < 65536; w += 37)
            EXPECT_EQ(ShownColour(w), Rgb565(static_cast<uint16_t>(w))) << machine << " " << w;
    }
    // A plain TEST has no fixture to restore the global, so a later test would otherwise start as
    // an STE.
    g_Machine = 0;
}

TEST(ColourTables, PlaneTablesSpreadTheLeftmostPixelFirst) {
    // One nibble a pixel, leftmost lowest: $A5 sets pixels 0, 2, 5 and 7, hence those nibbles.
    EXPECT_EQ(g_LowResPlaneTable[0x80], 0x00000001u);
    EXPECT_EQ(g_LowResPlaneTable[0x01], 0x10000000u);
    EXPECT_EQ(g_LowResPlaneTable[0xA5], 0x10100101u);
    // Two bits a pixel here; the second plane's table sits one bit higher, so both can be ORed
    // into colour indices.
    EXPECT_EQ(g_MedResPlaneTables[0][0x81], 0x4001u);
    EXPECT_EQ(g_MedResPlaneTables[1][0x81], 0x8002u);
}

TEST(ColourTables, BuildingAgainChangesNothing) {
    const uint16_t stWhite = g_ColourTables[0][0x777], steWhite = g_ColourTables[1][0xFFF];
    BuildColourTable();
    BuildPlaneTables();
    BuildRgb32Table();
    EXPECT_EQ(g_ColourTables[0][0x777], stWhite);
    EXPECT_EQ(g_ColourTables[1][0xFFF], steWhite);
}

TEST(ColourTables, CopyToRgb32DoublesEveryLine) {
    std::vector<uint16_t> frame(kFrameWidth * kFrameHeight);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(i * 40503u);
    // Wider than a row by 16 bytes, so a copy that stepped by the row's width instead of the pitch
    // would fail.
    const int32_t pitch = kFrameWidth * 4 + 16;
    std::vector<uint8_t> surface(static_cast<size_t>(pitch) * 2 * kFrameHeight);
    CopyFrameToRgb32(surface.data(), pitch, frame.data());
    for (int32_t y : {0, 137, kFrameHeight - 1})
        for (int32_t x : {0, 1, 399, kFrameWidth - 1})
            for (int32_t copy = 0; copy < 2; ++copy) {
                uint32_t pixel;
                std::memcpy(&pixel, surface.data() + (2 * y + copy) * pitch + 4 * x, 4);
                const uint32_t p = frame[y * kFrameWidth + x];
                // Each gun moves to the top of its byte and the low bits stay 0: $FFFF becomes
                // $00F8FCF8.
                EXPECT_EQ(pixel, (p >> 11) << 19 | ((p >> 5) & 63) << 10 | (p & 31) << 3) << y << "," << x;
            }
}

}  // namespace
}  // namespace shiftertest
