// Lines 8, 9, B, C and D: OR, SUB, CMP, EOR, AND, ADD with their address-register, extended,
// decimal, CMPM and EXG forms, and MULU, MULS, DIVU, DIVS.
#include "debugger/disasm_internal.h"

using namespace disasm;

namespace {

// Five-character mnemonics by line and size; line 8's end in a blank of their own.
const char* const* LineNames(unsigned line) {
    static constexpr const char* kOr[3] = {"or.b ", "or.w ", "or.l "};
    static constexpr const char* kSub[3] = {"sub.b", "sub.w", "sub.l"};
    static constexpr const char* kCmp[3] = {"cmp.b", "cmp.w", "cmp.l"};
    static constexpr const char* kAnd[3] = {"and.b", "and.w", "and.l"};
    static constexpr const char* kAdd[3] = {"add.b", "add.w", "add.l"};
    switch (line) {
        case 0x8: return kOr;
        case 0x9: return kSub;
        case 0xB: return kCmp;
        case 0xC: return kAnd;
        default: return kAdd;
    }
}

unsigned Line() { return g_DisasmOpcode >> 12; }

// Valid for size fields 0-2; the rows with size 3 go to the address-register and multiply/divide
// formatters instead.
const char* SizedName() { return LineNames(Line())[SizeField()]; }

// Expects DisasmFormatEa to have run already, as it prints whatever g_DisasmOperand holds.
void DataRegisterToEa() { Print("%s   d%u,%s", SizedName(), Rx(), g_DisasmOperand); }

// ABCD and SBCD share the to-memory rows of byte OR and AND.
void Decimal(const char* name) {
    // The source Ry is printed before the destination Rx, in both the register and the
    // predecrement form.
    if (Mode() == 0) Print("%s    d%u,d%u", name, Ry(), Rx());
    else Print("%s    -(a%u),-(a%u)", name, Ry(), Rx());
}

}  // namespace

void DisasmEaToDataRegister() {
    DisasmFormatEa(Ea());
    Print("%s   %s,d%u", SizedName(), g_DisasmOperand, Rx());
}

void DisasmEaToAddressRegister() {
    static constexpr const char* kNames[3][2] = {{"suba.w", "suba.l"}, {"cmpa.w", "cmpa.l"}, {"adda.w", "adda.l"}};
    const unsigned family = Line() == 0x9 ? 0 : Line() == 0xB ? 1 : 2;
    DisasmFormatEa(Ea());
    // Op-mode 7 is the long form, 3 the word form: $D1C0 gives adda.l with d0 and a0.
    Print("%s  %s,a%u", kNames[family][OpMode() == 7], g_DisasmOperand, Rx());
}

// A register operand cannot be a memory destination, so those encodings mean SUBX and ADDX: $D308
// is addx.b -(a0),-(a1). In that case the formatted operand goes unused.
void DisasmAddSubToMemory() {
    static constexpr const char* kExtended[2][3] = {{"subx.b", "subx.w", "subx.l"}, {"addx.b", "addx.w", "addx.l"}};
    DisasmFormatEa(Ea());
    if (!RegisterForm()) {
        DataRegisterToEa();
        return;
    }
    const char* name = kExtended[Line() == 0xD][SizeField()];
    if (Mode() == 0) Print("%s  d%u,d%u", name, Ry(), Rx());
    else Print("%s  -(a%u),-(a%u)", name, Ry(), Rx());
}

void DisasmEorCmpm() {
    static constexpr const char* kEor[3] = {"eor.b", "eor.w", "eor.l"};
    static constexpr const char* kCmpm[3] = {"cmpm.b", "cmpm.w", "cmpm.l"};
    DisasmFormatEa(Ea());
    // Just mode 1 is CMPM here. Mode 0 stays a real EOR between data registers, which is why this
    // tests Mode() and not RegisterForm().
    if (Mode() == 1) Print("%s  (a%u)+,(a%u)+", kCmpm[SizeField()], Ry(), Rx());
    else Print("%s   d%u,%s", kEor[SizeField()], Rx(), g_DisasmOperand);
}

void DisasmOrToMemory() {
    DisasmFormatEa(Ea());
    if (!RegisterForm()) DataRegisterToEa();
    else if (SizeField() == 0) Decimal("sbcd");
    else Print("????");
}

void DisasmAndToMemory() {
    DisasmFormatEa(Ea());
    if (!RegisterForm()) {
        DataRegisterToEa();
        return;
    }
    switch (SizeField()) {
        case 0: Decimal("abcd"); break;
        // The word size exchanges two registers of the same kind: $C140 takes two data registers,
        // $C148 two address registers.
        case 1: {
            const char kind = Mode() == 0 ? 'd' : 'a';
            Print("exg     %c%u,%c%u", kind, Rx(), kind, Ry());
            break;
        }
        default:
            // The mixed exchange has its own code, $C188, with the data register in Rx and the
            // address register in Ry.
            if (Mode() == 1) Print("exg     d%u,a%u", Rx(), Ry());
            else DataRegisterToEa();
            break;
    }
}

void DisasmMulDiv() {
    const bool isSigned = OpMode() == 7;
    const char* name = Line() == 0x8 ? (isSigned ? "divs" : "divu") : (isSigned ? "muls" : "mulu");
    DisasmFormatEa(Ea());
    Print("%s    %s,d%u", name, g_DisasmOperand, Rx());
}
