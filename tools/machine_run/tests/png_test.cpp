// The screenshot PNG: a round trip through the reader, the expansion of RGB565, a picture large
// enough for several stored blocks, a compressed picture, and the reader's refusals of damaged
// files.
#include <gtest/gtest.h>

#include "tools/machine_run/png_reader.h"
#include "tools/machine_run/png_writer.h"

namespace {

// Six pixels cover black, white, each pure channel and one middle value, in two rows so that row
// order counts as well.
TEST(Png, RoundTripExpandsRgb565ToFullRange) {
    const uint16_t pixels[] = {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F, 0x8410};
    const std::vector<uint8_t> png = EncodePngRgb565(pixels, 3, 2);
    RgbPicture p;
    std::string error;
    ASSERT_TRUE(DecodePng(png, p, error)) << error;
    ASSERT_EQ(p.width, 3);
    ASSERT_EQ(p.height, 2);
    // The last pixel, 0x8410, holds 16, 32 and 16 in its 5, 6 and 5 bits. Filling the low bits
    // with the top ones gives 16 << 3 | 16 >> 2 = 132 and 32 << 2 | 32 >> 4 = 130; a plain shift
    // would stop at 128, and white at 248.
    const std::vector<uint8_t> expected = {0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 132, 130, 132};
    EXPECT_EQ(p.rgb, expected);
    // IEND, with its well-known CRC, closes the file.
    const uint8_t iend[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    ASSERT_GE(png.size(), sizeof iend);
    EXPECT_TRUE(std::equal(std::begin(iend), std::end(iend), png.end() - sizeof iend));
}

TEST(Png, AFrameTakesSeveralStoredBlocks) {
    // 800 * 274 pixels of 3 bytes, plus a filter byte per row, make 657874 bytes. A stored deflate
    // block holds at most 65535, so at least 11 are needed.
    std::vector<uint16_t> frame(800 * 274);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
    RgbPicture p;
    std::string error;
    ASSERT_TRUE(DecodePng(EncodePngRgb565(frame.data(), 800, 274), p, error)) << error;
    ASSERT_EQ(p.rgb.size(), frame.size() * 3);
    for (size_t i : {size_t{0}, size_t{65535}, frame.size() - 1}) {
        // Shifting out the three filled-in bits gives back the 5-bit red and blue values.
        EXPECT_EQ(p.rgb[i * 3] >> 3, frame[i] >> 11) << i;
        EXPECT_EQ(p.rgb[i * 3 + 2] >> 3, frame[i] & 0x1F) << i;
    }
}

// A 3x2 picture whose bytes count up by row and column, compressed by zlib (Python, level 9), as
// the golden pictures are.
TEST(Png, CompressedPicturesAreRead) {
    // Given as bytes because the round trips above only bring the reader stored blocks.
    const std::vector<uint8_t> png = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
        0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0x12, 0x16, 0xF1, 0x4D, 0x00,
        0x00, 0x00, 0x1C, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0x60, 0x60, 0x64, 0x62, 0x66, 0x61, 0x65,
        0x63, 0xE7, 0x60, 0xE0, 0xE2, 0xE6, 0xE1, 0xE5, 0xE3, 0x17, 0x10, 0x14, 0x02, 0x00, 0x04, 0x2E, 0x00,
        0xA3, 0x82, 0x51, 0xCD, 0xCD, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    RgbPicture p;
    std::string error;
    ASSERT_TRUE(DecodePng(png, p, error)) << error;
    ASSERT_EQ(p.width, 3);
    ASSERT_EQ(p.height, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(p.At(x, y)[c], 10 * y + 3 * x + c);
}

TEST(Png, DamagedFilesAreRefused) {
    const uint16_t pixels[4] = {1, 2, 3, 4};
    const std::vector<uint8_t> good = EncodePngRgb565(pixels, 2, 2);
    const struct {
        size_t offset;
        // Offset 16 is the first data byte of IHDR, after 8 signature, 4 length and 4 type bytes.
        // The offset 20 from the end lies in the data of the chunk before IEND, past the 12 bytes
        // of IEND and 4 of CRC.
        const char* error;
    } cases[] = {{0, "not a PNG file"}, {16, "chunk CRC mismatch"}, {good.size() - 20, "chunk CRC mismatch"}};
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = good;
        bad[c.offset] ^= 0x40;
        RgbPicture p;
        std::string error;
        EXPECT_FALSE(DecodePng(bad, p, error));
        EXPECT_EQ(error, c.error);
    }
    RgbPicture p;
    std::string error;
    // Cuts off exactly the IEND chunk, so every chunk left is whole and only the missing end can
    // be refused.
    EXPECT_FALSE(DecodePng(std::vector<uint8_t>(good.begin(), good.end() - 12), p, error));
    EXPECT_EQ(error, "chunks end early");
}

}  // namespace
