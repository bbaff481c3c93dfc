// The three register-write logs (video, YM2149, DMA sound) and their one append rule. Emulated
// programs choose how many writes a frame gets (a reset in mid-frame makes a frame longer, an
// unrolled loop can write a register every few cycles), so every append checks its room: a
// full log has its consumer take records out of it first.
#include "board/reg_write_log.h"

#include <algorithm>
#include <cstring>

namespace {

// The first record of the video log is an end marker, so a render before any frame end draws
// from the screen copy alone.
struct VideoLogStart {
    VideoLogStart() { g_VideoLogBuffer[0].delta = kVideoLogEnd; }
} g_videoLogStart;

bool HasRoom(const RegWriteLog& log, const RegWriteRecord* buffer, int32_t records) {
    return log.next >= buffer && log.next < buffer + records;
}

// Stores {delta, code, value} at the log's write position. A delta that is not positive
// becomes notPositiveDelta; none reaches the log's end marker.
inline void Store(RegWriteLog& log, int64_t now, int64_t notPositiveDelta, uint32_t marker, uint32_t code,
                  uint32_t value) {
    int64_t delta = now - static_cast<int64_t>(log.lastCycle);
    if (delta <= 0) delta = notPositiveDelta;
    if (delta >= marker) delta = marker - 1;
    log.lastCycle += static_cast<uint32_t>(delta);
    *log.next++ = {static_cast<uint32_t>(delta), code, value};
}

// A full log: its consumer makes room first. Out of line, so that the appends of a frame that
// fills no log pay nothing for it.
__attribute__((noinline)) bool AppendToFull(RegWriteLog& log, RegWriteRecord* buffer, int32_t records,
                                            RegWriteLogFull full, int64_t now, int64_t notPositiveDelta,
                                            uint32_t marker, uint32_t code, uint32_t value) {
    if (full) full(static_cast<int32_t>(now));
    if (!HasRoom(log, buffer, records)) return false;
    Store(log, now, notPositiveDelta, marker, code, value);
    return true;
}

// Appends at position now.
inline bool Append(RegWriteLog& log, RegWriteRecord* buffer, int32_t records, const RegWriteLogFull& full, int64_t now,
                   int64_t notPositiveDelta, uint32_t marker, uint32_t code, uint32_t value) {
    if (!HasRoom(log, buffer, records))
        return AppendToFull(log, buffer, records, full, now, notPositiveDelta, marker, code, value);
    Store(log, now, notPositiveDelta, marker, code, value);
    return true;
}

}  // namespace

RegWriteRecord g_VideoLogBuffer[kVideoLogRecords + 1];
RegWriteRecord g_YmLogBuffer[kYmLogRecords + 1];
RegWriteRecord g_DmaSoundLogBuffer[kDmaSoundLogRecords + 1];
RegWriteLog g_VideoLog = {g_VideoLogBuffer, 0};
RegWriteLog g_YmLog = {g_YmLogBuffer, 0};
RegWriteLog g_DmaSoundLog = {g_DmaSoundLogBuffer, 0};
RegWriteLogFull g_VideoLogFull;
RegWriteLogFull g_YmLogFull;
RegWriteLogFull g_DmaSoundLogFull;

bool VideoLogAppend(int32_t now, uint32_t code, uint32_t value) {
    return Append(g_VideoLog, g_VideoLogBuffer, kVideoLogRecords, g_VideoLogFull, now, 0, kVideoLogEnd, code, value);
}

bool YmLogAppend(int32_t now, uint32_t reg, uint32_t value) {
    return Append(g_YmLog, g_YmLogBuffer, kYmLogRecords, g_YmLogFull, now, 0, kYmLogEnd, reg, value);
}

bool DmaSoundLogAppend(int32_t now, uint32_t offset, uint32_t value) {
    const bool stored = Append(g_DmaSoundLog, g_DmaSoundLogBuffer, kDmaSoundLogRecords, g_DmaSoundLogFull, now, 0,
                               kDmaSoundLogEnd, offset, value);
    RegWriteRecord* marker = g_DmaSoundLog.next;
    if (marker >= g_DmaSoundLogBuffer && marker <= g_DmaSoundLogBuffer + kDmaSoundLogRecords)
        marker->delta = kDmaSoundLogEnd;
    return stored;
}

bool ScreenWriteLogAppend(int32_t now, uint32_t code, uint32_t address) {
    return Append(g_VideoLog, g_VideoLogBuffer, kVideoLogRecords, g_VideoLogFull, now, 4, kVideoLogEnd, code, address);
}

void RegWriteLogRestart(RegWriteLog& log, RegWriteRecord* buffer) {
    log.next = buffer;
    log.lastCycle = 0;
}

void RegWriteLogKeepFrom(RegWriteLog& log, RegWriteRecord* buffer, const RegWriteRecord* keep, uint64_t firstDelta,
                         uint32_t marker) {
    const RegWriteRecord* end = log.next;
    if (keep < buffer || keep > end) keep = end;
    const auto kept = static_cast<size_t>(end - keep);
    std::memmove(buffer, keep, kept * sizeof(RegWriteRecord));
    if (kept > 0) buffer[0].delta = static_cast<uint32_t>(std::min<uint64_t>(firstDelta, marker - 1));
    log.next = buffer + kept;
}
