/*
 * Serves one block of bytes as big-endian 68000 memory with 24-bit addresses. Mapping replaces
 * base and bytes together, then makes the peek function the disassembler's source of words.
 */
#include "debugger/flat_memory.h"

#include <utility>

#include "debugger/disasm.h"

namespace {

std::uint32_t g_FlatBase;
std::vector<std::uint8_t> g_FlatBytes;

bool Mapped(std::uint32_t address) { return address >= g_FlatBase && address - g_FlatBase < g_FlatBytes.size(); }

std::uint32_t PeekByte(std::uint32_t address) { return Mapped(address) ? g_FlatBytes[address - g_FlatBase] : 0xFFu; }

}  // namespace

void FlatMemoryMap(std::uint32_t base, std::vector<std::uint8_t> bytes) {
    g_FlatBase = base & 0xFFFFFF;
    g_FlatBytes = std::move(bytes);
    DisasmReadThrough(FlatMemoryPeekWord);
}

std::uint32_t FlatMemoryPeekWord(std::uint32_t address) {
    address &= 0xFFFFFF;
    // A word with one byte in the block is still served, the other byte reading as $FF.
    if (!Mapped(address) && !Mapped(address + 1)) return 0xFFFFFFFF;
    return (PeekByte(address) << 8) | PeekByte(address + 1);
}
