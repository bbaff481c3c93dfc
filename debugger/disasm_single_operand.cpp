// Line 4 single-operand instructions: NEGX, CLR, NEG, NOT, TST, TAS/ILLEGAL, LEA, SWAP/PEA, JSR, JMP.
#include "debugger/disasm_internal.h"

using namespace disasm;

namespace {

// By bits 11-9 (0 NEGX, 1 CLR, 2 NEG, 3 NOT, 5 TST) and size.
constexpr const char* kSingleOperandNames[6][3] = {{"negx.b", "negx.w", "negx.l"},
                                                   {"clr.b ", "clr.w ", "clr.l "},
                                                   {"neg.b ", "neg.w ", "neg.l "},
                                                   {"not.b ", "not.w ", "not.l "},
                                                   {"", "", ""},
                                                   {"tst.b ", "tst.w ", "tst.l "}};

constexpr std::uint16_t kIllegalOpcode = 0x4AFC;

}  // namespace

// The operand is formatted first because Print takes it from g_DisasmOperand. Line4 sends here
// op-modes 0-2 of rx 0-3 and 5, so the blank names of rx 4 are not reached.
void DisasmSingleOperand() {
    DisasmFormatEa(Ea());
    Print("%s  %s", kSingleOperandNames[Rx()][SizeField()], g_DisasmOperand);
}

void DisasmTasIllegal() {
    // $4AFC falls in the TAS row with the address bits of an immediate. Formatting that operand
    // would read a word belonging to the next instruction, hence the test and return come first.
    if (g_DisasmOpcode == kIllegalOpcode) {
        Print("illegal");
        return;
    }
    DisasmFormatEa(Ea());
    Print("tas     %s", g_DisasmOperand);
}

void DisasmLea() {
    DisasmFormatEa(Ea());
    Print("lea     %s,a%u", g_DisasmOperand, Rx());
}

// Both share one row. SWAP's operand is a plain register, so formatting it first consumes no
// extension word.
void DisasmSwapPea() {
    DisasmFormatEa(Ea());
    if (RegisterForm()) Print("swap    d%u", Ry());
    else Print("pea     %s", g_DisasmOperand);
}

void DisasmJsr() {
    DisasmFormatEa(Ea());
    Print("jsr     %s", g_DisasmOperand);
}

void DisasmJmp() {
    DisasmFormatEa(Ea());
    Print("jmp     %s", g_DisasmOperand);
}
