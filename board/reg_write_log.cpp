// The three register-write logs (video, YM2149, DMA sound) and their one append rule. Emulated
// programs choose how many writes a frame gets (a reset in mid-frame makes a frame longer, an
// unrolled loop can write a register every few cycles), so every append checks its room: a
// full log drops the record, the register itself still takes the write.
#include "board/reg_write_log.h"

namespace {

// The first record of the video log is an end marker, so a render before any frame end draws
// from the screen copy alone.
struct VideoLogStart {
    VideoLogStart() { g_VideoLogBuffer[0].delta = kVideoLogEnd; }
} g_videoLogStart;

// Stores {delta, code, value} at the log's write position unless the log is full. A delta that
// is not positive becomes notPositiveDelta; none reaches the log's end marker.
bool Append(RegWriteLog& log, RegWriteRecord* buffer, int32_t records, int64_t now, int64_t notPositiveDelta,
            uint32_t marker, uint32_t code, uint32_t value) {
    if (log.next < buffer || log.next >= buffer + records) return false;
    int64_t delta = now - static_cast<int64_t>(log.lastCycle);
    if (delta <= 0) delta = notPositiveDelta;
    if (delta >= marker) delta = marker - 1;
    log.lastCycle += static_cast<uint32_t>(delta);
    *log.next++ = {static_cast<uint32_t>(delta), code, value};
    return true;
}

}  // namespace

RegWriteRecord g_VideoLogBuffer[kVideoLogRecords + 1];
RegWriteRecord g_YmLogBuffer[kYmLogRecords + 1];
RegWriteRecord g_DmaSoundLogBuffer[kDmaSoundLogRecords + 1];
RegWriteLog g_VideoLog = {g_VideoLogBuffer, 0};
RegWriteLog g_YmLog = {g_YmLogBuffer, 0};
RegWriteLog g_DmaSoundLog = {g_DmaSoundLogBuffer, 0};

bool VideoLogAppend(int32_t now, uint32_t code, uint32_t value) {
    return Append(g_VideoLog, g_VideoLogBuffer, kVideoLogRecords, now, 0, kVideoLogEnd, code, value);
}

bool YmLogAppend(int32_t now, uint32_t reg, uint32_t value) {
    return Append(g_YmLog, g_YmLogBuffer, kYmLogRecords, now, 0, kYmLogEnd, reg, value);
}

bool DmaSoundLogAppend(int32_t now, uint32_t offset, uint32_t value) {
    const bool stored =
        Append(g_DmaSoundLog, g_DmaSoundLogBuffer, kDmaSoundLogRecords, now, 0, kDmaSoundLogEnd, offset, value);
    RegWriteRecord* marker = g_DmaSoundLog.next;
    if (marker >= g_DmaSoundLogBuffer && marker <= g_DmaSoundLogBuffer + kDmaSoundLogRecords)
        marker->delta = kDmaSoundLogEnd;
    return stored;
}

bool ScreenWriteLogAppend(int32_t now, uint32_t code, uint32_t address) {
    return Append(g_VideoLog, g_VideoLogBuffer, kVideoLogRecords, now, 4, kVideoLogEnd, code, address);
}

void RegWriteLogRestart(RegWriteLog& log, RegWriteRecord* buffer) {
    log.next = buffer;
    log.lastCycle = 0;
}
