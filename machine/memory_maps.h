// The ST's six memory maps as the CPU sees them, and the bounds that move: the RAM size, the
// TOS window and the 64 KB logged-write window that follows the screen.
#pragma once

#include <cstdint>

#include "board/st_memory.h"
#include "cpu/cpu.h"

extern FetchRegion g_FetchMap[4];
extern MemRegion g_ReadByteMap[6];
extern MemRegion g_SuperReadWordMap[6];
extern MemRegion g_UserReadWordMap[7];
extern MemRegion g_WriteByteMap[5];
extern MemRegion g_WriteWordMap[5];

extern const uint32_t g_RamSizeTable[3];  // by size code 0-2 (RamBytesOfCode)

// Builds the maps over g_StMemory and installs them in g_Cpu (supervisor and user sets, the
// reset-instruction callback, elapsed cycles 0).
void BuildMemoryMaps();

// First entry of a data map whose host base is hostBase; null when none.
MemRegion* FindMapEntry(MemRegion* map, const uint8_t* hostBase);

// The RAM in bytes that size code 0-3 gives (3 runs as 2 MB).
uint32_t RamBytesOfCode(int32_t code);
// RAM size code 0-3: g_RamBytes (StRamSetSize: all ones above it), the RAM bound of the fetch, read
// and write maps; a write above it, up to 4 MB, is taken and kept nowhere.
void ApplyRamSize(int32_t code);

// Moves the ROM entries to [base, base + bytes - 1].
void MoveRomWindow(uint32_t base, uint32_t bytes);

// Moves the logged-write window of both write maps to the 64 KB at base (even, 22 bits).
void MoveLoggedWriteWindow(uint32_t base);

uint32_t UserLowMemoryBusError(uint32_t address, const MemRegion* region, int32_t cycle);
