// Stand-in for the MFP until it exists: the page reads all ones and ignores writes, the timers
// never run; the image keeps what the I/O reset and the scheduler put there.
#include "machine/absent/absent_page.h"
#include "machine/devices.h"

namespace {
struct InitialImage {
    InitialImage() {
        for (int i = 0; i < 256; i += 2) g_MfpRegs[i] = 0xFF;  // 0 in the odd bytes, $FF in the even
    }
} g_initialImage;
}  // namespace

uint8_t g_MfpRegs[256];

uint32_t MfpReadByte(uint32_t a, const MemRegion* r, int32_t c) { return AbsentReadByte(a, r, c); }
uint32_t MfpReadWord(uint32_t a, const MemRegion* r, int32_t c) { return AbsentReadWord(a, r, c); }
void MfpWriteByte(uint32_t a, uint32_t v, const MemRegion* r, int32_t c) { AbsentWrite(a, v, r, c); }
void MfpWriteWord(uint32_t a, uint32_t v, const MemRegion* r, int32_t c) { AbsentWrite(a, v, r, c); }

void MfpReset() {}
void MfpCatchUp(int32_t) {}
int32_t MfpTimerNextEvent(int32_t, int32_t) { return kMfpNoEvent; }
void MfpTimerCountEvent(int32_t) {}

// Clears the timer's pending bit; sets its in-service bit under software end-of-interrupt.
void MfpAckTimer(int32_t timer) {
    static const struct { int32_t ipr, isr; uint8_t bit; } kTimers[4] = {
        {kMfpIpra, kMfpIsra, 0x20}, {kMfpIpra, kMfpIsra, 0x01}, {kMfpIprb, kMfpIsrb, 0x20}, {kMfpIprb, kMfpIsrb, 0x10}};
    const auto& t = kTimers[timer & 3];
    g_MfpRegs[t.ipr] &= static_cast<uint8_t>(~t.bit);
    if (g_MfpRegs[kMfpVr] & 0x08) g_MfpRegs[t.isr] |= t.bit;
}

bool MfpSaveTimerState(SnapshotStream& f) { return AbsentSaveState(f); }
bool MfpLoadTimerState(SnapshotStream& f) { return AbsentLoadState(f); }
