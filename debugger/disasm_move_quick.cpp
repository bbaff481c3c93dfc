// MOVE (MOVEA included), ADDQ, SUBQ, MOVEQ and the line 4 register and status moves: MOVEM, EXT,
// CHK, NBCD, MOVE with SR and CCR.
#include <cstring>

#include "debugger/disasm_internal.h"

using namespace disasm;

namespace {

// Bit 6 is the size in both MOVEM directions.
const char* MovemName() { return (g_DisasmOpcode & 0x40) ? "movem.l" : "movem.w"; }

}  // namespace

void DisasmMove() {
    // Indexed by the top four opcode bits, where 1 is byte, 2 long and 3 word. The dispatch table
    // must send only those lines here.
    static constexpr const char* kNames[4] = {"", "move.b", "move.l", "move.w"};
    char source[40];
    DisasmFormatEa(Ea());
    // The second DisasmFormatEa overwrites g_DisasmOperand, so the source text is copied first.
    // The source must also be formatted first because its extension words come first: $3200 prints
    // d0 as source and d1 as destination.
    std::strncpy(source, g_DisasmOperand, sizeof source - 1);
    source[sizeof source - 1] = '\0';
    DisasmFormatEa(OpMode() * 8 + Rx());  // destination: mode in bits 8-6, register in bits 11-9
    Print("%s  %s,%s", kNames[g_DisasmOpcode >> 12], source, g_DisasmOperand);
}

void DisasmAddqSubq() {
    static constexpr const char* kNames[2][3] = {{"addq.b", "addq.w", "addq.l"}, {"subq.b", "subq.w", "subq.l"}};
    // A count field of 0 stands for 8, so $5048 is addq.w #8,a0. Size 3 has no name in the table
    // and must not be dispatched here.
    const unsigned count = Rx() == 0 ? 8 : Rx();
    DisasmFormatEa(Ea());
    Print("%s  #%u,%s", kNames[(g_DisasmOpcode >> 8) & 1][SizeField()], count, g_DisasmOperand);
}

// Shows the raw data byte, although the CPU sign-extends it: $70FF prints #$FF.
void DisasmMoveq() { Print("moveq   #$%X,d%u", g_DisasmOpcode & 0xFFu, Rx()); }

void DisasmChk() {
    DisasmFormatEa(Ea());
    Print("chk     %s,d%u", g_DisasmOperand, Rx());
}

void DisasmNbcd() {
    DisasmFormatEa(Ea());
    Print("nbcd.b  %s", g_DisasmOperand);
}

void DisasmExtMovemToMemory() {
    // MOVEM cannot store to a data register, so mode 0 in these rows is EXT, with bit 6 choosing
    // the size.
    if (Mode() == 0) {
        Print((g_DisasmOpcode & 0x40) ? "ext.l   d%u" : "ext.w   d%u", Ry());
        return;
    }
    // The mask word comes before the operand's extension words and must be read first.
    const std::uint16_t mask = DisasmReadWord();
    char list[33];
    if (Mode() == 4) {
        // In the predecrement form bit 0 stands for a7 and bit 15 for d0.
        DisasmRegisterList(DisasmReverseMask(mask), list);
        Print("%s %s,-(a%u)", MovemName(), list, Ry());
        return;
    }
    DisasmFormatEa(Ea());
    DisasmRegisterList(mask, list);
    Print("%s %s,%s", MovemName(), list, g_DisasmOperand);
}

void DisasmMovemToRegisters() {
    // Read first for the same reason as in the store form, although the register list is printed
    // last.
    const std::uint16_t mask = DisasmReadWord();
    char list[33];
    DisasmFormatEa(Ea());
    DisasmRegisterList(mask, list);
    Print("%s %s,%s", MovemName(), g_DisasmOperand, list);
}

void DisasmMoveFromSr() {
    DisasmFormatEa(Ea());
    Print("move.w  sr,%s", g_DisasmOperand);
}

void DisasmMoveToSr() {
    DisasmFormatEa(Ea());
    Print("move.w  %s,sr", g_DisasmOperand);
}

void DisasmMoveFromCcr() {
    DisasmFormatEa(Ea());
    Print("move.b  ccr,%s", g_DisasmOperand);
}

void DisasmMoveToCcr() {
    DisasmFormatEa(Ea());
    Print("move.b  %s,ccr", g_DisasmOperand);
}
