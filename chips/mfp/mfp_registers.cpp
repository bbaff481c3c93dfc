// The MFP's register page $FFFA00-$FFFAFF: the odd offsets $01-$2F are registers, the USART
// ones plain storage. A write or a read of a data register first brings all four timers up to
// the access's time, a read of a pending register those whose expiry has come.
#include "chips/mfp/mfp.h"

namespace {

// GPIP 7's level, kept apart from the image's GPIP byte, which holds what a program wrote.
uint8_t g_gpip7 = kGpipMonochrome;

}  // namespace

void MfpPowerOn() {
    for (int i = 0; i < 256; ++i) g_MfpRegs[i] = (i & 1) ? 0 : 0xFF;
    g_gpip7 = kGpipMonochrome;
}

void MfpSetGpip7(bool high, bool request) {
    const uint8_t level = high ? kGpipMonochrome : 0;
    if (level == g_gpip7) return;
    g_gpip7 = level;
    if (request) MfpInputEdge(g_MfpRegs, kMfpLineGpip7, high);
}

namespace {

// The program starts with the power-on image.
struct PowerOnImage {
    PowerOnImage() { MfpPowerOn(); }
} g_powerOnImage;

constexpr uint32_t kLastRegister = 0x2F;
constexpr uint32_t kUnansweredFrom = 0x40;  // the MFP answers the page's first 64 bytes only

MfpTimer& TimerOfDataRegister(uint32_t offset) { return g_MfpTimers[(offset - kMfpTadr) / 2]; }

void WriteRegister(uint32_t o, uint8_t v, int64_t t) {
    uint8_t& reg = g_MfpRegs[o];
    switch (o) {
        case kMfpGpip:
        case kMfpAer:
        case kMfpDdr:
        case kMfpImra:
        case kMfpImrb:
        case kMfpScr:
        case kMfpUcr:
        case kMfpRsr:
        case kMfpTsr:
        case kMfpUdr: reg = v; break;
        case kMfpIera:
            MfpTimerEnableWrite(g_MfpTimers[kTimerA], t, v);
            MfpTimerEnableWrite(g_MfpTimers[kTimerB], t, v);
            reg = v;
            break;
        case kMfpIerb:
            MfpTimerEnableWrite(g_MfpTimers[kTimerC], t, v);
            MfpTimerEnableWrite(g_MfpTimers[kTimerD], t, v);
            // The floppy controller's channel loses its pending bit too; the ACIA's does not.
            if ((reg ^ v) & kChannelFdc & ~v) MfpClearPending(g_MfpRegs, kMfpLineFdc.channel);
            reg = v;
            break;
        case kMfpIpra:
        case kMfpIprb:
        case kMfpIsra:
        case kMfpIsrb:
            reg &= v;  // bits written as 0 are cleared
            break;
        case kMfpVr:
            reg = v;
            if (!(v & kMfpVrSoftwareEoi)) g_MfpRegs[kMfpIsra] = g_MfpRegs[kMfpIsrb] = 0;
            break;
        case kMfpTacr:
            reg = v;
            MfpTimerSetControl(g_MfpTimers[kTimerA], v, t);
            break;
        case kMfpTbcr:
            reg = v;
            MfpTimerSetControl(g_MfpTimers[kTimerB], v, t);
            break;
        case kMfpTcdcr:  // three mode bits each: C and D never count events
            reg = v;
            MfpTimerSetControl(g_MfpTimers[kTimerC], (v >> 4) & 7, t);
            MfpTimerSetControl(g_MfpTimers[kTimerD], v & 7, t);
            break;
        case kMfpTadr:
        case kMfpTbdr:
        case kMfpTcdr:
        case kMfpTddr:
            reg = v;
            MfpTimerSetData(TimerOfDataRegister(o), v);
            break;
        default: break;  // even offsets, $00 and above $2F store nothing
    }
}

uint32_t ReadRegister(uint32_t o) {
    switch (o) {
        case kMfpGpip: return (g_MfpRegs[o] & ~kGpipMonochrome) | g_gpip7;
        case kMfpTadr:
        case kMfpTbdr:
        case kMfpTcdr:
        case kMfpTddr: return static_cast<uint32_t>(TimerOfDataRegister(o).counter) & 0xFF;  // 256 reads 0
        default: return ((o & 1) && o <= kLastRegister) ? g_MfpRegs[o] : 0xFF;
    }
}

}  // namespace

uint8_t g_MfpRegs[256];

uint32_t MfpReadByte(uint32_t address, const MemRegion*, int32_t cycle) {
    const uint32_t offset = address & 0xFF;
    // TOS takes a register it can read at $FFFA40 for a memory-mapped FPU.
    if (offset >= kUnansweredFrom) {
        CpuSignalBusError();
        return 0xFF;
    }
    // Only the data registers show a counter and only the pending registers what the timers
    // set; no other register depends on them.
    if (offset >= kMfpTadr && offset <= kMfpTddr) MfpCatchUp(cycle);
    else if (offset == kMfpIpra || offset == kMfpIprb) MfpSliceEnd(cycle);
    return ReadRegister(offset);
}

uint32_t MfpReadWord(uint32_t address, const MemRegion* region, int32_t cycle) {
    return 0xFF00 | MfpReadByte(address + 1, region, cycle);
}

void MfpWriteByte(uint32_t address, uint32_t value, const MemRegion*, int32_t cycle) {
    MfpCatchUp(cycle);
    WriteRegister(address & 0xFF, static_cast<uint8_t>(value), MfpTime(cycle));
    // The scheduler must look again at the interrupts and the timers' expiry times.
    CpuEndRun();
}

void MfpWriteWord(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle) {
    if ((address & 0xFF) >= kUnansweredFrom) {
        CpuSignalBusError();
        return;
    }
    MfpWriteByte(address + 1, value & 0xFF, region, cycle);
}
