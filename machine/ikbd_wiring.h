// The keyboard processor and its ACIAs wired into the machine (ikbd_wiring.cpp).
#pragma once

#include <cstdint>

#include "cpu/cpu.h"

// The I/O page's forms of the ACIA handlers.
uint32_t AciaPageRead(uint32_t address, const MemRegion* region, int32_t cycle);
void AciaPageWrite(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
// Start-up: connects the keyboard processor to the machine and the host input, then creates it.
bool KeyboardInit();
