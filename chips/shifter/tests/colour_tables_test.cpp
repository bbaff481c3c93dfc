// The colour conversion, the bitplane tables and the 32-bit copy.
#include "chips/shifter/tests/shifter_fixture.h"

namespace shiftertest {
namespace {

TEST(ColourTables, StColoursInTheSteOrder) {
    struct Case {
        uint16_t st;
        uint32_t red, green, blue;
    };
    for (const Case& c : {Case{0x777, 28, 56, 28}, Case{0xFFF, 30, 60, 30}, Case{0x888, 2, 4, 2}, Case{0x008, 0, 0, 2},
                          Case{0x100, 4, 0, 0}, Case{0xF000, 0, 0, 0}, Case{0x7777, 28, 56, 28}}) {
        const uint16_t p = g_ColourTable[c.st];
        EXPECT_EQ(p >> 11, c.red) << std::hex << c.st;
        EXPECT_EQ((p >> 5) & 63, c.green) << std::hex << c.st;
        EXPECT_EQ(p & 31, c.blue) << std::hex << c.st;
    }
    for (uint32_t w = 0; w < 65536; w += 37) EXPECT_EQ(g_ColourTable[w], Rgb565(static_cast<uint16_t>(w))) << w;
}

TEST(ColourTables, PlaneTablesSpreadTheLeftmostPixelFirst) {
    EXPECT_EQ(g_LowResPlaneTable[0x80], 0x00000001u);
    EXPECT_EQ(g_LowResPlaneTable[0x01], 0x10000000u);
    EXPECT_EQ(g_LowResPlaneTable[0xA5], 0x10100101u);
    EXPECT_EQ(g_MedResPlaneTables[0][0x81], 0x4001u);
    EXPECT_EQ(g_MedResPlaneTables[1][0x81], 0x8002u);
}

TEST(ColourTables, BuildingAgainChangesNothing) {
    const uint16_t white = g_ColourTable[0xFFF];
    BuildColourTable();
    BuildPlaneTables();
    BuildRgb32Table();
    EXPECT_EQ(g_ColourTable[0xFFF], white);
}

TEST(ColourTables, CopyToRgb32DoublesEveryLine) {
    std::vector<uint16_t> frame(kFrameWidth * kFrameHeight);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(i * 40503u);
    const int32_t pitch = kFrameWidth * 4 + 16;
    std::vector<uint8_t> surface(static_cast<size_t>(pitch) * 2 * kFrameHeight);
    CopyFrameToRgb32(surface.data(), pitch, frame.data());
    for (int32_t y : {0, 137, kFrameHeight - 1})
        for (int32_t x : {0, 1, 399, kFrameWidth - 1})
            for (int32_t copy = 0; copy < 2; ++copy) {
                uint32_t pixel;
                std::memcpy(&pixel, surface.data() + (2 * y + copy) * pitch + 4 * x, 4);
                const uint32_t p = frame[y * kFrameWidth + x];
                EXPECT_EQ(pixel, (p >> 11) << 19 | ((p >> 5) & 63) << 10 | (p & 31) << 3) << y << "," << x;
            }
}

}  // namespace
}  // namespace shiftertest
