// The system group $4E40-$4E7F: TRAP, LINK, UNLK, MOVE USP, RESET, NOP, STOP, RTE, RTD, RTS,
// TRAPV, RTR, MOVEC.
#include "debugger/disasm_internal.h"

using namespace disasm;

namespace {

// A signed displacement as sign character and magnitude ($8000 prints as -#$8000, 0 as +#$0).
struct SignedWord {
    char sign;
    unsigned magnitude;
};

SignedWord ReadSignedWord() {
    // Widening to 32 bits before the negation lets $8000 become a magnitude of 32768 without
    // overflow.
    const std::int32_t value = static_cast<std::int16_t>(DisasmReadWord());
    return {value < 0 ? '-' : '+', static_cast<unsigned>(value < 0 ? -value : value)};
}

struct MovecOperands {
    char kind;
    unsigned reg;
    const char* control;
};

MovecOperands ReadMovecOperands() {
    const std::uint16_t word = DisasmReadWord();
    const char* control = "???";
    switch (word & 0xFFF) {
        case 0x000: control = "sfc"; break;
        case 0x001: control = "dfc"; break;
        case 0x800: control = "usp"; break;
        case 0x801: control = "vbr"; break;
    }
    return {(word & 0x8000) ? 'a' : 'd', (word >> 12) & 7u, control};
}

}  // namespace

void DisasmTrap() { Print("trap    #%u", g_DisasmOpcode & 15u); }

// The displacement word follows the opcode: $4E56 $FFF8 prints a6 and -#$8.
void DisasmLink() {
    const SignedWord d = ReadSignedWord();
    Print("link    a%u,%c#$%X", Ry(), d.sign, d.magnitude);
}

void DisasmUnlk() { Print("unlk    a%u", Ry()); }
void DisasmMoveToUsp() { Print("move.l  a%u,usp", Ry()); }
void DisasmMoveFromUsp() { Print("move.l  usp,a%u", Ry()); }
void DisasmReset() { Print("reset"); }
void DisasmNop() { Print("nop"); }
// STOP carries the new status register value in a word of its own, which has to be read even
// though it is only printed.
void DisasmStop() { Print("stop    #$%4X", static_cast<unsigned>(DisasmReadWord())); }
void DisasmRte() { Print("rte"); }

void DisasmRtd() {
    const SignedWord d = ReadSignedWord();
    Print("rtd     %c#$%X", d.sign, d.magnitude);
}

void DisasmRts() { Print("rts"); }
void DisasmTrapv() { Print("trapv"); }
void DisasmRtr() { Print("rtr"); }

void DisasmMovecFromControl() {
    const MovecOperands m = ReadMovecOperands();
    Print("movec   %s,%c%u", m.control, m.kind, m.reg);
}

// Same extension word as the other direction, with the operands printed in reverse, since the
// source comes first.
void DisasmMovecToControl() {
    const MovecOperands m = ReadMovecOperands();
    Print("movec   %c%u,%s", m.kind, m.reg, m.control);
}
