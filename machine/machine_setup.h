// The machine's part of start-up, shared by the program, the native tools and the tests: the
// memory block, the maps, the CPU's dispatch table, the RAM size and the keyboard processor; and
// the power-on.
#pragma once

#include <cstdint>

// What the user is told when a step of CreateMachine fails.
struct MachineCreateFault {
    const char* text;
    const char* caption;
};

// False when the memory block cannot be allocated or the keyboard processor cannot start; then
// *fault, when given, says which.
bool CreateMachine(int32_t ramSizeCode, MachineCreateFault* fault = nullptr);

// Power-on, once the memory, the drive and the keyboard exist: the scheduler's first frame, an
// empty video log and a cold reset (start-up; the machine tests before each test).
void PowerOnMachine();
