// The register page $FF8A00-$FF8AFF: all 256 bytes are storage; every store runs the blitter.
#include "chips/blitter/blitter_interface.h"

namespace {
// Serves byte and word accesses from g_BlitterRegs by the address's low byte. Reads have no side
// effect; a store puts its bytes in first, so that BlitterRun sees the new value.
inline uint32_t Offset(uint32_t address) { return address & 0xFF; }
}  // namespace

uint32_t BlitterReadByte(uint32_t a, const MemRegion*, int32_t) { return g_BlitterRegs[Offset(a)]; }
void BlitterWriteByte(uint32_t a, uint32_t v, const MemRegion*, int32_t) {
    g_BlitterRegs[Offset(a)] = static_cast<uint8_t>(v);
    BlitterRun();
}
uint32_t BlitterReadWord(uint32_t a, const MemRegion*, int32_t) {
    // With bit 0 dropped, o + 1 never passes $FF.
    const uint32_t o = Offset(a) & 0xFE;
    return (static_cast<uint32_t>(g_BlitterRegs[o]) << 8) | g_BlitterRegs[o + 1];
}
void BlitterWriteWord(uint32_t a, uint32_t v, const MemRegion*, int32_t) {
    const uint32_t o = Offset(a) & 0xFE;
    g_BlitterRegs[o] = static_cast<uint8_t>(v >> 8);
    g_BlitterRegs[o + 1] = static_cast<uint8_t>(v);
    // One run, once both bytes are in.
    BlitterRun();
}
