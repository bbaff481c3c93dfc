// The machine's part of start-up, shared by the program and the native tools: the memory block,
// the maps, the CPU's dispatch table and the RAM size, then the first cold reset.
#pragma once

#include <cstdint>

// False when the memory block cannot be allocated.
bool CreateMachine(int32_t ramSizeCode);

// Power-on, once the memory, the drive and the keyboard exist: the scheduler's first frame, an
// empty video log and a cold reset (start-up; the machine tests before each test).
void PowerOnMachine();
