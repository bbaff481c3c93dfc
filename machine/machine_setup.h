// The machine's part of start-up, shared by the program and the native tools: the memory block,
// the maps, the CPU's dispatch table and the RAM size, then the first cold reset.
#pragma once

#include <cstdint>

// False when the memory block cannot be allocated.
bool CreateMachine(int32_t ramSizeCode);

// The register-write logs restart at the frame's video base, the DMA sound is reset and the
// machine is reset cold.
void PowerOnMachine();
