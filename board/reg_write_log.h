// The three register-write logs (video, YM2149, DMA sound): the chips append each register write
// at its frame position, the frame end replays them into the frame's picture and sound.
#pragma once

#include <cstdint>

struct RegWriteRecord {
    uint32_t delta;  // cycles since the previous record of the log
    uint32_t code;
    uint32_t value;
};

struct RegWriteLog {
    RegWriteRecord* next;  // the record to fill next
    uint32_t lastCycle;
};

constexpr int32_t kVideoLogRecords = 80128;
constexpr int32_t kYmLogRecords = 20032;
constexpr int32_t kDmaSoundLogRecords = 20032;
constexpr uint32_t kVideoLogEnd = 0x7FFFFFFF;
constexpr uint32_t kYmLogEnd = 0x7FFFFF;
constexpr uint32_t kDmaSoundLogEnd = 0x7FFFFFFF;

// One record more than the appends may fill: the end marker always has room.
extern RegWriteRecord g_VideoLogBuffer[kVideoLogRecords + 1];
extern RegWriteRecord g_YmLogBuffer[kYmLogRecords + 1];
extern RegWriteRecord g_DmaSoundLogBuffer[kDmaSoundLogRecords + 1];
extern RegWriteLog g_VideoLog;
extern RegWriteLog g_YmLog;
extern RegWriteLog g_DmaSoundLog;

// What a log's consumer does when an append finds the log full, so that no write is dropped:
// it takes what it can of the log at once (replayed up to now, or its oldest records applied
// early), and RegWriteLogKeepFrom moves the rest to the buffer's start. Set by the consumer
// (the shifter, the YM2149, the DMA sound) when its library is linked; none set, a full log
// drops.
using RegWriteLogFull = void (*)(int32_t now);
extern RegWriteLogFull g_VideoLogFull;
extern RegWriteLogFull g_YmLogFull;
extern RegWriteLogFull g_DmaSoundLogFull;

// Append {cycles since the log's last record (never negative), code, value} at frame position
// now. A full log first calls its consumer; one that stays full drops the record and returns
// false. The DMA-sound append also writes the end marker into the record after the one it added.
bool VideoLogAppend(int32_t now, uint32_t code, uint32_t value);
bool YmLogAppend(int32_t now, uint32_t reg, uint32_t value);
bool DmaSoundLogAppend(int32_t now, uint32_t offset, uint32_t value);
// A screen write into the video log: one at the position of the previous record (or before it)
// comes 4 cycles after it.
bool ScreenWriteLogAppend(int32_t now, uint32_t code, uint32_t address);

// Restarts a log at the beginning of its buffer.
void RegWriteLogRestart(RegWriteLog& log, RegWriteRecord* buffer);
// Moves the records from `keep` to the write position to the buffer's start, the first of them
// then `firstDelta` cycles after what the consumer has taken (held below the marker). The
// write position's cycle stays.
void RegWriteLogKeepFrom(RegWriteLog& log, RegWriteRecord* buffer, const RegWriteRecord* keep, uint64_t firstDelta,
                         uint32_t marker);
