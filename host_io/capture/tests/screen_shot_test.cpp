/*
 * Checks screenshots from the captured frame to the file on disk. Synthetic frames with known ST
 * colours are captured, then the pixel arrays, the BMP and GIF bytes and the preview are compared
 * with values worked out by hand. The tests that save files switch to a working folder first,
 * because the names are relative, and most of them create "shot" themselves since a save into a
 * missing folder fails. They also pin down what a failed save leaves behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "host_io/capture/gif_writer.h"
#include "host_io/capture/screen_shot.h"
#include "host_io/capture/tests/capture_fixture.h"

namespace fs = std::filesystem;

namespace {

// Tests pass a temporary frame and encode later, so the shot must hold its own pixels.
CScreenShot Shot(const std::vector<uint16_t>& frame, bool wide) {
    CScreenShot shot;
    shot.Capture(frame.data(), wide);
    return shot;
}

TEST(ScreenShot, ALowResolutionFrameIs400By274AndAMediumOne800By274) {
    // Even columns are 0x007 and odd ones 0x700. A low resolution shot reads the even columns
    // alone and so finds one colour.
    const auto frame = MakeFrame([](int32_t x, int32_t) { return x & 1 ? 0x700u : 0x007u; });
    const CScreenShot low = Shot(frame, false);
    EXPECT_EQ(low.width, 400);
    EXPECT_EQ(low.height, 274);
    EXPECT_EQ(low.colourCount, 1) << "every second column only";
    const CScreenShot wide = Shot(frame, true);
    EXPECT_EQ(wide.width, 800);
    EXPECT_EQ(wide.colourCount, 2);
    const std::vector<uint8_t> bmp = wide.EncodeBmp();
    // Offsets 18 and 22 of a BMP hold width and height; the height is 2 × 274 = 548 because medium
    // resolution pixels are half as wide.
    EXPECT_EQ(ReadLe32(bmp, 18), 800u);
    EXPECT_EQ(ReadLe32(bmp, 22), 548u) << "every line written twice";
}

TEST(ScreenShot, TheCaptureIsBottomRowFirstInRgb555AndTheStImageTopRowFirst) {
    // Only the top line differs, so the front and back of each array show its row order.
    const auto frame = MakeFrame([](int32_t, int32_t y) { return y == 0 ? 0xF0Fu : 0x0F0u; });
    const CScreenShot shot = Shot(frame, false);
    EXPECT_EQ(shot.stImage.front(), 0xF0F);
    EXPECT_EQ(shot.stImage.back(), 0x0F0);
    // RGB565 becomes RGB555 by shifting red and green down one bit, which drops the lowest green
    // bit, while the five blue bits stay in place.
    EXPECT_EQ(shot.capture.back(), (StRgb565(0xF0F) >> 1 & 0x7FE0) | (StRgb565(0xF0F) & 0x1F));
    EXPECT_EQ(shot.capture.front(), (StRgb565(0x0F0) >> 1 & 0x7FE0) | (StRgb565(0x0F0) & 0x1F));
}

struct ColourCase {
    uint32_t st;
    uint8_t palette;     // each component in an 8-bit file: 16c + 15
    uint8_t truecolour;  // and in a 24-bit file: 16c
};

TEST(ScreenShot, ComponentsAre16cPlus15InAPaletteAnd16cInA24BitFile) {
    // For 0x888 each component is 8, giving 8 × 16 + 15 = 143 in the palette and 128 in the 24-bit
    // file.
    for (const ColourCase c : {ColourCase{0xFFF, 255, 240}, ColourCase{0x000, 15, 0}, ColourCase{0x888, 143, 128}}) {
        SCOPED_TRACE(c.st);
        const CScreenShot eight = Shot(MakeFrame([&](int32_t, int32_t) { return c.st; }), false);
        const std::vector<uint8_t> bmp8 = eight.EncodeBmp();
        // The pixels start after 54 header bytes and 256 palette entries of 4 bytes: 54 + 1,024 =
        // 1,078.
        ASSERT_EQ(bmp8.size(), 400u * 274 + 1078);
        EXPECT_EQ(ReadLe32(bmp8, 2), bmp8.size());
        EXPECT_EQ(ReadLe32(bmp8, 10), 1078u);
        EXPECT_EQ(ReadLe16(bmp8, 28), 8u);
        EXPECT_EQ(ReadLe32(bmp8, 34), 400u * 274);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(bmp8[54 + k], c.palette);
        EXPECT_EQ(bmp8[57], 0);
        EXPECT_EQ(bmp8[1078], 0) << "index 0";

        // 257 colours: one column pair per extra colour, the rest c.
        const CScreenShot full = Shot(MakeFrame([&](int32_t x, int32_t y) {
                                          // Columns 0 to 511 of the top line hold 256 pairs with
                                          // the colours c + 1 to c + 256, wrapped at 4,096. None
                                          // equals c, so the total is 257, one more than a palette
                                          // holds.
                                          return y == 0 && x < 512 ? (c.st + 1 + uint32_t(x / 2)) & 0xFFF : c.st;
                                      }),
                                      false);
        ASSERT_EQ(full.colourCount, 257);
        const std::vector<uint8_t> bmp24 = full.EncodeBmp();
        // There is no palette here, and a row of 1,200 bytes is a multiple of four, so it needs no
        // padding.
        ASSERT_EQ(bmp24.size(), 400u * 274 * 3 + 54);
        EXPECT_EQ(ReadLe32(bmp24, 2), bmp24.size());
        EXPECT_EQ(ReadLe32(bmp24, 10), 54u);
        EXPECT_EQ(ReadLe16(bmp24, 28), 24u);
        // The extra colours are all in the top line, so the first stored pixel has colour c.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(bmp24[54 + k], c.truecolour) << "the bottom row comes first";
        EXPECT_TRUE(full.EncodeGif().empty());
    }
}

TEST(ScreenShot, IndicesFollowTheFirstAppearanceInReadingOrder) {
    const CScreenShot shot =
        Shot(MakeFrame([](int32_t x, int32_t y) { return y < 2     ? 0x123u
                                                         : x < 400 ? 0x456u
                                                                   : 0x789u; }), false);
    ASSERT_TRUE(shot.indexed);
    EXPECT_EQ(shot.colourCount, 3);
    EXPECT_EQ(shot.indexImage[0], 0);
    EXPECT_EQ(shot.indexImage[400 * 2], 1);
    EXPECT_EQ(shot.indexImage[400 * 2 + 300], 2);
    const uint8_t expected[9] = {0x1F, 0x2F, 0x3F, 0x4F, 0x5F, 0x6F, 0x7F, 0x8F, 0x9F};
    EXPECT_EQ(std::memcmp(shot.palette, expected, 9), 0);
}

TEST(ScreenShot, GifWriteFileWithoutAnOutputWritesNothingAndWithoutAPaletteUsesAGreyRamp) {
    const uint8_t pixels[4] = {0, 1, 2, 3};
    EXPECT_EQ(GifWriteFile(nullptr, 2, 2, pixels, nullptr), 0);
    Bytes gif;
    ASSERT_EQ(GifWriteFile(&gif, 2, 2, pixels, nullptr), 1);
    // The colour table follows the 6-byte signature and the 7-byte screen descriptor, hence offset
    // 13. All 256 entries are there although the picture uses four.
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) ASSERT_EQ(gif[13 + 3 * i + k], i);
    EXPECT_EQ(gif.back(), ';');
}

TEST(ScreenShot, CopyPreviewTakesEverySecondPixelOfAWideCaptureAndIsBlackWithoutOne) {
    // A fill that is not black shows that an empty shot clears the buffer instead of leaving it
    // alone.
    std::vector<uint16_t> preview(kPreviewWidth * kPreviewHeight, 0x1234);
    CScreenShot none;
    none.CopyPreview(preview.data());
    EXPECT_EQ(std::count(preview.begin(), preview.end(), 0), long(preview.size()));
    const auto frame = MakeFrame([](int32_t x, int32_t y) { return uint32_t(x / 2 + y * 3) & 0xFFF; });
    for (const bool wide : {false, true}) {
        const CScreenShot shot = Shot(frame, wide);
        shot.CopyPreview(preview.data());
        // The indices cover both ends of a row, the start of the next and the last pixel, 400 ×
        // 274 - 1. Doubling the index works across rows because a wide row is exactly 800 pixels:
        // preview pixel 400 is capture pixel 800.
        for (int32_t i : {0, 399, 400, 12345, 109599})
            EXPECT_EQ(preview[i], shot.capture[size_t(i) * (wide ? 2 : 1)]) << i;
    }
}

TEST(ScreenShot, FileNamesTakeTheDiskNameAndTheFirstFreeNumber) {
    WorkingFolder folder("capture");
    fs::create_directory("shot");
    // Nothing is created by asking for a name, so the number stays 000. The name is what follows
    // the last slash or backslash, without its extension; for a disk inside an archive that is the
    // inner name.
    EXPECT_EQ(MakeShotFileName("", "gif"), "shot/blank_000.gif");
    EXPECT_EQ(MakeShotFileName("C:\\games\\Oxygen.msa", "bmp"), "shot/Oxygen_000.bmp");
    EXPECT_EQ(MakeShotFileName("disks/a.zip\\Demo.st", "bmp"), "shot/Demo_000.bmp");
    EXPECT_EQ(MakeShotFileName("plain", "bmp"), "shot/plain_000.bmp");

    CScreenShot shot = Shot(MakeFrame([](int32_t, int32_t) { return 0x777u; }), false);
    std::string path, error;
    ASSERT_TRUE(shot.Save(&path, true, "", error)) << error;
    EXPECT_EQ(path, "shot/blank_000.gif");
    EXPECT_EQ(g_ShotPath, path);
    // With 000 saved and 002 taken by a foreign file, the next two saves must use 001 and then
    // 003.
    WriteTextFile("shot/blank_002.gif", "someone's");
    ASSERT_TRUE(shot.Save(&path, true, "", error));
    EXPECT_EQ(path, "shot/blank_001.gif");
    ASSERT_TRUE(shot.Save(&path, true, "", error));
    EXPECT_EQ(path, "shot/blank_003.gif") << "a number whose file exists is skipped";
    EXPECT_EQ(ReadTextFile("shot/blank_002.gif"), "someone's");
    // Each extension is numbered by itself, so the first BMP is 000 again although three GIFs
    // exist.
    ASSERT_TRUE(shot.Save(&path, false, "", error));
    EXPECT_EQ(path, "shot/blank_000.bmp");
    EXPECT_EQ(ReadBytes(path), shot.EncodeBmp());
    EXPECT_EQ(ReadBytes("shot/blank_000.gif"), shot.EncodeGif());
}

TEST(ScreenShot, AGifIsRefusedAbove256ColoursAndABmpWrittenInstead) {
    WorkingFolder folder("capture");
    fs::create_directory("shot");
    // x / 2 + y runs from 0 to 672, so the remainder takes all 300 values.
    CScreenShot shot = Shot(MakeFrame([](int32_t x, int32_t y) { return uint32_t(x / 2 + y) % 300; }), false);
    std::string path, error;
    ASSERT_TRUE(shot.Save(&path, true, "", error));
    EXPECT_EQ(path, "shot/blank_000.bmp");
    // Save picks its own name and may change the format, but SaveAs was given a name and refuses.
    EXPECT_FALSE(shot.SaveAs("picture.gif", error));
    EXPECT_EQ(error, "picture.gif: the picture has 300 colours, a GIF holds 256");
    EXPECT_FALSE(fs::exists("picture.gif"));
    EXPECT_TRUE(shot.SaveAs("picture.bmp", error));
}

TEST(ScreenShot, AFileThatCannotBeWrittenFailsAndLeavesNothing) {
    WorkingFolder folder("capture");  // no "shot" folder
    CScreenShot shot = Shot(MakeFrame([](int32_t, int32_t) { return 0x777u; }), false);
    std::string path, error;
    EXPECT_FALSE(shot.Save(&path, true, "", error));
    EXPECT_EQ(path, "shot/blank_000.gif") << "the name is still reported";
    // Only the start of the message is compared, since the reason after it comes from the system.
    EXPECT_EQ(error.rfind("a new file could not be written beside shot/blank_000.gif: ", 0), 0u) << error;
    // The folder must be empty: no partial file may stay behind either.
    EXPECT_TRUE(fs::is_empty(fs::current_path()));
    CScreenShot none;
    // The folder now exists, so the missing capture is the only possible cause of the failure.
    fs::create_directory("shot");
    EXPECT_FALSE(none.Save(&path, true, "", error)) << "nothing captured";
    EXPECT_EQ(error, "shot/blank_000.gif: no screen has been captured");
    EXPECT_TRUE(fs::is_empty("shot"));
}

TEST(ScreenShot, SaveAsReplacesAnExistingFileOnlyOnceWritten) {
    WorkingFolder folder("capture");
    WriteTextFile("old.bmp", "old");
    CScreenShot shot = Shot(MakeFrame([](int32_t, int32_t) { return 0x777u; }), false);
    std::string error;
    ASSERT_TRUE(shot.SaveAs("old.bmp", error));
    EXPECT_EQ(ReadBytes("old.bmp"), shot.EncodeBmp());
    // The missing folder makes the write fail before there is anything to put under the name.
    EXPECT_FALSE(shot.SaveAs("no folder/x.bmp", error));
    EXPECT_EQ(error.rfind("a new file could not be written beside no folder/x.bmp: ", 0), 0u) << error;
}

}  // namespace
