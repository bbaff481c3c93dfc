// What the moves of every size share: which opcodes of lines 1, 2 and 3 are moves and what the
// others do, the condition codes, and which moves clear the prefetch latch.
#include <cstdint>
#include <vector>

#include "cpu/opcode_table.h"
#include "cpu/tests/handler_fixture.h"

namespace move_test {

using namespace handler_test;
using MoveTest = StartedIoTest;

namespace {

bool IsByteMove(uint32_t opcode) {
    const uint32_t dstMode = (opcode >> 6) & 7, dstReg = (opcode >> 9) & 7;
    const uint32_t srcMode = (opcode >> 3) & 7, srcReg = opcode & 7;
    return srcMode != 1 && dstMode != 1 && !(dstMode == 7 && dstReg > 1) && !(srcMode == 7 && srcReg > 4);
}

bool IsWordMove(uint32_t opcode) {
    const uint32_t dstMode = (opcode >> 6) & 7, dstReg = (opcode >> 9) & 7;
    const uint32_t srcMode = (opcode >> 3) & 7, srcReg = opcode & 7;
    return !(dstMode == 7 && dstReg > 1) && !(srcMode == 7 && srcReg > 4);
}

bool IsLongMoveLow(uint32_t op) {
    const uint32_t dstMode = (op >> 6) & 7, dstReg = (op >> 9) & 7, src = op & 0x3F;
    return src <= 0x3C && (dstMode != 7 || dstReg <= 1);
}

bool IsLongMoveHigh(uint32_t op) { return ((op >> 6) & 7) != 7 && (op & 0x3F) <= 0x3C; }

struct BankCase {
    const char* name;
    uint32_t first, last;
    bool (*isMove)(uint32_t opcode);
    uint32_t illegal;
};

TEST_F(MoveTest, ExactlyTheMovesOfEachBankAreClaimed) {
    const BankCase cases[] = {
        {"MOVE.B", 0x1000, 0x1FFF, IsByteMove, 1446},
        {"MOVE.W", 0x3000, 0x3FFF, IsWordMove, 558},
        {"MOVE.L to register field 0-3", 0x2000, 0x27FF, IsLongMoveLow, 218},
        {"MOVE.L to register field 4-7", 0x2800, 0x2FFF, IsLongMoveHigh, 340},
    };
    for (const BankCase& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t illegal = 0;
        for (uint32_t op = c.first; op <= c.last; ++op) {
            SCOPED_TRACE(op);
            const bool isIllegal = g_OpcodeTable[op] == IllegalInstruction;
            EXPECT_NE(isIllegal, c.isMove(op));
            illegal += isIllegal;
        }
        EXPECT_EQ(illegal, c.illegal);
    }
    EXPECT_EQ(CpuOpcodeCensus().claimedPerLine[1], 2650u);
    EXPECT_EQ(CpuOpcodeCensus().claimedPerLine[2], 1830u + 1708u);
    EXPECT_EQ(CpuOpcodeCensus().claimedPerLine[3], 3538u);
    EXPECT_EQ(CpuOpcodeCensus().duplicates, 0u);
    EXPECT_NE(g_OpcodeTable[0x31FC], IllegalInstruction);  // MOVE.W #<data>,(xxx).W
    EXPECT_NE(g_OpcodeTable[0x33FC], IllegalInstruction);  // MOVE.W #<data>,(xxx).L
}

// An address-register byte source, a destination mode 1 of a byte, destination mode 7 with
// register 2-7 and source mode 7 with register 5-7 take the illegal-instruction exception, the
// opcode's address stacked, nothing of a move done.
TEST_F(MoveTest, OpcodesWithoutAMoveAreIllegal) {
    const uint16_t opcodes[] = {0x1008, 0x100F, 0x1E0F, 0x13C9, 0x1040, 0x15C0, 0x1FC0, 0x103D,
                                0x103F, 0x303D, 0x203D, 0x223E, 0x243F, 0x25C0, 0x27FF};
    for (uint16_t opcode : opcodes) {
        SCOPED_TRACE(opcode);
        Code({opcode, 0x1234});
        m.Start(kCode, kStack);
        g_Cpu.d[0] = 0x12345678;
        g_Cpu.a[0] = 0x000000AB;
        EXPECT_EQ(Run(), 36);
        EXPECT_EQ(g_Cpu.pc, kHandlers + 4 * 4);
        EXPECT_EQ(m.PeekLong(kStack - 4), kCode);
        EXPECT_EQ(g_Cpu.d[0], 0x12345678u);
    }
}

struct FlagCase {
    const char* name;
    std::vector<uint16_t> code;
    uint16_t srBefore;
    uint32_t d0, d1;
    int reg;            // the register checked afterwards (-1: none) ...
    uint32_t regAfter;  // ... and its value
    uint16_t ccrAfter;
};

// MOVE sets N and Z from the moved value, clears V and C and keeps X; MOVEA changes no code.
TEST_F(MoveTest, ConditionCodesComeFromTheMovedValueAndKeepX) {
    const FlagCase cases[] = {
        {"MOVE.B D0,D0", {0x1000}, 0x2714, 0x00000080, 0, 0, 0x00000080, 0x18},
        {"MOVE.B D1,D0", {0x1001}, 0x2700, 0x12345678, 0xFFFFFF00, 0, 0x12345600, 0x04},
        {"MOVE.B #$7F,D0 after X, V and C", {0x103C, 0x007F}, 0x2713, 0xFFFFFFFF, 0, 0, 0xFFFFFF7F, 0x10},
        {"MOVE.B #$34,D0 from the word $1234", {0x103C, 0x1234}, 0x270F, 0, 0, 0, 0x00000034, 0x00},
        {"MOVE.W D0,D1: N set, V and C cleared, X kept", {0x3200}, 0x2713, 0x00008000, 0, -1, 0, 0x18},
        {"MOVE.W D0,D1: only the low word counts", {0x3200}, 0x2700, 0x00010000, 0, -1, 0, 0x04},
        {"MOVE.W D0,D1", {0x3200}, 0x2708, 0x00001234, 0, -1, 0, 0x00},
        {"MOVEA.W D0,A1", {0x3240}, 0x2704, 0x00000000, 0, -1, 0, 0x04},
        {"MOVEA.W D0,A1 keeps every code", {0x3240}, 0x271B, 0x00008000, 0, -1, 0, 0x1B},
        {"MOVE.L D1,D2 negative", {0x2401}, 0x271F, 0, 0x80000000, 2, 0x80000000, 0x18},
        {"MOVE.L D1,D2 zero", {0x2401}, 0x271F, 0, 0, 2, 0, 0x14},
        {"MOVE.L D1,D2 positive", {0x2401}, 0x271F, 0, 1, 2, 1, 0x10},
        {"MOVE.L D1,D2 bit 15 is no sign", {0x2401}, 0x2700, 0, 0x00008000, 2, 0x00008000, 0x00},
        {"MOVEA.L D1,A2 zero", {0x2441}, 0x2703, 0, 0, kA0 + 2, 0, 0x03},
        {"MOVEA.L D1,A2 negative", {0x2441}, 0x2714, 0, 0x80000000, kA0 + 2, 0x80000000, 0x14},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        Code(c.code);
        m.Start(kCode, kStack, c.srBefore);
        g_Cpu.d[0] = c.d0;
        g_Cpu.d[1] = c.d1;
        Run();
        if (c.reg >= 0) {
            EXPECT_EQ(g_Cpu.regs[c.reg], c.regAfter);
        }
        EXPECT_EQ(g_Cpu.sr & 0x1F, c.ccrAfter);
    }
}

struct LatchStateCase {
    const char* name;
    std::vector<uint16_t> code;
    uint32_t a0;
    bool cleared;
};

// Whether a latch armed by an earlier write survives a move that writes only to a device (no
// capture) or only reads: only an absolute long destination with a memory source clears it.
TEST_F(MoveTest, OnlyAbsoluteLongDestinationsWithAMemorySourceClearTheLatch) {
    const LatchStateCase cases[] = {
        {"MOVE.B (A0),$FF8240.L", {0x13D0, 0x00FF, 0x8240}, 0x3001, true},
        {"MOVE.B 2(PC),$FF8240.L", {0x13FA, 0x0002, 0x00FF, 0x8240}, 0x3001, true},
        {"MOVE.B -(A0),$FF8240.L", {0x13E0, 0x00FF, 0x8240}, 0x3001, true},
        {"MOVE.B D0,$FF8240.L", {0x13C0, 0x00FF, 0x8240}, 0x3001, false},
        {"MOVE.B #1,$FF8240.L", {0x13FC, 0x0001, 0x00FF, 0x8240}, 0x3001, false},
        {"MOVE.B (A0),$8240.W", {0x11D0, 0x8240}, 0x3001, false},
        {"MOVE.B (A0),$10(A1)", {0x1350, 0x0010}, 0x3001, false},
        {"MOVE.B (A0),D0", {0x1010}, 0x3001, false},
        {"MOVE.W (A0),$FF8240.L", {0x33D0, 0x00FF, 0x8240}, 0x3000, true},
        {"MOVE.W D0,$FF8240.L", {0x33C0, 0x00FF, 0x8240}, 0x3000, false},
        {"MOVE.W #1,$FF8240.L", {0x33FC, 0x0001, 0x00FF, 0x8240}, 0x3000, false},
        {"MOVE.W (A0),$8240.W", {0x31D0, 0x8240}, 0x3000, false},
        {"MOVE.W (A0),D0", {0x3010}, 0x3000, false},
        {"MOVEA.W (A0),A1", {0x3250}, 0x3000, false},
    };
    for (const LatchStateCase& c : cases) {
        SCOPED_TRACE(c.name);
        Code(c.code);
        m.Start(kCode, kStack);
        g_Cpu.a[0] = c.a0;
        g_Cpu.a[1] = 0xFF8200;
        g_CpuPrefetchLatch = {0x2000, 0x4E71, 0x4E71};
        Run();
        EXPECT_EQ(g_CpuPrefetchLatch.pos, c.cleared ? kLatchNone : 0x2000u);
    }
}

}  // namespace
}  // namespace move_test
