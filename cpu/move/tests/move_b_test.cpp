// Byte moves beyond the cycle matrix and the tables all sizes share: the byte step of A7,
// registers named on both sides, the pairing credit across moves, the prefetch latch, and faults.
#include <utility>
#include <vector>

#include "cpu/tests/handler_fixture.h"

namespace move_b_test {

using namespace handler_test;
using MoveByteTest = StartedIoTest;

namespace {

// Register steps and addresses: A7 steps by 2, every other register by 1; the destination sees
// the source's update of a register named on both sides.
TEST_F(MoveByteTest, AddressesAndRegisterSteps) {
    const RegisterCase cases[] = {
        {"MOVE.B (A7)+,D0",
         {0x101F},
         {{kA7, 0x3000}},
         {{0x3000, 0x5A}, {0x3001, 0x11}},
         {{kA7, 0x3002}, {0, 0x5A}},
         {},
         {}},
        {"MOVE.B (A6)+,D0", {0x101E}, {{kA0 + 6, 0x3000}}, {{0x3000, 0x5A}}, {{kA0 + 6, 0x3001}, {0, 0x5A}}, {}, {}},
        {"MOVE.B -(A7),D0",
         {0x1027},
         {{kA7, 0x3002}},
         {{0x3000, 0x5A}, {0x3001, 0x11}},
         {{kA7, 0x3000}, {0, 0x5A}},
         {},
         {}},
        {"MOVE.B D0,-(A7)",
         {0x1F00},
         {{kA7, 0x3002}, {0, 0x66}},
         {},
         {{kA7, 0x3000}},
         {{0x3000, 0x66}, {0x3001, 0}},
         {}},
        {"MOVE.B D0,(A7)+", {0x1EC0}, {{kA7, 0x3000}, {0, 0x66}}, {}, {{kA7, 0x3002}}, {{0x3000, 0x66}}, {}},
        {"MOVE.B (A7)+,(A7)+", {0x1EDF}, {{kA7, 0x3000}}, {{0x3000, 0x77}}, {{kA7, 0x3004}}, {{0x3002, 0x77}}, {}},
        {"MOVE.B -(A7),-(A7)", {0x1F27}, {{kA7, 0x3004}}, {{0x3002, 0x77}}, {{kA7, 0x3000}}, {{0x3000, 0x77}}, {}},
        {"MOVE.B (A7)+,-(A7)", {0x1F1F}, {{kA7, 0xFF8100}}, {}, {{kA7, 0xFF8100}}, {}, {0xFF8100, 0xFF8100}},
        {"MOVE.B -(A7),(A7)+", {0x1EE7}, {{kA7, 0xFF8102}}, {}, {{kA7, 0xFF8102}}, {}, {0xFF8100, 0xFF8100}},
        {"MOVE.B (A0)+,(A0)+", {0x10D8}, {{kA0, 0x3000}}, {{0x3000, 0x12}}, {{kA0, 0x3002}}, {{0x3001, 0x12}}, {}},
        {"MOVE.B -(A0),-(A0)", {0x1120}, {{kA0, 0x3000}}, {{0x2FFF, 0x34}}, {{kA0, 0x2FFE}}, {{0x2FFE, 0x34}}, {}},
        {"MOVE.B -(A0),(A0)", {0x10A0}, {{kA0, 0xFF8101}}, {}, {{kA0, 0xFF8100}}, {}, {0xFF8100, 0xFF8100}},
        {"MOVE.B (A0)+,(A0)", {0x1098}, {{kA0, 0xFF8100}}, {}, {{kA0, 0xFF8101}}, {}, {0xFF8100, 0xFF8101}},
        {"MOVE.B (A0)+,-(A0)", {0x1118}, {{kA0, 0xFF8100}}, {}, {{kA0, 0xFF8100}}, {}, {0xFF8100, 0xFF8100}},
        {"MOVE.B (A0)+,0(A1,A0.W)",
         {0x1398, 0x8000},
         {{kA0, 0x3000}, {kA0 + 1, 0x10}},
         {{0x3000, 0x56}},
         {{kA0, 0x3001}},
         {{0x3011, 0x56}},
         {}},
        // Index sizes, a negative displacement; bits 10-8 of the brief word change nothing.
        {"MOVE.B 0(A0,D1.W),D0",
         {0x1030, 0x1000},
         {{kA0, 0x3001}, {1, 0x0001FFFF}},
         {{0x3000, 0x21}},
         {{0, 0x21}},
         {},
         {}},
        {"MOVE.B 0(A0,D1.L),D0",
         {0x1030, 0x1800},
         {{kA0, 0x1001}, {1, 0x0001FFFF}},
         {{0x21000, 0x22}},
         {{0, 0x22}},
         {},
         {}},
        {"MOVE.B -1(A0,D2.W),D0 with bits 10-8 set",
         {0x1030, 0x27FF},
         {{kA0, 0x3001}, {2, 0}},
         {{0x3000, 0x23}},
         {{0, 0x23}},
         {},
         {}},
        // PC-relative bases are the extension word's address.
        {"MOVE.B 4(PC),D0", {0x103A, 0x0004, 0x0000, 0xAB00}, {}, {}, {{0, 0xAB}}, {}, {}},
        {"MOVE.B 4(PC,D1.W),D0", {0x103B, 0x1004, 0x0000, 0xCD00}, {{1, 0}}, {}, {{0, 0xCD}}, {}, {}},
        // Absolute short addresses from $8000 reach the I/O page.
        {"MOVE.B $8001.W,D0", {0x1038, 0x8001}, {}, {}, {}, {}, {0xFF8001}},
        {"MOVE.B $00FF8001.L,D0", {0x1039, 0x00FF, 0x8001}, {}, {}, {}, {}, {0xFF8001}},
        // Address registers keep 32 bits; the bus sees 24.
        {"MOVE.B (A0)+,D0 from $FFFFFFFF", {0x1018}, {{kA0, 0xFFFFFFFF}}, {}, {{kA0, 0}}, {}, {0xFFFFFF}},
        {"MOVE.B -(A0),D0 from 0", {0x1020}, {{kA0, 0}}, {}, {{kA0, 0xFFFFFFFF}}, {}, {0xFFFFFF}},
        // A read where no region answers gives $FF and is no fault.
        {"MOVE.B $00200001.L,D0", {0x1039, 0x0020, 0x0001}, {{0, 0x12345600}}, {}, {{0, 0x123456FF}}, {}, {}},
    };
    for (const RegisterCase& c : cases) ExpectRegisterCase(c, MemoryUnit::kByte);
}

// A credit left by the previous instruction is given back by the first MOVE.B from -(An) only;
// a source without the credit drops it.
TEST_F(MoveByteTest, ThePairingCreditIsTakenOnceOrDropped) {
    Code({0x1220, 0x1220, 0x1210});  // MOVE.B -(A0),D1 twice, then MOVE.B (A0),D1
    g_Cpu.a[0] = 0xFF8102;
    g_CpuPairingCredit = 4;
    EXPECT_EQ(Run(), 8);
    EXPECT_EQ(TestMachine::ioLog.back().position, 4);
    EXPECT_EQ(Run(), 12);
    EXPECT_EQ(TestMachine::ioLog.back().position, 8);
    g_CpuPairingCredit = 4;
    EXPECT_EQ(Run(), 8);
    EXPECT_EQ(g_CpuPairingCredit, 0u);
    EXPECT_EQ(g_Cpu.a[0], 0xFF8100u);
}

// The prefetch latch around byte moves: a write into plain memory leaves the following
// instruction's opcode and first extension word as they were; an (xxx).L source takes its low
// address word from memory.
constexpr int kD5 = 5, kD6 = 6;

// What follows the writing move.
const std::vector<uint16_t> kMoveqToD5 = {0x7A33};                  // MOVEQ #$33,D5 ($7C33: to D6)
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
        {"MOVE.B #imm,(xxx).L over the next opcode", {0x13FC, 0x007C, 0x0000, 0x1008}, 0, 0, kMoveqToD5, kD5, 0x33},
        {"MOVE.B (A0),(xxx).W over the next opcode", {0x11D0, 0x1004}, 0x3000, 0, kMoveqToD5, kD5, 0x33},
        {"MOVE.B D1,(A0) over the next immediate", {0x1081}, 0x1005, 0x22, kMoveImmediateToD5, kD5, 0xFFFF0011},
        {"MOVE.B (A0),(xxx).L over the next immediate",
         {0x13D0, 0x0000, 0x1009},
         0x3001,
         0,
         kMoveImmediateToD5,
         kD5,
         0xFFFF0022},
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

struct FaultCase {
    const char* name;
    std::vector<uint16_t> code;
    RegisterValues before;
    bool user;            // run in user mode, A7 the user stack pointer
    bool deviceBusError;  // the callback region signals it; otherwise the write meets no region
    uint32_t faultAddress;
    int32_t cost;        // the move's pieces up to the faulting access, then the fault's 56
    uint32_t stackedPc;  // the next word the move had not read
    uint16_t stackedSr;  // condition codes set before a faulting write stand
    RegisterValues after;
};

// A bus error ends the move at the faulting access: a faulting read leaves the destination and
// the flags as they were; a faulting write has set the flags; (An)+ and -(An) keep their step.
TEST_F(MoveByteTest, ABusErrorEndsTheMoveAtTheFaultingAccess) {
    const FaultCase cases[] = {
        {"MOVE.B (A0)+,D1",
         {0x1218},
         {{kA0, 0xFF8101}, {1, 0x12345678}},
         false,
         true,
         0xFF8101,
         4 + 56,
         kCode + 2,
         0x2705,
         {{kA0, 0xFF8102}, {1, 0x12345678}}},
        {"MOVE.B (A0),$1234.W",
         {0x11D0, 0x1234},
         {{kA0, 0xFF8101}},
         false,
         true,
         0xFF8101,
         4 + 56,
         kCode + 2,
         0x2705,
         {}},
        // The user stack pointer keeps its step of 2; the frame goes to the supervisor stack.
        {"MOVE.B -(A7),D1 in user mode",
         {0x1227},
         {{kA7, 0xFF8102}, {1, 0x12345678}},
         true,
         true,
         0xFF8100,
         8 + 56,
         kCode + 2,
         0x0705,
         {{1, 0x12345678}}},
        {"MOVE.B D0,-(A1) to no region",
         {0x1300},
         {{0, 0x80}, {kA0 + 1, 0x00200001}},
         false,
         false,
         0x200000,
         4 + 56,
         kCode + 2,
         0x2708,
         {{kA0 + 1, 0x00200000}}},
        {"MOVE.B D0,(A1)+ to a device",
         {0x12C0},
         {{0, 0}, {kA0 + 1, 0xFF8101}},
         false,
         true,
         0xFF8101,
         4 + 56,
         kCode + 2,
         0x2704,
         {{kA0 + 1, 0xFF8102}}},
        {"MOVE.B (A0),$00200001.L",
         {0x13D0, 0x0020, 0x0001},
         {{kA0, 0x3000}},
         false,
         false,
         0x200001,
         4 + 12 + 56,
         kCode + 6,
         0x2704,
         {}},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        Code(c.code);
        m.Start(kCode, kStack, c.user ? 0x0705 : 0x2705);
        g_Cpu.otherSp = kStack;
        for (auto [reg, value] : c.before) g_Cpu.regs[reg] = value;
        TestMachine::ioLog.clear();
        TestMachine::ioSignalBusError = c.deviceBusError;
        EXPECT_EQ(Run(), c.cost);
        TestMachine::ioSignalBusError = false;
        EXPECT_EQ(g_Cpu.pc, kHandlers + 4 * 2);
        EXPECT_EQ(g_Cpu.a[7], kFrame);
        if (c.user) {
            EXPECT_EQ(g_Cpu.otherSp, 0xFF8100u);
        }
        EXPECT_EQ(FrameWord(0), (c.code[0] & 0xFFE0u) | 5u);
        EXPECT_EQ(FrameLong(2), c.faultAddress);
        EXPECT_EQ(FrameWord(6), c.code[0]);
        EXPECT_EQ(FrameWord(8), c.stackedSr);
        EXPECT_EQ(FrameLong(10), c.stackedPc);
        for (auto [reg, value] : c.after) EXPECT_EQ(g_Cpu.regs[reg], value) << "register " << reg;
        EXPECT_EQ(m.PeekWord(0x1234), 0u);  // nothing written after a faulting read
        EXPECT_EQ(TestMachine::ioLog.size(), c.deviceBusError ? 1u : 0u);
    }
}

}  // namespace
}  // namespace move_b_test
