// The prefetch latch around byte moves: a write into plain memory leaves the following
// instruction's opcode and first extension word as they were; an (xxx).L destination with a
// memory source clears the latch after its write; an (xxx).L source takes its low address word
// from memory.
#include <vector>

#include "cpu/tests/handler_fixture.h"

namespace move_b_test {

using namespace handler_test;
using MoveByteTest = StartedIoTest;

namespace {

constexpr int kD5 = 5, kD6 = 6;

// What follows the writing move.
const std::vector<uint16_t> kMoveqToD5 = {0x7A33};                // MOVEQ #$33,D5 ($7C33: to D6)
const std::vector<uint16_t> kMoveImmediateToD5 = {0x1A3C, 0x0011};  // MOVE.B #$11,D5

struct LatchCase {
    const char* name;
    std::vector<uint16_t> writer;  // at kCode; the next instruction follows it
    uint32_t a0;                   // $3000 holds $7C, $3001 holds $22
    uint32_t d1;
    const std::vector<uint16_t>& next;
    int reg;            // the register the next instruction loads ...
    uint32_t expected;  // ... and its value afterwards
};

TEST_F(MoveByteTest, WritesIntoTheFollowingInstruction) {
    const LatchCase cases[] = {
        {"MOVE.B (A0),(xxx).L over the next opcode", {0x13D0, 0x0000, 0x1006}, 0x3000, 0, kMoveqToD5, kD6, 0x33},
        {"MOVE.B D1,(xxx).L over the next opcode", {0x13C1, 0x0000, 0x1006}, 0, 0x7C, kMoveqToD5, kD5, 0x33},
        {"MOVE.B #imm,(xxx).L over the next opcode", {0x13FC, 0x007C, 0x0000, 0x1008}, 0, 0, kMoveqToD5, kD5,
         0x33},
        {"MOVE.B (A0),(xxx).W over the next opcode", {0x11D0, 0x1004}, 0x3000, 0, kMoveqToD5, kD5, 0x33},
        {"MOVE.B D1,(A0) over the next immediate", {0x1081}, 0x1005, 0x22, kMoveImmediateToD5, kD5, 0xFFFF0011},
        {"MOVE.B (A0),(xxx).L over the next immediate", {0x13D0, 0x0000, 0x1009}, 0x3001, 0, kMoveImmediateToD5,
         kD5, 0xFFFF0022},
    };
    for (const LatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> code = c.writer;
        code.insert(code.end(), c.next.begin(), c.next.end());
        Code(code);
        m.PokeWord(0x3000, 0x7C22);
        m.Start(kCode, kStack);
        g_Cpu.a[0] = c.a0;
        g_Cpu.d[1] = c.d1;
        g_Cpu.d[5] = 0xFFFF0000;
        g_Cpu.d[6] = 0xFFFF0000;
        Run();
        Run();
        EXPECT_EQ(g_Cpu.regs[c.reg], c.expected);
        EXPECT_EQ(g_Cpu.regs[c.reg == kD5 ? kD6 : kD5], 0xFFFF0000u);
    }
}

struct LatchStateCase {
    const char* name;
    std::vector<uint16_t> code;
    bool cleared;
};

// Whether a latch armed by an earlier write survives a move that writes only to a device (no
// capture) or only reads.
TEST_F(MoveByteTest, OnlyAbsoluteLongDestinationsWithAMemorySourceClearTheLatch) {
    const LatchStateCase cases[] = {
        {"MOVE.B (A0),$FF8240.L", {0x13D0, 0x00FF, 0x8240}, true},
        {"MOVE.B 2(PC),$FF8240.L", {0x13FA, 0x0002, 0x00FF, 0x8240}, true},
        {"MOVE.B -(A0),$FF8240.L", {0x13E0, 0x00FF, 0x8240}, true},
        {"MOVE.B D0,$FF8240.L", {0x13C0, 0x00FF, 0x8240}, false},
        {"MOVE.B #1,$FF8240.L", {0x13FC, 0x0001, 0x00FF, 0x8240}, false},
        {"MOVE.B (A0),$8240.W", {0x11D0, 0x8240}, false},
        {"MOVE.B (A0),$10(A1)", {0x1350, 0x0010}, false},
        {"MOVE.B (A0),D0", {0x1010}, false},
    };
    for (const LatchStateCase& c : cases) {
        SCOPED_TRACE(c.name);
        Code(c.code);
        m.Start(kCode, kStack);
        g_Cpu.a[0] = 0x3001;
        g_Cpu.a[1] = 0xFF8200;
        g_CpuPrefetchLatch = {0x2000, 0x4E71, 0x4E71};
        Run();
        EXPECT_EQ(g_CpuPrefetchLatch.pos, c.cleared ? kLatchNone : 0x2000u);
    }
}

struct AbsoluteSourceCase {
    const char* name;
    uint32_t writeAt;  // the byte MOVE.B D1,(A0) changes in the MOVE.B (xxx).L,D0 after it
    uint32_t d1;
    uint32_t expected;  // D0's low byte afterwards
};

// The latch holds the opcode and the high address word as they stood before the write; the low
// address word is always read from memory.
TEST_F(MoveByteTest, AnAbsoluteLongSourceTakesItsLowWordFromMemory) {
    const AbsoluteSourceCase cases[] = {
        {"high address word changed", 0x1005, 0x01, 0x5A},  // $0001 written, $0000 used: $3001
        {"low address word changed", 0x1006, 0x20, 0xC3},   // $2001 written and used
    };
    for (const AbsoluteSourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Code({0x1081, 0x1039, 0x0000, 0x3001});  // MOVE.B D1,(A0); MOVE.B $00003001.L,D0
        m.PokeByte(0x3001, 0x5A);
        m.PokeByte(0x13001, 0xA5);
        m.PokeByte(0x2001, 0xC3);
        m.Start(kCode, kStack);
        g_Cpu.a[0] = c.writeAt;
        g_Cpu.d[1] = c.d1;
        Run();
        Run();
        EXPECT_EQ(g_Cpu.d[0] & 0xFF, c.expected);
        EXPECT_EQ(g_Cpu.pc, kCode + 8);
    }
    // The opcode itself comes from the latch when the latch is armed for its address.
    Code({0x4E71, 0x0000, 0x3001});
    m.Start(kCode, kStack);
    g_CpuPrefetchLatch = {kCode, 0x1039, 0x0000};  // MOVE.B (xxx).L,D0 stood there
    Run();
    EXPECT_EQ(g_Cpu.d[0] & 0xFF, 0x5Au);
    EXPECT_EQ(g_Cpu.pc, kCode + 6);
}

}  // namespace
}  // namespace move_b_test
