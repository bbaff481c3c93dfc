// The register-write logs: deltas, screen writes, and more writes than a frame can make.
#include "chips/shifter/tests/shifter_fixture.h"

namespace shiftertest {
namespace {

using LogsTest = ShifterTest;

TEST_F(LogsTest, ScreenWritesAtOnePositionAreSpreadBy4) {
    LoggedRamWriteByte(0x400123, 0xAB, nullptr, 1000);
    LoggedRamWriteWord(0x000200, 0x1234, nullptr, 1000);
    EXPECT_EQ(StRamReadByte(0x123), 0xAB) << "modulo 4 MB";
    EXPECT_EQ(StRamReadWord(0x200), 0x1234);
    ASSERT_EQ(g_VideoLog.next - g_VideoLogBuffer, 2);
    EXPECT_EQ(g_VideoLogBuffer[0].delta, 1000u);
    EXPECT_EQ(g_VideoLogBuffer[0].code, 0xABu << 16 | kEventRamByte);
    EXPECT_EQ(g_VideoLogBuffer[0].value, 0x123u);
    EXPECT_EQ(g_VideoLogBuffer[1].delta, 4u);
    EXPECT_EQ(g_VideoLogBuffer[1].code, 0x1234u << 16 | kEventRamWord);
    EXPECT_EQ(g_VideoLog.lastCycle, 1004u);
}

TEST_F(LogsTest, DeltasAreNeverNegative) {
    LoggedRamWriteWord(0, 1, nullptr, 2000);
    LoggedRamWriteWord(0, 2, nullptr, 2000);  // one record ahead of the position
    SetColour(0, 0x777, 2000);
    EXPECT_EQ(g_VideoLogBuffer[2].delta, 0u);
    // a reset in mid-frame restarts the cycle count
    SetColour(1, 0x777, 16);
    YmLogAppend(90000, 8, 15);
    YmLogAppend(24, 8, 0);
    DmaSoundLogAppend(90000, 0x01, 1);
    DmaSoundLogAppend(24, 0x01, 0);
    for (const RegWriteRecord* r : {&g_VideoLogBuffer[3], &g_YmLogBuffer[1], &g_DmaSoundLogBuffer[1]})
        EXPECT_EQ(r->delta, 0u);
    EXPECT_EQ(g_VideoLog.lastCycle, 2004u);
    EXPECT_EQ(g_YmLog.lastCycle, 90000u);
}

TEST_F(LogsTest, NoDeltaLooksLikeTheEndMarker) {
    YmLogAppend(0x7FFFFFFF, 0, 1);
    VideoLogAppend(0x7FFFFFFF, kEventResolution, 0);
    EXPECT_EQ(g_YmLogBuffer[0].delta, kYmLogEnd - 1);
    EXPECT_EQ(g_VideoLogBuffer[0].delta, kVideoLogEnd - 1);
}

// More writes than the video log holds in a frame (as after resets in mid-frame): none is lost.
// 90,000 palette and screen writes before the first visible line fill the log (its older half
// then takes effect at once, as it would anyway), and a palette write in line 100 keeps its cycle;
// with a video-counter write among the first ones, the display is fetched from there.
TEST_F(LogsTest, AFrameOfWritesBeyondTheLogLosesNone) {
    constexpr uint32_t kCounterAt = 0x20000;
    for (bool counter : {false, true}) {
        SetUp();
        g_Machine = counter ? 1 : 0;
        for (uint32_t a = 0; a < 32000; ++a) StRamWriteByte(kCounterAt + a, static_cast<uint8_t>(a * 13 + 5));
        if (counter) WriteByte(kPage + 0x05, kCounterAt >> 16, 100);
        FrameModel model;
        uint32_t screenWrites = 0;
        for (int32_t i = 0; i < 90000; ++i) {
            const uint16_t value = static_cast<uint16_t>(i * 0x0123);
            // A screen write every 30 cycles (screen writes at one position are spread by 4), and
            // the one that finds the log full.
            if (i % 180 == 0 || g_VideoLog.next == g_VideoLogBuffer + kVideoLogRecords) {
                LoggedRamWriteWord(2 * (screenWrites++ % 16000), value, nullptr, i / 6);
            } else {
                const int32_t entry = i % 16;
                SetColour(entry, value & 0x777, i / 6);
                model.palette[static_cast<size_t>(entry)] = value & 0x777;
            }
        }
        // Colour 0 as the frame before left it: the frame's very first cell still shows that.
        SetColour(0, 0, 15000);
        model.palette[0] = 0;
        ASSERT_LT(g_VideoLog.next - g_VideoLogBuffer, 90000) << "the log has made room";
        SetColour(0, 0x700, At(100, 200));
        model.writes = {{At(100, 200), 0, 0x700}};
        const uint32_t data = counter ? kCounterAt : 0;
        model.screenByte = [data](uint32_t o) { return StRamReadByte(data + o); };
        Render();
        EXPECT_TRUE(FrameMatches(model.Build())) << (counter ? "with" : "without") << " a counter write";
    }
}

TEST_F(LogsTest, DmaSoundAppendKeepsTheMarkerAfterItsRecord) {
    DmaSoundLogAppend(40, 0x03, 0x12);
    DmaSoundLogAppend(60, 0x05, 0x34);
    EXPECT_EQ(g_DmaSoundLogBuffer[1].delta, 20u);
    EXPECT_EQ(g_DmaSoundLogBuffer[1].code, 0x05u);
    EXPECT_EQ(g_DmaSoundLogBuffer[2].delta, kDmaSoundLogEnd);
}

}  // namespace
}  // namespace shiftertest
