// Table-driven 68000 disassembler (68000 set plus the 68010's MOVE from CCR, RTD and MOVEC).
// It reads emulated memory only through its peek and keeps all its state in the globals below;
// it allocates nothing and is not re-entrant.
#pragma once

#include <array>
#include <cstdint>

// The word at an even address, all ones where nothing is mapped.
using DisasmPeek = std::uint32_t (*)(std::uint32_t address);
// What the disassembler reads memory through: the CPU's CpuPeekMemoryWord (cpu/cpu.h), which never
// runs an I/O register's handler, until another peek is given (the flat memory of the disasm tool
// and the disassembler's tests, debugger/flat_memory.h).
void DisasmReadThrough(DisasmPeek peek);

// Every opcode and operand formatter: works on the globals below, no arguments, no result.
using DisasmFormatter = void (*)();

extern std::uint32_t g_DisasmAddr;    // next word to read; full 32 bits, only the low 24 address memory
extern std::uint16_t g_DisasmOpcode;  // opcode of the instruction being disassembled
extern char g_DisasmText[80];         // instruction text written by the opcode formatter
extern char g_DisasmOperand[20];      // operand text written by DisasmFormatEa
extern char g_DisasmLine[80];         // the line Disassemble returns

extern const std::array<DisasmFormatter, 1024> g_DisasmMainTable;    // by opcode >> 6
extern const std::array<DisasmFormatter, 64> g_DisasmGroup4E4Table;  // $4E40-$4E7F by opcode & $3F
extern const std::array<DisasmFormatter, 64> g_DisasmEaTable;        // by mode * 8 + register
extern const std::array<std::uint8_t, 1024> g_DisasmSizeTable;       // immediate size of each opcode row
extern const char g_DisasmRegNames[33];                              // "d0d1...a7"

void DisasmSetAddress(std::uint32_t address);
std::uint32_t DisasmGetAddress();
// Disassembles the instruction at g_DisasmAddr and leaves the address at the next one.
char* Disassemble();
// Disassembles the instruction at the address and returns the address of the next one.
std::uint32_t DisassembleAt(std::uint32_t address);

// The extension word at g_DisasmAddr; advances the address by 2.
std::uint16_t DisasmReadWord();
// Writes the operand text of the effective address (mode * 8 + register) into g_DisasmOperand.
void DisasmFormatEa(unsigned index);
// MOVEM register list of a mask (bit 0 d0 ... bit 15 a7); out must hold 33 characters.
void DisasmRegisterList(std::uint16_t mask, char* out);
std::uint16_t DisasmReverseMask(std::uint16_t mask);
