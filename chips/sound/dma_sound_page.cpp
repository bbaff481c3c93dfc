// The DMA sound's $FF89 register page: writes are stored and logged, and take effect when the
// sound's replay reaches their cycle; reads that depend on the sound first run it up to the
// access. A Microwire data write starts a transfer to the LMC1992.
#include <algorithm>

#include "chips/sound/dma_sound.h"
#include "chips/sound/microwire.h"
#include "chips/sound/sound_link.h"
#include "cpu/cpu.h"

namespace {

constexpr uint32_t kByteWrites[] = {0x01, 0x03, 0x05, 0x07, 0x0F, 0x11, 0x13, 0x21, 0x23, 0x25};
constexpr uint32_t kByteReads[] = {0x01, 0x03, 0x05, 0x07, 0x0F, 0x11, 0x13, 0x26};
constexpr uint32_t kWordReads[] = {0x00, 0x02, 0x04, 0x06, 0x0E, 0x10, 0x12, 0x20};

template <size_t N>
bool In(const uint32_t (&list)[N], uint32_t offset) {
    return std::find(std::begin(list), std::end(list), offset) != std::end(list);
}

// The STE answers in the page's first 64 bytes only; past them (where a later machine has its
// sound codec) the bus times out. (TOS takes a register it can read for that codec.)
constexpr uint32_t kAnsweredBytes = 0x40;
bool Unanswered(uint32_t offset) {
    if (offset < kAnsweredBytes) return false;
    CpuSignalBusError();
    return true;
}

bool IsCounter(uint32_t offset) { return offset >= 0x08 && offset <= 0x0D; }
bool IsWordWrite(uint32_t offset) { return (offset & 1) == 0 && In(kByteWrites, offset + 1); }
bool IsMicrowire(uint32_t offset) { return offset >= kMicrowireData && offset < kMicrowireMask + 2; }

uint32_t RegWord(uint32_t offset) { return (uint32_t{g_DmaSoundRegs[offset]} << 8) | g_DmaSoundRegs[offset + 1]; }

// One address register byte, kept with its mask as the write takes effect.
void StoreAddressByte(uint32_t offset, uint32_t value) {
    static const uint8_t kMasks[3] = {0x3F, 0xFF, 0xFE};
    const uint32_t first = offset < kDmaFrameEnd ? kDmaFrameStart : kDmaFrameEnd;
    g_DmaSoundRegs[offset] = static_cast<uint8_t>(value & kMasks[(offset - first) / 2]);
}

}  // namespace

void DmaSoundApplyWrite() {
    const RegWriteRecord& r = *g_DmaSoundReplay++;
    g_DmaSoundReplayCycle += r.delta;
    const uint32_t o = r.code & 0xFF, v = r.value, low = v & 0xFF;
    if ((o & 1) == 0) g_DmaSoundRegs[o] = static_cast<uint8_t>(v >> 8);  // a word's even byte
    switch (o & 0xFE) {
        case 0x00:
            if ((g_DmaSoundRegs[kDmaControl] ^ low) & 1) SoundLink().activeLine(low & 1, true);
            g_DmaSoundRegs[kDmaControl] = static_cast<uint8_t>(low & 3);
            if (low & 1) {  // also while playing: the frame restarts
                DmaSoundRestartFrame();
                DmaSoundStoreCounter();
            }
            break;
        case 0x02:
        case 0x04:
        case 0x06:
            StoreAddressByte((o & 0xFE) + 1, low);
            g_DmaSoundFrameStart = DmaSoundAddress(kDmaFrameStart);
            if (!(g_DmaSoundRegs[kDmaControl] & 1)) {
                g_DmaSoundAddress = g_DmaSoundFrameStart;
                DmaSoundStoreCounter();
            }
            break;
        case 0x0E:
        case 0x10:
        case 0x12:  // while playing, held for the next frame restart
            StoreAddressByte((o & 0xFE) + 1, low);
            if (!(g_DmaSoundRegs[kDmaControl] & 1)) g_DmaSoundFrameEnd = DmaSoundAddress(kDmaFrameEnd);
            break;
        case 0x20:
            g_DmaSoundRegs[kDmaMode] = static_cast<uint8_t>(low & 0x83);
            g_DmaSoundCyclesPerSample = g_DmaSoundRateCycles[low & 3];
            g_DmaSoundPhase = std::min(g_DmaSoundPhase, g_DmaSoundCyclesPerSample);
            break;
        case 0x22:  // a byte write keeps the other byte
            g_DmaSoundRegs[kMicrowireData + 1] = static_cast<uint8_t>(low);
            MicrowireSend(RegWord(kMicrowireData), RegWord(kMicrowireMask), g_DmaSoundReplayCycle);
            break;
        case 0x24: g_DmaSoundRegs[kMicrowireMask + 1] = static_cast<uint8_t>(low); break;
        default: break;
    }
}

