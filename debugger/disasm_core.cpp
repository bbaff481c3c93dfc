// Disassembler frame: address keeping, opcode dispatch and the finished line.
#include <cstdarg>
#include <cstdio>

#include "debugger/disasm_internal.h"
#include "cpu/cpu.h"

std::uint32_t g_DisasmAddr;
std::uint16_t g_DisasmOpcode;
char g_DisasmText[80];
char g_DisasmOperand[20];
char g_DisasmLine[80];

namespace {

// Used for every read, and replaceable through DisasmReadThrough.
DisasmPeek g_DisasmPeek = CpuPeekMemoryWord;

// The peek is defined for even addresses only; an odd listing address reads the word it lies in.
std::uint16_t PeekWord(std::uint32_t address) { return static_cast<std::uint16_t>(g_DisasmPeek(address & ~1u)); }

}  // namespace

void DisasmReadThrough(DisasmPeek peek) { g_DisasmPeek = peek; }

// Replaces the whole instruction text, cutting it at 79 characters.
void disasm::Print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(g_DisasmText, sizeof g_DisasmText, format, args);
    va_end(args);
}

void DisasmSetAddress(std::uint32_t address) { g_DisasmAddr = address; }

std::uint32_t DisasmGetAddress() { return g_DisasmAddr; }

// Each extension word passes through here, so the advance also measures the instruction's length.
std::uint16_t DisasmReadWord() {
    const std::uint16_t word = PeekWord(g_DisasmAddr);
    g_DisasmAddr += 2;
    return word;
}

char* Disassemble() {
    const std::uint32_t address = g_DisasmAddr;
    // Set past the opcode before the formatter runs, because formatters read their extension words
    // from here. When they finish, it is the next instruction's address.
    g_DisasmAddr = address + 2;
    g_DisasmLine[0] = '\0';
    g_DisasmOpcode = PeekWord(address);
    g_DisasmMainTable[g_DisasmOpcode >> 6]();
    std::snprintf(g_DisasmLine, sizeof g_DisasmLine, "%s", g_DisasmText);
    // The caller gets the shared buffer, which the next call overwrites.
    return g_DisasmLine;
}

std::uint32_t DisassembleAt(std::uint32_t address) {
    DisasmSetAddress(address);
    Disassemble();
    return g_DisasmAddr;
}

// Second dispatch step: $4E75 reaches this through main row $139 and selects entry $35.
void DisasmGroup4E4() { g_DisasmGroup4E4Table[g_DisasmOpcode & 0x3F](); }

void DisasmDataWord() { disasm::Print("dc.w    $%X", static_cast<unsigned>(g_DisasmOpcode)); }
