// The dispatch table against the 68000's own decoding of line 4: every instruction's opcodes
// are claimed, every other opcode reaches the generic illegal-instruction handler.
#include <gtest/gtest.h>

#include "cpu/opcode_table.h"
#include "cpu/tests/handler_fixture.h"

namespace {

// Effective-address kind of the low six bits: 0-6 the mode field, 7-11 the mode-7 kinds,
// 12 the three unused mode-7 codes.
unsigned EaKind(uint16_t op) {
    const unsigned mode = (op >> 3) & 7, reg = op & 7;
    return mode < 7 ? mode : reg <= 4 ? 7 + reg : 12;
}
bool DataAlterable(unsigned ea) { return ea != 1 && ea <= 8; }
bool Data(unsigned ea) { return ea != 1 && ea <= 11; }
bool Control(unsigned ea) { return ea == 2 || (ea >= 5 && ea <= 10); }

bool IsLine4Instruction(uint16_t op) {
    const unsigned ea = EaKind(op), size = (op >> 6) & 3;
    if (op & 0x0100) return size == 3 ? Control(ea) /* LEA */ : size == 2 && Data(ea) /* CHK */;
    switch ((op >> 8) & 0xF) {
        case 0x0: return DataAlterable(ea);               // NEGX, MOVE from SR
        case 0x2: return size != 3 && DataAlterable(ea);  // CLR
        case 0x4:
        case 0x6: return size == 3 ? Data(ea) : DataAlterable(ea);  // NEG, NOT, to CCR/SR
        case 0x8:
            if (size == 0) return DataAlterable(ea);               // NBCD
            if (size == 1) return ea == 0 || Control(ea);          // SWAP, PEA
            return ea == 0 || ea == 4 || (Control(ea) && ea < 9);  // EXT, MOVEM to memory
        case 0xA: return DataAlterable(ea) || op == 0x4AFC;        // TST, TAS, ILLEGAL
        case 0xC: return (op & 0x80) && (ea == 3 || Control(ea));  // MOVEM to registers
        default:                                                   // $4E..
            if (size == 2 || size == 3) return Control(ea);        // JSR, JMP
            if (size == 0) return false;
            if ((op & 0x30) != 0x30) return true;        // TRAP, LINK, UNLK, MOVE USP
            return (op & 0x38) == 0x30 && op != 0x4E74;  // RESET ... RTR
    }
}

// $4AFB is illegal, with a handler of its own.
bool IsClaimedInLine4(uint16_t op) { return op == 0x4AFB || IsLine4Instruction(op); }

TEST(Line4Decoding, ClaimsExactlyTheInstructions) {
    CpuBuildJumpTable();
    EXPECT_EQ(handler_test::ExpectClaimsExactly(0x4000, IsClaimedInLine4), CpuOpcodeCensus().claimedPerLine[4]);
}

}  // namespace
