// Word moves beyond the cycle table and the tables all sizes share: registers named on both
// sides, MOVEA.W's sign extension and rounding, the prefetch latch, and access faults.
#include <utility>
#include <vector>

#include "cpu/tests/handler_fixture.h"

namespace move_w_test {

using namespace handler_test;
using MoveWordTest = StartedIoTest;

namespace {

// Every register the source step reads or steps is read or stepped before the destination's.
TEST_F(MoveWordTest, RegistersNamedOnBothSides) {
    const RegisterCase cases[] = {
        {"MOVEA.W (A0)+,A0", {0x3058}, {{kA0, 0x3000}}, {{0x3000, 0x1234}}, {{kA0, 0x00001234}}, {}, {}},
        {"MOVEA.W -(A0),A0", {0x3060}, {{kA0, 0x3002}}, {{0x3000, 0xC000}}, {{kA0, 0xFFFFC000}}, {}, {}},
        {"MOVEA.W 4(A0),A0", {0x3068, 0x0004}, {{kA0, 0x3000}}, {{0x3004, 0x0042}}, {{kA0, 0x42}}, {}, {}},
        {"MOVEA.W 0(A1,A0.W),A0",
         {0x3071, 0x8000},
         {{kA0 + 1, 0x3000}, {kA0, 0x10}},
         {{0x3010, 0x8765}},
         {{kA0, 0xFFFF8765}},
         {},
         {}},
        {"MOVEA.W (A1)+,A0",
         {0x3059},
         {{kA0 + 1, 0x3000}},
         {{0x3000, 0x7FFF}},
         {{kA0, 0x7FFF}, {kA0 + 1, 0x3002}},
         {},
         {}},
        {"MOVE.W (A0)+,(A0)+", {0x30D8}, {{kA0, 0x3000}}, {{0x3000, 0x1111}}, {{kA0, 0x3004}}, {{0x3002, 0x1111}}, {}},
        {"MOVE.W (A0)+,0(A0,A0.W)",
         {0x3198, 0x8000},
         {{kA0, 0x3000}},
         {{0x3000, 0x8000}},
         {{kA0, 0x3002}},
         {{0x6004, 0x8000}},
         {}},
        {"MOVE.W (A0)+,$10(A1,A0.W)",
         {0x3398, 0x8010},
         {{kA0, 0x7FFE}, {kA0 + 1, 0x9000}},
         {{0x7FFE, 0x1212}},
         {{kA0, 0x8000}},
         {{0x1010, 0x1212}},
         {}},
        {"MOVE.W -(A2),-2(A2,D0.L)",
         {0x35A2, 0x08FE},
         {{kA0 + 2, 0x2000}, {0, 0x10}},
         {{0x1FFE, 0x7777}},
         {{kA0 + 2, 0x1FFE}},
         {{0x200C, 0x7777}},
         {}},
        {"MOVE.W (A0)+,2(A0)",
         {0x3158, 0x0002},
         {{kA0, 0x3000}},
         {{0x3000, 0x4444}},
         {{kA0, 0x3002}},
         {{0x3004, 0x4444}},
         {}},
        {"MOVE.W A3,(A3)+", {0x36CB}, {{kA0 + 3, 0x3000}}, {}, {{kA0 + 3, 0x3002}}, {{0x3000, 0x3000}}, {}},
        {"MOVE.W A0,-(A0)", {0x3108}, {{kA0, 0x3002}}, {}, {{kA0, 0x3000}}, {{0x3000, 0x3002}}, {}},
        {"MOVE.W -(A0),-(A0)", {0x3120}, {{kA0, 0x3004}}, {{0x3002, 0x6666}}, {{kA0, 0x3000}}, {{0x3000, 0x6666}}, {}},
        {"MOVE.W 0(A0,D0.W),D0",
         {0x3030, 0x0000},
         {{kA0, 0x3000}, {0, 0xABCD0010}},
         {{0x3010, 0x5555}},
         {{0, 0xABCD5555}},
         {},
         {}},
        {"MOVE.W D3,D3", {0x3603}, {{3, 0x12348000}}, {}, {{3, 0x12348000}}, {}, {}},
        // Addresses wrap at 32 bits and reach the bus as their low 24 bits.
        {"MOVE.W -(A0),D0 from 0", {0x3020}, {{kA0, 0}}, {}, {{kA0, 0xFFFFFFFE}}, {}, {0xFFFFFE}},
        {"MOVE.W (A0)+,D0 from $FFFFFE", {0x3018}, {{kA0, 0xFFFFFE}}, {}, {{kA0, 0x01000000}}, {}, {0xFFFFFE}},
        {"MOVE.W D0,$20(A0) from $FFFFFFF0",
         {0x3140, 0x0020},
         {{kA0, 0xFFFFFFF0}, {0, 0x9999}},
         {},
         {{kA0, 0xFFFFFFF0}},
         {{0x0010, 0x9999}},
         {}},
        {"MOVE.W -(A3),(A3)+", {0x36E3}, {{kA0 + 3, 0xFF8102}}, {}, {{kA0 + 3, 0xFF8102}}, {}, {0xFF8100, 0xFF8100}},
        {"MOVE.W (A0)+,-(A0)", {0x3118}, {{kA0, 0xFF8100}}, {}, {{kA0, 0xFF8100}}, {}, {0xFF8100, 0xFF8100}},
        {"MOVE.W -(A0),(A0)", {0x30A0}, {{kA0, 0xFF8102}}, {}, {{kA0, 0xFF8100}}, {}, {0xFF8100, 0xFF8100}},
    };
    for (const RegisterCase& c : cases) ExpectRegisterCase(c, MemoryUnit::kWord);
}

// The prefetch latch around word moves: a move's write into plain memory leaves the following
// instruction's opcode and first extension word as they were, except MOVEA.W's immediate.
constexpr int kD5 = 5, kA5 = 13;

// What follows the writing move.
const std::vector<uint16_t> kMoveImmediateToD5 = {0x3A3C, 0x1111};            // MOVE.W #$1111,D5
const std::vector<uint16_t> kMoveaImmediateToA5 = {0x3A7C, 0x1111};           // MOVEA.W #$1111,A5
const std::vector<uint16_t> kMoveImmediateToAbsW = {0x31FC, 0x1111, 0x0400};  // MOVE.W #$1111,$0400.W

struct LatchCase {
    const char* name;
    std::vector<uint16_t> writer;  // at kCode; the next instruction follows it
    uint32_t a0;
    uint32_t d1;
    const std::vector<uint16_t>& next;
    int reg;            // the register the next instruction loads ...
    uint32_t expected;  // ... and its value afterwards
};

TEST_F(MoveWordTest, WritesIntoTheFollowingInstruction) {
    const LatchCase cases[] = {
        // The word at $3000 that (A0) sources read is $2222, or MOVEQ #$33,D5 ($7A33).
        {"MOVE.W D1,(A0) over the next opcode", {0x3081}, 0x1002, 0x7A33, kMoveImmediateToD5, kD5, 0xFFFF1111},
        {"MOVE.W D1,(A0) over the next immediate", {0x3081}, 0x1004, 0x2222, kMoveImmediateToD5, kD5, 0xFFFF1111},
        {"MOVE.W D1,(A0) over MOVEA.W's immediate", {0x3081}, 0x1004, 0x2222, kMoveaImmediateToA5, kA5, 0x2222},
        {"MOVE.W D1,(xxx).L keeps the latch", {0x33C1, 0x0000, 0x1008}, 0, 0x2222, kMoveImmediateToD5, kD5, 0xFFFF1111},
        {"MOVE.W #imm,(xxx).L keeps the latch",
         {0x33FC, 0x2222, 0x0000, 0x100A},
         0,
         0,
         kMoveImmediateToD5,
         kD5,
         0xFFFF1111},
        {"MOVE.W (A0),(xxx).W keeps the latch", {0x31D0, 0x1006}, 0x3000, 0, kMoveImmediateToD5, kD5, 0xFFFF1111},
        {"MOVE.W (A0),(xxx).L over the next immediate",
         {0x33D0, 0x0000, 0x1008},
         0x3000,
         0,
         kMoveImmediateToD5,
         kD5,
         0xFFFF2222},
        {"MOVE.W (A0),(xxx).L over the next opcode",
         {0x33D0, 0x0000, 0x1006},
         0x3002,
         0,
         kMoveImmediateToD5,
         kD5,
         0x33},
    };
    for (const LatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> code = c.writer;
        code.insert(code.end(), c.next.begin(), c.next.end());
        for (size_t i = 0; i < code.size(); ++i) m.PokeWord(kCode + 2 * i, code[i]);
        m.PokeWord(0x3000, 0x2222);
        m.PokeWord(0x3002, 0x7A33);
        m.Start(kCode, kStack);
        g_Cpu.a[0] = c.a0;
        g_Cpu.d[1] = c.d1;
        g_Cpu.d[5] = 0xFFFF0000;
        g_Cpu.a[5] = 0;
        Run();
        Run();
        EXPECT_EQ(g_Cpu.regs[c.reg], c.expected);
    }
}

TEST_F(MoveWordTest, AWriteIntoALaterExtensionWordTakesEffect) {
    Code({0x3081, 0x31FC, 0x1111, 0x0400});  // MOVE.W D1,(A0); MOVE.W #$1111,$0400.W
    g_Cpu.a[0] = 0x1006;                     // its address word
    g_Cpu.d[1] = 0x0500;
    Run();
    Run();
    EXPECT_EQ(m.PeekWord(0x0500), 0x1111u);
    EXPECT_EQ(m.PeekWord(0x0400), 0u);
}

struct RoundingCase {
    const char* name;
    std::vector<uint16_t> code;
    uint32_t nominal;
    int32_t cost[4];  // from a budget of 0, 1, 2, 3
};

// MOVEA.W charges its count after the read and rounds the budget down to the 4-cycle grid.
TEST_F(MoveWordTest, MoveaRoundsTheBudgetDown) {
    const RoundingCase cases[] = {
        {"MOVEA.W D1,A0", {0x3041}, 4, {4, 5, 6, 7}},
        {"MOVEA.W (A1),A0", {0x3051}, 8, {8, 9, 10, 11}},
        {"MOVEA.W -(A1),A0", {0x3061}, 10, {12, 13, 10, 11}},
        {"MOVEA.W 0(A1),A0", {0x3069, 0x0000}, 12, {12, 13, 14, 15}},
        {"MOVEA.W 2(A1,D0.W),A0", {0x3071, 0x0002}, 14, {16, 17, 14, 15}},
        {"MOVEA.W $3000.L,A0", {0x3079, 0x0000, 0x3000}, 16, {16, 17, 18, 19}},
    };
    for (const RoundingCase& c : cases) {
        for (int32_t budget = 0; budget < 4; ++budget) {
            SCOPED_TRACE(testing::Message() << c.name << " from " << budget);
            for (size_t i = 0; i < c.code.size(); ++i) m.PokeWord(kCode + 2 * i, c.code[i]);
            m.Start(kCode, kStack);
            g_Cpu.a[1] = 0x3002;
            EXPECT_EQ(Run(budget), c.cost[budget]);
            EXPECT_EQ(g_CpuNominalCycles, c.nominal);
        }
    }
    // From a budget of 4, -(A1) leaves -6, rounded to -8: the slice ends after it.
    Code({0x3061});
    m.Start(kCode, kStack);
    g_Cpu.a[1] = 0x3002;
    EXPECT_EQ(Run(4), 12);
}

TEST_F(MoveWordTest, MoveaReadsAtTheStartAndRoundsOverWaitStates) {
    const struct {
        uint16_t opcode;
        uint32_t a1;
        int32_t wait;
        int32_t cost;
    } cases[] = {
        {0x3051, 0xFF8100, 4, 12},  // MOVEA.W (A1),A0
        {0x3061, 0xFF8102, 4, 16},  // MOVEA.W -(A1),A0
        {0x3061, 0xFF8102, 2, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wait);
        Code({c.opcode});
        m.Start(kCode, kStack);
        g_Cpu.a[1] = c.a1;
        TestMachine::ioLog.clear();
        TestMachine::ioWaitStates = c.wait;
        EXPECT_EQ(Run(), c.cost);
        ASSERT_EQ(TestMachine::ioLog.size(), 1u);
        EXPECT_EQ(TestMachine::ioLog[0].position, 0);
    }
}

// A credit left by the previous instruction passes through MOVEA.W from -(An) to the next
// MOVE.W from -(An).
TEST_F(MoveWordTest, MoveaFromPreDecrementPassesTheCreditOn) {
    Code({0x3061, 0x3022});  // MOVEA.W -(A1),A0; MOVE.W -(A2),D0
    g_Cpu.a[1] = 0x3002;
    g_Cpu.a[2] = 0x3002;
    g_CpuPairingCredit = 4;
    EXPECT_EQ(Run(), 12);
    EXPECT_EQ(g_CpuPairingCredit, 4u);
    EXPECT_EQ(Run(), 8);
    EXPECT_EQ(g_CpuPairingCredit, 0u);
}

struct FaultCase {
    const char* name;
    std::vector<uint16_t> code;
    RegisterValues before;
    uint32_t vector;
    uint32_t faultAddress;
    int32_t cost;        // the move's pieces up to the fault (with a credit of 4), plus the fault's 56
    uint32_t stackedPc;  // the next word the move had not read
    uint16_t stackedSr;  // condition codes set before a faulting write stand
    RegisterValues after;
};

// A fault ends the move at the faulting access: -(An) keeps its decrement, (An)+ is not stepped
// after an address error, nothing later is fetched, written or charged.
TEST_F(MoveWordTest, AFaultEndsTheMoveAtTheFaultingAccess) {
    const FaultCase cases[] = {
        {"MOVE.W (A0),$1234.W", {0x31D0, 0x1234}, {{kA0, 0x2001}}, 3, 0x2001, 60, 0x1002, 0x2705, {{kA0, 0x2001}}},
        {"MOVE.W D0,(A0)", {0x3080}, {{0, 0x8000}, {kA0, 0x2001}}, 3, 0x2001, 60, 0x1002, 0x2708, {}},
        // 8 before the read less the credit of 4 it gave back, then the fault.
        {"MOVE.W -(A0),D0",
         {0x3020},
         {{0, 0x5555}, {kA0, 0x2001}},
         3,
         0x1FFF,
         60,
         0x1002,
         0x2705,
         {{kA0, 0x1FFF}, {0, 0x5555}}},
        {"MOVE.W (A0)+,D0", {0x3018}, {{kA0, 0x2001}}, 3, 0x2001, 60, 0x1002, 0x2705, {{kA0, 0x2001}}},
        {"MOVE.W D0,-(A0)", {0x3100}, {{0, 0}, {kA0, 0x2001}}, 3, 0x1FFF, 60, 0x1002, 0x2704, {{kA0, 0x1FFF}}},
        {"MOVE.W D0,(A0)+", {0x30C0}, {{0, 1}, {kA0, 0x2001}}, 3, 0x2001, 60, 0x1002, 0x2700, {{kA0, 0x2001}}},
        {"MOVE.W D0,$1235.W", {0x31C0, 0x1235}, {{0, 0x8000}}, 3, 0x1235, 64, 0x1004, 0x2708, {}},
        {"MOVE.W D0,$00001235.L", {0x33C0, 0x0000, 0x1235}, {{0, 0x8000}}, 3, 0x1235, 68, 0x1006, 0x2708, {}},
        {"MOVE.W (A0),$1234.L", {0x33D0, 0x0000, 0x1234}, {{kA0, 0x2001}}, 3, 0x2001, 60, 0x1002, 0x2705, {}},
        {"MOVE.W D0,$00200000.L", {0x33C0, 0x0020, 0x0000}, {{0, 0x8000}}, 2, 0x200000, 68, 0x1006, 0x2708, {}},
        {"MOVEA.W (A1),A0",
         {0x3051},
         {{kA0, 0x5555}, {kA0 + 1, 0x2001}},
         3,
         0x2001,
         56,
         0x1002,
         0x2705,
         {{kA0, 0x5555}}},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < c.code.size(); ++i) m.PokeWord(kCode + 2 * i, c.code[i]);
        m.Start(kCode, kStack, 0x2705);
        for (auto [reg, value] : c.before) g_Cpu.regs[reg] = value;
        g_CpuPairingCredit = 4;
        const int32_t cost = Run();
        EXPECT_EQ(cost, c.cost);
        EXPECT_EQ(g_Cpu.pc, 0x40000u + 4 * c.vector);
        EXPECT_EQ(g_Cpu.a[7], kFrame);
        EXPECT_EQ(FrameWord(0), (c.code[0] & 0xFFE0u) | 5u);
        EXPECT_EQ(FrameLong(2), c.faultAddress);
        EXPECT_EQ(FrameWord(6), c.code[0]);
        EXPECT_EQ(FrameWord(8), c.stackedSr);
        EXPECT_EQ(FrameLong(10), c.stackedPc);
        for (auto [reg, value] : c.after) EXPECT_EQ(g_Cpu.regs[reg], value) << "register " << reg;
        EXPECT_EQ(m.PeekWord(0x1234), 0u);  // nothing written
        // MOVE.W settles the credit before its first access; MOVEA.W only after its read.
        EXPECT_EQ(g_CpuPairingCredit, c.code[0] == 0x3051 ? 4u : 0u);
    }
}

// The single write-back rule: (An)+ is stepped unless its access takes an address error, so a
// bus error signalled by the device leaves it stepped, on a read as on a write.
TEST_F(MoveWordTest, ABusErrorLeavesPostIncrementStepped) {
    const struct {
        const char* name;
        uint16_t opcode;
        int32_t cost;
        uint16_t stackedSr;
    } cases[] = {
        {"MOVE.W (A1)+,D0", 0x3019, 4 + 56, 0x2700},
        {"MOVE.W D0,(A1)+", 0x32C0, 4 + 56, 0x2708},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Code({c.opcode});
        m.Start(kCode, kStack);
        g_Cpu.a[1] = 0xFF8100;
        g_Cpu.d[0] = 0x8000;
        TestMachine::ioSignalBusError = true;
        EXPECT_EQ(Run(), c.cost);
        EXPECT_EQ(g_Cpu.pc, 0x40000u + 4 * 2);
        EXPECT_EQ(g_Cpu.a[1], 0xFF8102u);
        EXPECT_EQ(g_Cpu.d[0], 0x8000u);
        EXPECT_EQ(FrameWord(8), c.stackedSr);
    }
}

}  // namespace
}  // namespace move_w_test
