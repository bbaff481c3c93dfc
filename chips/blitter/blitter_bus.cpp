// Where a blit's accesses outside RAM lead: the TOS window, and the I/O page through the
// machine's link.
#include <cstring>

#include "board/st_memory.h"
#include "chips/blitter/blitter.h"
#include "chips/blitter/blitter_interface.h"

namespace {

uint16_t NoIoRead(uint32_t, int32_t) { return 0xFFFF; }
void NoIoWrite(uint32_t, uint16_t, int32_t) {}

BlitterMachineLink g_BlitterLink = {NoIoRead, NoIoWrite};

}  // namespace

void BlitterConnect(const BlitterMachineLink& link) { g_BlitterLink = link; }

// The I/O page comes first: a TOS window at $FC0000 reaches past $FF8000.
uint16_t BlitReadOutsideRam(uint32_t address, int32_t at) {
    if (BlitInIoPage(address)) return g_BlitterLink.ioReadWord(address, at);
    uint16_t w = 0xFFFF;
    if (address - g_RomBase < kStRomBytes) std::memcpy(&w, g_StRomHost + (address - g_RomBase), 2);
    return w;
}

void BlitWriteOutsideRam(uint32_t address, uint16_t w, int32_t at) {
    if (BlitInIoPage(address)) g_BlitterLink.ioWriteWord(address, w, at);
}
