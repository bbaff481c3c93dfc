// The register-write logs: deltas, screen writes, and appends that a frame cannot hold.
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

// A hostile program writes far more than a frame's worth: the logs stop at their capacity, the
// registers still take every write, nothing is written past a buffer.
TEST_F(LogsTest, FullLogsDropRecordsAndKeepTheirBounds) {
    g_VideoLogBuffer[kVideoLogRecords] = {1, 2, 3};
    g_YmLogBuffer[kYmLogRecords] = {1, 2, 3};
    int32_t stored = 0;
    for (int32_t i = 0; i < kVideoLogRecords + 5000; ++i)
        if (VideoLogAppend(i, kEventResolution, 0)) ++stored;
    for (int32_t i = 0; i < 3000; ++i) SetColour(3, static_cast<uint16_t>(i), 200000 + i);
    EXPECT_EQ(stored, kVideoLogRecords);
    EXPECT_EQ(g_VideoLog.next, g_VideoLogBuffer + kVideoLogRecords);
    EXPECT_EQ(g_VideoLogBuffer[kVideoLogRecords].delta, 1u) << "the marker's slot is left alone";
    EXPECT_EQ(ReadWord(kPage + 0x46), 2999u) << "the register took the write";
    int32_t ymStored = 0;
    for (int32_t i = 0; i < kYmLogRecords + 100; ++i) ymStored += YmLogAppend(i, 1, 2) ? 1 : 0;
    EXPECT_EQ(ymStored, kYmLogRecords);
    EXPECT_EQ(g_YmLogBuffer[kYmLogRecords].delta, 1u);

    int32_t dmaStored = 0;
    for (int32_t i = 0; i < kDmaSoundLogRecords + 100; ++i) dmaStored += DmaSoundLogAppend(i, 0x21, 1) ? 1 : 0;
    EXPECT_EQ(dmaStored, kDmaSoundLogRecords);
    EXPECT_EQ(g_DmaSoundLog.next, g_DmaSoundLogBuffer + kDmaSoundLogRecords);
    EXPECT_EQ(g_DmaSoundLogBuffer[kDmaSoundLogRecords].delta, kDmaSoundLogEnd) << "the marker after the last record";

    // the frame end still ends and renders a full log
    Render();
    EXPECT_EQ(g_VideoLogBuffer[kVideoLogRecords].delta, kVideoLogEnd);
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
