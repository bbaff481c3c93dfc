/*
 * Checks how the screenshot preview is stored in and restored from a snapshot chunk. A body is a
 * version word, two size words and a packed picture; the tests save one or build one by hand, then
 * load it into the global g_PreviewBuffer. Two kinds of trouble are kept apart: a picture of the
 * wrong size or with damaged data gives a black preview and the load goes on, while a newer
 * version or a body cut short fails the chunk with a reason.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/snapshot_stream.h"
#include "host_io/capture/screen_shot.h"
#include "host_io/capture/tests/capture_fixture.h"

namespace {

class ShotChunk : public ::testing::Test {
protected:
    void SetUp() override {
        // The shot and the preview are globals, so each test starts from a known state. The 0x55
        // fill tells an untouched preview from one made black.
        g_ScreenShot = CScreenShot();
        std::memset(g_PreviewBuffer, 0x55, sizeof g_PreviewBuffer);
    }
    void TearDown() override { g_ScreenShot = CScreenShot(); }

    static std::vector<uint16_t> Preview() {
        return std::vector<uint16_t>(g_PreviewBuffer, g_PreviewBuffer + kPreviewWidth * kPreviewHeight);
    }

    // A chunk body: the version and a packed block of `picture`, optionally damaged.
    static SnapshotStream Body(uint32_t version, const std::vector<uint8_t>& picture) {
        SnapshotStream out;
        SnapshotWriteU32(out, version);
        SnapshotWritePackedBlock(out, picture.data(), uint32_t(picture.size()));
        // Copying the bytes into a new stream gives a body to be read from its start.
        return SnapshotStream(out.bytes());
    }

    static bool Load(SnapshotStream& body) {
        const bool loaded = LoadShotChunk(body);
        // The loader must also end exactly at the end of the body; bytes left unread count as a
        // failure here.
        return loaded && !body.failed() && body.position() == body.bytes().size();
    }
};

TEST_F(ShotChunk, AVersion2ChunkCarriesThePreviewOfTheCapture) {
    // The temporary frame lives until the end of this statement, long enough for Capture to read
    // it.
    g_ScreenShot.Capture(MakeFrame([](int32_t x, int32_t y) { return uint32_t(x * 7 + y * 13) & 0xFFF; }).data(), true);
    SnapshotStream out;
    ASSERT_TRUE(SaveShotChunk(out));
    const std::vector<uint16_t> saved = Preview();
    std::vector<uint16_t> expected(saved.size());
    g_ScreenShot.CopyPreview(expected.data());
    EXPECT_EQ(saved, expected) << "the save fills the preview buffer first";
    // Clears what the save left there, so that the comparison below can only pass through the
    // load.
    std::memset(g_PreviewBuffer, 0, sizeof g_PreviewBuffer);
    SnapshotStream in(out.bytes());
    EXPECT_EQ(SnapshotReadU32(in), 2u);
    // The version was read just to check it; the loader reads it again and needs the stream back
    // at 0.
    in.seek(0);
    ASSERT_TRUE(Load(in));
    EXPECT_EQ(Preview(), expected);
}

TEST_F(ShotChunk, AVersion1ChunkFillsThePreviewFromLine26OfIts300Lines) {
    std::vector<uint8_t> picture(400 * 300 * 2);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(i * 31 / 7);
    SnapshotStream body = Body(1, picture);
    ASSERT_TRUE(Load(body));
    EXPECT_EQ(std::memcmp(g_PreviewBuffer, picture.data() + 20800, kPreviewBytes), 0);
}

TEST_F(ShotChunk, ABlockOfAnotherSizeOrDamagedDataLeavesABlackPreviewAndTheLoadGoesOn) {
    struct Case {
        const char* what;
        uint32_t version;
        size_t size;
        size_t damageAt;  // 0: none
    };
    // The second and third numbers are the version and the unpacked size. 240,000 is 400 × 300 ×
    // 2, right for version 1 and wrong for version 2.
    const Case cases[] = {
        {"one byte short", 2, kPreviewBytes - 1, 0},
        {"one byte long", 2, kPreviewBytes + 1, 0},
        {"a version 1 block of the version 2 size", 1, kPreviewBytes, 0},
        {"a version 2 block of the version 1 size", 2, 240000, 0},
        {"damaged data", 2, kPreviewBytes, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(g_PreviewBuffer, 0x55, sizeof g_PreviewBuffer);
        std::vector<uint8_t> picture(c.size);
        for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(i % 251);
        SnapshotStream body = Body(c.version, picture);
        // The packed data begins at byte 12, so damage from byte 20 on leaves the version and both
        // sizes intact.
        if (c.damageAt)
            for (size_t i = c.damageAt; i < body.bytes().size(); i += 3) body.bytes()[i] = 0xFF;
        EXPECT_TRUE(Load(body));
        // The whole preview must be black: neither the 0x55 fill nor a partly unpacked picture may
        // remain.
        EXPECT_EQ(Preview(), std::vector<uint16_t>(kPreviewWidth * kPreviewHeight, 0));
    }
}

TEST_F(ShotChunk, ARawSizeThatLiesDoesNotWritePastThePicture) {
    std::vector<uint8_t> picture(kPreviewBytes, 7);
    SnapshotStream body = Body(2, picture);
    // The sizes tried are the largest possible, twice the right one and one far too small. Each
    // replaces the unpacked size, stored low byte first in bytes 4 to 7, while the packed data
    // stays valid.
    for (const uint32_t lie : {0xFFFFFFFFu, kPreviewBytes * 2, 100u}) {
        body.bytes()[4] = uint8_t(lie), body.bytes()[5] = uint8_t(lie >> 8);
        body.bytes()[6] = uint8_t(lie >> 16), body.bytes()[7] = uint8_t(lie >> 24);
        // The same stream serves all three rounds, so it must be rewound after the previous load.
        body.seek(0);
        EXPECT_TRUE(Load(body)) << lie;
        EXPECT_EQ(g_PreviewBuffer[0], 0);
    }
}

TEST_F(ShotChunk, ALaterVersionIsRefusedWithTheReasonAndLeavesThePreview) {
    SnapshotStream body = Body(3, std::vector<uint8_t>(kPreviewBytes, 3));
    EXPECT_FALSE(LoadShotChunk(body));
    EXPECT_NE(body.problem().find("of version 3, newer than"), std::string::npos) << body.problem();
    // Two bytes of the 0x55 fill make 0x5555: the refusal comes before the preview is touched.
    EXPECT_EQ(g_PreviewBuffer[0], 0x5555);
}

// A cut body fails the chunk, naming the field it ends in.
TEST_F(ShotChunk, ABodyCutShortFailsTheChunkSayingWhere) {
    SnapshotStream whole = Body(2, std::vector<uint8_t>(kPreviewBytes, 3));
    // What remains after the version (4 bytes) and the two sizes (8 bytes) is the packed data.
    const size_t packed = whole.bytes().size() - 12;
    // Each cut ends in another field: keeping 7 bytes leaves the version whole and 3 of the 8 size
    // bytes.
    const struct {
        size_t keep;
        std::string problem;
    } cases[] = {
        {2, "A part ends in its version word (2 of its 4 bytes)."},
        {7, "A part ends in its preview's sizes (3 of its 8 bytes)."},
        {whole.bytes().size() - 1, "A part ends in its packed preview (" + std::to_string(packed - 1) + " of its " +
                                       std::to_string(packed) + " bytes)."},
    };
    for (const auto& c : cases) {
        SnapshotStream cut(std::vector<uint8_t>(whole.bytes().begin(), whole.bytes().begin() + long(c.keep)));
        EXPECT_FALSE(LoadShotChunk(cut)) << c.keep;
        EXPECT_EQ(cut.problem(), c.problem) << c.keep;
    }
}

}  // namespace
