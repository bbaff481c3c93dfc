// The YM2149's $FF88 register page (repeating every 4 bytes) and the core's entry points.
// Writes go to g_YmRegs and, except port A, to the YM register-write log; nothing sounds until
// the frame end renders the log.
#include "chips/sound/sound_link.h"
#include "chips/sound/ym2149.h"

uint8_t g_YmRegs[16];
uint32_t g_YmSelect;
const uint8_t g_YmReadMask[16] = {0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0x3F,
                                  0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF};

namespace {

// A log that fills (more writes than the CPU makes in a frame, past the YM's wait states): its
// older half takes effect at once, as at the frame's start; the rest keeps its cycles.
void MakeRoomInLog(int32_t) {
    const RegWriteRecord* half = g_YmLogBuffer + kYmLogRecords / 2;
    uint64_t cycles = 0;
    for (const RegWriteRecord* r = g_YmLogBuffer; r < half; ++r) cycles += r->delta;
    g_Ym.ApplyWritesNow(g_YmLogBuffer, half);
    RegWriteLogKeepFrom(g_YmLog, g_YmLogBuffer, half, cycles + half->delta, kYmLogEnd);
}

const struct ConnectLog {
    ConnectLog() { g_YmLogFull = MakeRoomInLog; }
} g_connectLog;

}  // namespace

void YmSelectWrite(uint32_t value) { g_YmSelect = value & 0xFF; }

void YmDataWrite(uint32_t value, int32_t cycle) {
    if (g_YmSelect > 15) return;
    g_YmRegs[g_YmSelect] = static_cast<uint8_t>(value);
    // Port A selects the floppy drive and side; the drive reads it from g_YmRegs.
    if (g_YmSelect == kYmPortA) SoundLink().portAWrite(static_cast<uint8_t>(value));
    else YmLogAppend(cycle, g_YmSelect, value & 0xFF);
}

uint32_t YmDataReadByte() { return g_YmSelect > 15 ? 0xFF : uint32_t{g_YmRegs[g_YmSelect]} & g_YmReadMask[g_YmSelect]; }
uint32_t YmDataReadWord() { return (YmDataReadByte() << 8) | 0xFF; }
uint32_t YmSelectReadByte() { return g_YmSelect; }
uint32_t YmSelectReadWord() { return (g_YmSelect << 8) | 0xFF; }

uint32_t YmReadByte(uint32_t address, const MemRegion*, int32_t) {
    switch (address & 3) {
        case 0: return YmDataReadByte();
        case 2: return YmSelectReadByte();
        default: return 0xFF;
    }
}

uint32_t YmReadWord(uint32_t address, const MemRegion*, int32_t) {
    return (address & 2) ? YmSelectReadWord() : YmDataReadWord();
}

void YmWriteByte(uint32_t address, uint32_t value, const MemRegion*, int32_t cycle) {
    if (address & 2) YmDataWrite(value & 0xFF, cycle);
    else YmSelectWrite(value & 0xFF);
}

void YmWriteWord(uint32_t address, uint32_t value, const MemRegion*, int32_t cycle) {
    const uint32_t high = (value >> 8) & 0xFF;
    if (address & 2) YmDataWrite(high, cycle);
    else YmSelectWrite(high);
}

// A reset also empties the frame's log: the cycle count restarts at 0 with it, and the silent
// first frame then applies exactly the writes made since the reset.
void YmIoReset() {
    g_YmRegs[7] = 0xFF;
    g_YmRegs[8] = g_YmRegs[9] = g_YmRegs[10] = 0;
}

void YmReset() {
    g_Ym.Reset();
    RegWriteLogRestart(g_YmLog, g_YmLogBuffer);
}

void YmRender(const RegWriteRecord* records, int32_t* out, int32_t count) { g_Ym.Render(records, out, count); }