// The page shows a write once it has taken effect: the log holds it until the sound reaches
// its cycle, and every read first runs the sound up to the read's own cycle. A write in the
// frame's overshoot thus takes effect, and shows, in the next frame.
void DmaSoundRegWriteByte(uint32_t o, uint32_t v, int32_t cycle) {
    DmaSoundLogAppend(cycle, o, v & 0xFF);
    DmaSoundWritten();
}
void DmaSoundRegWriteWord(uint32_t o, uint32_t v, int32_t cycle) {
    DmaSoundLogAppend(cycle, o, v & 0xFFFF);
    DmaSoundWritten();
}

uint32_t DmaSoundRegReadByte(uint32_t o, int32_t cycle) {
    DmaSoundCatchUp(cycle);
    return g_DmaSoundRegs[o];
}

uint32_t DmaSoundRegReadWord(uint32_t o, int32_t cycle) {
    DmaSoundCatchUp(cycle);
    return RegWord(o);
}

uint32_t DmaSoundCounterRead(uint32_t o, int32_t cycle, bool word) {
    DmaSoundCatchUp(cycle);
    const uint32_t counter = g_DmaSoundRegs[o | 1];
    return word ? 0xFF00 | counter : counter;
}

uint32_t MicrowireRead(uint32_t o, int32_t cycle, bool word) {
    DmaSoundCatchUp(cycle);
    const uint32_t value = MicrowireReadBack(o & 0xFE, RegWord(o & 0xFE), cycle);
    return word ? value : (o & 1 ? value & 0xFF : value >> 8);
}

uint32_t DmaSoundReadByte(uint32_t address, const MemRegion*, int32_t cycle) {
    const uint32_t o = address & 0xFF;
    if (Unanswered(o)) return 0xFF;
    if (IsCounter(o) && (o & 1)) return DmaSoundCounterRead(o, cycle, false);
    if (IsMicrowire(o)) return MicrowireRead(o, cycle, false);
    if (In(kByteReads, o)) return DmaSoundRegReadByte(o, cycle);
    return 0xFF;
}

uint32_t DmaSoundReadWord(uint32_t address, const MemRegion*, int32_t cycle) {
    const uint32_t o = address & 0xFE;
    if (Unanswered(o)) return 0xFFFF;
    if (IsCounter(o)) return DmaSoundCounterRead(o, cycle, true);
    if (IsMicrowire(o)) return MicrowireRead(o, cycle, true);
    if (In(kWordReads, o)) return DmaSoundRegReadWord(o, cycle);
    return 0xFFFF;
}

void DmaSoundWriteByte(uint32_t address, uint32_t value, const MemRegion*, int32_t cycle) {
    const uint32_t o = address & 0xFF;
    if (Unanswered(o)) return;
    if (In(kByteWrites, o)) DmaSoundRegWriteByte(o, value & 0xFF, cycle);
}

void DmaSoundWriteWord(uint32_t address, uint32_t value, const MemRegion*, int32_t cycle) {
    const uint32_t o = address & 0xFE;
    if (Unanswered(o)) return;
    if (IsWordWrite(o)) DmaSoundRegWriteWord(o, value & 0xFFFF, cycle);
}
