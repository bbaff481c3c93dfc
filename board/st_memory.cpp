/*
 * Allocates one host block for RAM, ROM and cartridge and points into it for each area.
 * StMemoryAllocate sets the pointers before it calls StRamSetSize, which can fill the block above
 * the RAM only once g_StRamHost is set. The accessors need the block to be allocated.
 */
#include "board/st_memory.h"

#include <cstdlib>
#include <cstring>

uint8_t* g_StMemory;
uint8_t* g_StRamHost;
uint8_t* g_StRomHost;
uint8_t* g_StCartHost;
uint32_t g_RomBase;
uint32_t g_RamBytes = 0x100000;

bool StMemoryAllocate() {
    if (g_StMemory) return true;
    auto* block = static_cast<uint8_t*>(std::malloc(kStMemoryBytes + kStMemoryGuardBytes));
    if (!block) return false;
    std::memset(block, 0, kStRamBytes);
    std::memset(block + kStRamBytes, 0xFF, kStRomBytes + kStCartBytes + kStMemoryGuardBytes);
    g_StMemory = block;
    g_StRamHost = block;
    g_StRomHost = block + kStRamBytes;
    g_StCartHost = block + kStRamBytes + kStRomBytes;
    StRamSetSize(g_RamBytes);
    return true;
}

void StRamSetSize(uint32_t bytes) {
    g_RamBytes = bytes < kStRamBytes ? bytes : kStRamBytes;
    if (g_StRamHost) std::memset(g_StRamHost + g_RamBytes, 0xFF, kStRamBytes - g_RamBytes);
}

void StMemoryFree() {
    std::free(g_StMemory);
    g_StMemory = g_StRamHost = g_StRomHost = g_StCartHost = nullptr;
}

// Offset 0 is host byte 1 and offset 1 is host byte 0; address $400002 folds to 2.
uint8_t StRamReadByte(uint32_t address) { return g_StRamHost[(address & (kStRamBytes - 1)) ^ 1]; }

void StRamWriteByte(uint32_t address, uint8_t value) { g_StRamHost[(address & (kStRamBytes - 1)) ^ 1] = value; }

uint16_t StRamReadWord(uint32_t address) {
    uint16_t w;
    std::memcpy(&w, g_StRamHost + (address & (kStRamBytes - 2)), 2);
    return w;
}

uint32_t StRamReadLong(uint32_t address) {
    // Each half is masked on its own, so a long at $3FFFFE takes its low word from address 0.
    return (static_cast<uint32_t>(StRamReadWord(address)) << 16) | StRamReadWord(address + 2);
}
