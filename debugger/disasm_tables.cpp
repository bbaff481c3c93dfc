// The dispatch tables: opcode row (opcode >> 6) to formatter and to immediate size, and the
// system group $4E40-$4E7F.
#include "debugger/disasm_internal.h"

namespace {

struct Row {
    unsigned line;    // bits 15-12
    unsigned rx;      // bits 11-9
    unsigned opMode;  // bits 8-6
};

constexpr Row SplitRow(unsigned row) { return {row >> 6, (row >> 3) & 7, row & 7}; }

// The order of the tests matters. Op-modes 4-7 go to the register forms whatever rx holds, and rx
// 4 must be caught before the op-mode 3 test, because there op-mode 3 is a valid static bit
// operation.
constexpr DisasmFormatter Line0(Row r) {
    if (r.opMode >= 4) return &DisasmRegisterBitOrMovep;
    if (r.rx == 4) return &DisasmStaticBitOp;
    if (r.rx == 7 || r.opMode == 3) return &DisasmDataWord;
    return &DisasmImmediateOp;
}

// Op-modes 6 and 7 are taken first because rx is then just a register number for CHK and LEA. Once
// op-modes 4 and 5 are gone as well, op-mode is 0-3, which keeps the four-entry tables below
// within bounds.
constexpr DisasmFormatter Line4(Row r) {
    if (r.opMode == 6) return &DisasmChk;
    if (r.opMode == 7) return &DisasmLea;
    if (r.opMode >= 4) return &DisasmDataWord;
    switch (r.rx) {
        case 0: return r.opMode == 3 ? &DisasmMoveFromSr : &DisasmSingleOperand;
        case 1: return r.opMode == 3 ? &DisasmMoveFromCcr : &DisasmSingleOperand;
        case 2: return r.opMode == 3 ? &DisasmMoveToCcr : &DisasmSingleOperand;
        case 3: return r.opMode == 3 ? &DisasmMoveToSr : &DisasmSingleOperand;
        case 4: {
            constexpr DisasmFormatter group48[4] = {&DisasmNbcd, &DisasmSwapPea, &DisasmExtMovemToMemory,
                                                    &DisasmExtMovemToMemory};
            return group48[r.opMode];
        }
        case 5: return r.opMode == 3 ? &DisasmTasIllegal : &DisasmSingleOperand;
        // Op-modes 2 and 3 are the word and long forms of MOVEM from memory.
        case 6: return r.opMode >= 2 ? &DisasmMovemToRegisters : &DisasmDataWord;
        default: {
            // Row $4E40 holds many instructions told apart by their low six bits, so it goes to a
            // formatter for the whole group, not to a single instruction.
            constexpr DisasmFormatter group4E[4] = {&DisasmDataWord, &DisasmGroup4E4, &DisasmJsr, &DisasmJmp};
            return group4E[r.opMode];
        }
    }
}

// Lines 8, 9, B, C and D share one row layout: op-modes 0-2 to a data register, 4-6 to memory,
// 3 and 7 the word and long (or multiply/divide) forms.
constexpr DisasmFormatter TwoOperandLine(Row r) {
    const bool orAnd = r.line == 0x8 || r.line == 0xC;
    // Taking op-modes 3 and 7 out first leaves 0-2 and 4-6, which the next two steps tell apart by
    // direction.
    if (r.opMode == 3 || r.opMode == 7) return orAnd ? &DisasmMulDiv : &DisasmEaToAddressRegister;
    if (r.opMode < 3) return &DisasmEaToDataRegister;
    switch (r.line) {
        case 0x8: return &DisasmOrToMemory;
        case 0xB: return &DisasmEorCmpm;
        case 0xC: return &DisasmAndToMemory;
        default: return &DisasmAddSubToMemory;
    }
}

constexpr DisasmFormatter LineE(Row r) {
    // Size bits of 3 mark the memory form. Its kind sits in rx, where just 0-3 are used; the
    // remaining rows become data words.
    if ((r.opMode & 3) != 3) return &DisasmRegisterShift;
    return r.rx < 4 ? &DisasmMemoryShift : &DisasmDataWord;
}

constexpr DisasmFormatter RowFormatter(unsigned row) {
    const Row r = SplitRow(row);
    switch (r.line) {
        case 0x0: return Line0(r);
        case 0x1:
        case 0x2:
        case 0x3: return &DisasmMove;
        case 0x4: return Line4(r);
        case 0x5: return (r.opMode & 3) == 3 ? &DisasmSccDbcc : &DisasmAddqSubq;
        // Dropping two more bits from the row leaves the opcode's high byte, and $61 is BSR among
        // the branches.
        case 0x6: return (row >> 2) == 0x61 ? &DisasmBsr : &DisasmBcc;
        // MOVEQ requires bit 8 clear, so op-modes 4-7 are no instruction here.
        case 0x7: return (r.opMode & 4) ? &DisasmDataWord : &DisasmMoveq;
        case 0x8:
        case 0x9:
        case 0xB:
        case 0xC:
        case 0xD: return TwoOperandLine(r);
        case 0xE: return LineE(r);
        default:  // lines A and F
            return &DisasmDataWord;
    }
}

// Operand size in bytes (1, 2, 4; 0 none) of each row's immediate operand.
constexpr std::uint8_t RowSize(unsigned row) {
    // This must follow the same row layout as RowFormatter: ReadImmediate uses the size to decide
    // how many words an immediate takes, and a wrong one would shift every following instruction.
    const Row r = SplitRow(row);
    constexpr std::uint8_t bySize[4] = {1, 2, 4, 0};
    switch (r.line) {
        case 0x0:
            if (r.opMode == 4) return 1;               // BTST Dn,#imm
            if (r.rx == 4 && r.opMode == 0) return 1;  // BTST #n,#imm: one immediate word, as the CPU executes it
            if (r.rx == 4 || r.rx == 7 || r.opMode > 3) return 0;
            return bySize[r.opMode];
        // MOVE codes its size in the line number, and not in rising order: 1 is byte, 2 long, 3
        // word.
        case 0x1: return 1;
        case 0x2: return 4;
        case 0x3: return 2;
        case 0x4:
            if (r.opMode == 6) return 2;
            if (r.opMode == 7) return 4;
            if (r.opMode >= 4) return 0;
            switch (r.rx) {
                case 4: {
                    // NBCD is byte, PEA long, and the two MOVEM rows are word and long.
                    constexpr std::uint8_t group48[4] = {1, 4, 2, 4};
                    return group48[r.opMode];
                }
                case 6: return r.opMode == 2 ? 2 : r.opMode == 3 ? 4 : 0;
                case 7: return r.opMode == 1 ? 2 : 0;
                default: {
                    // NEGX, CLR, NEG, NOT, TST by size; op-mode 3: MOVE from SR, from CCR, to CCR, to SR, TAS
                    constexpr std::uint8_t opMode3[6] = {2, 1, 1, 2, 0, 1};
                    // Reached with rx 0-3 and 5, so entry 4 of opMode3 is only a filler.
                    return r.opMode == 3 ? opMode3[r.rx] : bySize[r.opMode];
                }
            }
        case 0x5: return bySize[r.opMode & 3];
        case 0x7: return (r.opMode & 4) ? 0 : 4;
        case 0x8:
        case 0x9:
        case 0xB:
        case 0xC:
        case 0xD:
            // Op-mode 3 is a word for all five lines, SUBA.W as well as MULU. Op-mode 7 differs:
            // MULS and DIVS still take a word, the address-register forms a long.
            if (r.opMode == 3) return 2;
            if (r.opMode == 7) return (r.line == 0x8 || r.line == 0xC) ? 2 : 4;
            return bySize[r.opMode & 3];
        case 0xE:
            if ((r.opMode & 3) != 3) return bySize[r.opMode & 3];
            return r.rx < 4 ? 2 : 0;
        default:  // lines 6, A and F
            return 0;
    }
}

// Calls entry once for each index from 0 to N-1, so the function passed in has to handle that
// whole range.
template <typename T, std::size_t N, typename F>
constexpr std::array<T, N> MakeTable(F entry) {
    std::array<T, N> table{};
    for (unsigned i = 0; i < N; ++i) table[i] = entry(i);
    return table;
}

// Takes the opcode's low six bits: sixteen TRAP vectors, then four blocks of eight registers, then
// single instructions. $4E75 has low bits $35, so it picks entry 5, RTS.
constexpr DisasmFormatter Group4E4Formatter(unsigned low) {
    if (low < 0x10) return &DisasmTrap;
    if (low < 0x18) return &DisasmLink;
    if (low < 0x20) return &DisasmUnlk;
    if (low < 0x28) return &DisasmMoveToUsp;
    if (low < 0x30) return &DisasmMoveFromUsp;
    constexpr DisasmFormatter single[16] = {&DisasmReset,
                                            &DisasmNop,
                                            &DisasmStop,
                                            &DisasmRte,
                                            &DisasmRtd,
                                            &DisasmRts,
                                            &DisasmTrapv,
                                            &DisasmRtr,
                                            &DisasmDataWord,
                                            &DisasmDataWord,
                                            &DisasmMovecFromControl,
                                            &DisasmMovecToControl,
                                            &DisasmDataWord,
                                            &DisasmDataWord,
                                            &DisasmDataWord,
                                            &DisasmDataWord};
    return single[low - 0x30];
}

}  // namespace

// The main and size tables are both indexed by opcode >> 6, so a change to a row in one usually
// needs the matching change in the other.
const std::array<DisasmFormatter, 1024> g_DisasmMainTable = MakeTable<DisasmFormatter, 1024>(RowFormatter);
const std::array<DisasmFormatter, 64> g_DisasmGroup4E4Table = MakeTable<DisasmFormatter, 64>(Group4E4Formatter);
const std::array<std::uint8_t, 1024> g_DisasmSizeTable = MakeTable<std::uint8_t, 1024>(RowSize);
