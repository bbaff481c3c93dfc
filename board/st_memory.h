// g_StMemory: the ST's RAM, TOS ROM and cartridge in one host block, 68000 words in host byte
// order (the ST byte at offset a is the host byte at a ^ 1).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kStRamBytes = 0x400000;
constexpr uint32_t kStRomBytes = 0x40000;
constexpr uint32_t kStCartBytes = 0x20000;
constexpr uint32_t kStMemoryBytes = kStRamBytes + kStRomBytes + kStCartBytes;  // $460000
// Past the cartridge area: all ones, so an access that runs a few bytes past an area
// stays inside the block.
constexpr uint32_t kStMemoryGuardBytes = 0x1000;

constexpr uint32_t kCartBase = 0xFA0000;
constexpr uint32_t kIoBase = 0xFF8000;

extern uint8_t* g_StMemory;
extern uint8_t* g_StRamHost;
extern uint8_t* g_StRomHost;
extern uint8_t* g_StCartHost;
// The address the ROM area is seen at: the base the loaded TOS is built for (machine/rom_list.h).
extern uint32_t g_RomBase;

// The RAM the machine has: g_RamBytes bytes from address 0 (the machine sets the size with its
// maps, machine/memory_maps.h). From there up to 4 MB there is no memory: every bus master reads all
// ones and writes nothing, as the CPU does, and the host block holds all ones there, so that what
// reads it straight (the shifter, DMA sound, the floppy DMA) sees the same and nothing a program
// could read back is kept outside the RAM a snapshot holds.
extern uint32_t g_RamBytes;
inline bool StRamHas(uint32_t address) { return address < g_RamBytes; }
// The RAM's new size (at most 4 MB): the host block above it is filled with all ones again.
void StRamSetSize(uint32_t bytes);

// Allocates the block (RAM zeroed, ROM and cartridge all $FF); false when it cannot.
bool StMemoryAllocate();
void StMemoryFree();

// ST-order access to RAM, the address taken modulo 4 MB.
// The byte helpers are a seam for the tests only, which set up and check RAM through them: the
// machine reaches RAM through the CPU's maps and g_StRamHost.
uint8_t StRamReadByte(uint32_t address);
void StRamWriteByte(uint32_t address, uint8_t value);
uint16_t StRamReadWord(uint32_t address);
uint32_t StRamReadLong(uint32_t address);
