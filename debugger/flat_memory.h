// A flat 68000 memory behind CpuPeekMemoryWord, for the disasm tool and the disassembler's tests:
// one block of bytes at a base address, every other address reading as unmapped ($FFFF).
#pragma once

#include <cstdint>
#include <vector>

// Replaces the block. Only the low 24 bits of addresses are looked at, as by the CPU.
void FlatMemoryMap(std::uint32_t base, std::vector<std::uint8_t> bytes);
