// The register-write logs' append rule: a full log's consumer makes room and the write is kept;
// without one the log keeps its bounds and drops.
#include "board/reg_write_log.h"

#include <gtest/gtest.h>

namespace {

// The three logs are globals that outlive a test, so both tests empty them first and again at the
// end.
void Restart() {
    RegWriteLogRestart(g_VideoLog, g_VideoLogBuffer);
    RegWriteLogRestart(g_YmLog, g_YmLogBuffer);
    RegWriteLogRestart(g_DmaSoundLog, g_DmaSoundLogBuffer);
}

TEST(RegWriteLog, WithoutAConsumerAFullLogDropsAndKeepsItsBounds) {
    Restart();
    // Presets the slot just past the last record, so that an append writing there shows: its delta
    // would no longer be 1.
    g_VideoLogBuffer[kVideoLogRecords] = {1, 2, 3};
    g_YmLogBuffer[kYmLogRecords] = {1, 2, 3};
    int32_t stored = 0;
    for (int32_t i = 0; i < kVideoLogRecords + 5000; ++i) stored += VideoLogAppend(i, 0x22, 0) ? 1 : 0;
    // These go into the same total, so with the video log already full not one of them may be
    // stored.
    for (int32_t i = 0; i < 100; ++i) stored += ScreenWriteLogAppend(200000 + i, 0x30, 0) ? 1 : 0;
    EXPECT_EQ(stored, kVideoLogRecords);
    EXPECT_EQ(g_VideoLog.next, g_VideoLogBuffer + kVideoLogRecords);
    EXPECT_EQ(g_VideoLogBuffer[kVideoLogRecords].delta, 1u) << "the marker's slot is left alone";

    int32_t ymStored = 0;
    for (int32_t i = 0; i < kYmLogRecords + 100; ++i) ymStored += YmLogAppend(i, 1, 2) ? 1 : 0;
    EXPECT_EQ(ymStored, kYmLogRecords);
    EXPECT_EQ(g_YmLogBuffer[kYmLogRecords].delta, 1u);

    int32_t dmaStored = 0;
    for (int32_t i = 0; i < kDmaSoundLogRecords + 100; ++i) dmaStored += DmaSoundLogAppend(i, 0x21, 1) ? 1 : 0;
    EXPECT_EQ(dmaStored, kDmaSoundLogRecords);
    EXPECT_EQ(g_DmaSoundLog.next, g_DmaSoundLogBuffer + kDmaSoundLogRecords);
    EXPECT_EQ(g_DmaSoundLogBuffer[kDmaSoundLogRecords].delta, kDmaSoundLogEnd) << "the marker after the last record";
    Restart();
}

// A consumer that takes all but the last two records; the first kept one is then 7 cycles on.
int32_t g_fullAt = -1;
void TakeAllButTwo(int32_t now) {
    g_fullAt = now;
    RegWriteLogKeepFrom(g_DmaSoundLog, g_DmaSoundLogBuffer, g_DmaSoundLog.next - 2, 7, kDmaSoundLogEnd);
}

TEST(RegWriteLog, AFullLogsConsumerMakesRoomAndTheWriteIsKept) {
    Restart();
    g_DmaSoundLogFull = TakeAllButTwo;
    // Records lie 3 cycles apart and each value is its index, which tells later which ones were
    // kept.
    for (int32_t i = 0; i < kDmaSoundLogRecords; ++i)
        ASSERT_TRUE(DmaSoundLogAppend(3 * i, 0x01, static_cast<uint32_t>(i)));
    EXPECT_EQ(g_fullAt, -1) << "not called while there is room";
    EXPECT_TRUE(DmaSoundLogAppend(3 * kDmaSoundLogRecords + 5, 0x01, 99999));
    // The hook is a global too, so it is taken off before the ASSERT_EQ below, which leaves the
    // test when it fails.
    g_DmaSoundLogFull = nullptr;

    EXPECT_EQ(g_fullAt, 3 * kDmaSoundLogRecords + 5);
    ASSERT_EQ(g_DmaSoundLog.next, g_DmaSoundLogBuffer + 3);
    EXPECT_EQ(g_DmaSoundLogBuffer[0].delta, 7u);
    EXPECT_EQ(g_DmaSoundLogBuffer[0].value, static_cast<uint32_t>(kDmaSoundLogRecords - 2));
    EXPECT_EQ(g_DmaSoundLogBuffer[1].value, static_cast<uint32_t>(kDmaSoundLogRecords - 1));
    // With N records the last one is at 3 * (N - 1) and the new write at 3 * N + 5, so the delta
    // is 8. Moving the kept records to the front must not change the time the next delta counts
    // from.
    EXPECT_EQ(g_DmaSoundLogBuffer[2].delta, 8u) << "counted from the last record, as before";
    EXPECT_EQ(g_DmaSoundLogBuffer[2].value, 99999u);
    EXPECT_EQ(g_DmaSoundLogBuffer[3].delta, kDmaSoundLogEnd);
    Restart();
}

}  // namespace
