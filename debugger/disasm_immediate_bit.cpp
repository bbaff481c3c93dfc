// Line 0: immediate operations (with their CCR and SR forms), static and register bit operations,
// MOVEP.
#include <cstdio>

#include "debugger/disasm_internal.h"

using namespace disasm;

namespace {

// Immediate operation mnemonics by bits 11-9 and size; rows 4 and 7 belong to other formatters.
constexpr const char* kImmediateNames[8][3] = {{"ori.b ", "ori.w ", "ori.l "},
                                               {"andi.b", "andi.w", "andi.l"},
                                               {"subi.b", "subi.w", "subi.l"},
                                               {"addi.b", "addi.w", "addi.l"},
                                               {"", "", ""},
                                               {"eori.b", "eori.w", "eori.l"},
                                               {"cmpi.b", "cmpi.w", "cmpi.l"},
                                               {"", "", ""}};

// By opcode bits 7-6, for the static and the register forms alike.
constexpr const char* kBitNames[4] = {"btst", "bchg", "bclr", "bset"};

// The operand that field $3C stands for: CCR and SR for the logical operations, else nothing.
const char* StatusOperand(unsigned operation, unsigned size) {
    // Operations 0, 1 and 5 are ORI, ANDI and EORI. Byte size names the CCR, word size the SR; a
    // long has no status form.
    const bool logical = operation == 0 || operation == 1 || operation == 5;
    if (!logical || size == 2) return "";
    return size == 0 ? "ccr" : "sr";
}

void Movep() {
    // Held as a signed int so that it can be printed as sign and magnitude: $FFFC becomes -$4, and
    // even $8000 can be negated without overflow.
    const int d = static_cast<std::int16_t>(DisasmReadWord());
    if (d == 0) std::snprintf(g_DisasmOperand, sizeof g_DisasmOperand, "(a%u)", Ry());
    else
        std::snprintf(g_DisasmOperand, sizeof g_DisasmOperand, "%c$%X(a%u)", d < 0 ? '-' : '+',
                      static_cast<unsigned>(d < 0 ? -d : d), Ry());
    // Bit 6 selects the long form, bit 7 the direction from register to memory.
    const char* size = (g_DisasmOpcode & 0x40) ? ".l" : "  ";
    if (g_DisasmOpcode & 0x80) Print("movep%s d%u,%s", size, Rx(), g_DisasmOperand);
    else Print("movep%s %s,d%u", size, g_DisasmOperand, Rx());
}

}  // namespace

// The immediate precedes the operand's extension words in memory, so it must be read before
// DisasmFormatEa.
void DisasmImmediateOp() {
    const unsigned operation = Rx();
    const unsigned size = SizeField();
    std::uint32_t value = DisasmReadWord();
    // A byte immediate still takes up a full word, of which the low half counts. A long comes high
    // word first: $0001 then $2345 gives $12345.
    if (size == 0) value &= 0xFF;
    else if (size == 2) value = (value << 16) | DisasmReadWord();
    const char* name = kImmediateNames[operation][size];
    // Checked before formatting, since field $3C would otherwise be taken as an immediate operand,
    // which has extension words of its own.
    if (Ea() == 0x3C) {
        Print("%s   #$%X,%s", name, static_cast<unsigned>(value), StatusOperand(operation, size));
        return;
    }
    DisasmFormatEa(Ea());
    Print("%s  #$%X,%s", name, static_cast<unsigned>(value), g_DisasmOperand);
}

void DisasmStaticBitOp() {
    // The bit number has its own word ahead of the operand's, hence the read first. It is shown as
    // encoded, not reduced to the operand's width.
    const unsigned bit = DisasmReadWord() & 0xFFu;
    DisasmFormatEa(Ea());
    Print("%s    #$%X,%s", kBitNames[(g_DisasmOpcode >> 6) & 3], bit, g_DisasmOperand);
}

void DisasmRegisterBitOrMovep() {
    // Mode 1 is no valid bit operand; that encoding belongs to MOVEP.
    if (Mode() == 1) {
        Movep();
        return;
    }
    DisasmFormatEa(Ea());
    Print("%s    d%u,%s", kBitNames[(g_DisasmOpcode >> 6) & 3], Rx(), g_DisasmOperand);
}
