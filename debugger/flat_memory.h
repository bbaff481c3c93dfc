// A flat 68000 memory for the disassembler, in place of the CPU's maps, for the disasm tool and the
// disassembler's tests: one block of bytes at a base address, every other address reading as
// unmapped ($FFFF).
#pragma once

#include <cstdint>
#include <vector>

// Replaces the block and makes it the memory the disassembler reads (DisasmReadThrough). Only the
// low 24 bits of addresses are looked at, as by the CPU.
void FlatMemoryMap(std::uint32_t base, std::vector<std::uint8_t> bytes);
// The word at the address, as DisasmPeek: all ones when neither of its bytes is in the block.
std::uint32_t FlatMemoryPeekWord(std::uint32_t address);
