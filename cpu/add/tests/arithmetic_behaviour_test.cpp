// Operand behaviour of both arithmetic lines: immediates and the prefetch latch, a register that
// is source and destination, the A7 byte step, and faulting accesses.
#include "cpu/add/tests/arithmetic_fixture.h"

namespace {

using namespace arithmetic_test;
using handler_test::HandlerOf;
using handler_test::kCode;
using handler_test::kStack;

class ArithmeticBehaviour : public ::testing::TestWithParam<uint16_t> {
protected:
    uint16_t Op(uint16_t addOpcode) const { return OnLine(addOpcode, GetParam()); }
    // dst + src on line D, dst - src on line 9.
    uint32_t Combine(uint32_t dst, uint32_t src) const { return GetParam() == kAddLine ? dst + src : dst - src; }
    void Load(const std::vector<uint16_t>& code, uint16_t sr = 0x2700) { handler_test::Load(m, code, sr); }
    TestMachine m;
};

// The instruction before stores D2 into the first immediate word of the next one.
constexpr uint16_t kMoveWordD2ToA1 = 0x3282;  // MOVE.W D2,(A1)
constexpr uint16_t kMoveLongD2ToA1 = 0x2282;  // MOVE.L D2,(A1)

TEST_P(ArithmeticBehaviour, WordImmediateToAddressRegisterIsReadFromMemory) {
    Load({kMoveWordD2ToA1, Op(0xD0FC), 0x0001});  // ADDA.W #1,A0
    g_Cpu.a[1] = kCode + 4;
    g_Cpu.d[2] = 0x0010;
    g_Cpu.a[0] = 0x1000;
    handler_test::Step();
    handler_test::Step();
    EXPECT_EQ(g_Cpu.a[0], Combine(0x1000, 0x10));
}

TEST_P(ArithmeticBehaviour, WordImmediateToDataRegisterComesFromTheLatch) {
    Load({kMoveWordD2ToA1, Op(0xD07C), 0x0001});  // ADD.W #1,D0
    g_Cpu.a[1] = kCode + 4;
    g_Cpu.d[2] = 0x0010;
    handler_test::Step();
    handler_test::Step();
    EXPECT_EQ(g_Cpu.d[0], Combine(0, 1) & 0xFFFF);
    EXPECT_EQ(m.PeekWord(kCode + 4), 0x0010u);
}

TEST_P(ArithmeticBehaviour, LongImmediateTakesOnlyItsHighWordFromTheLatch) {
    Load({kMoveLongD2ToA1, Op(0xD1FC), 0x0001, 0x0002});  // ADDA.L #$00010002,A0
    g_Cpu.a[1] = kCode + 4;
    g_Cpu.d[2] = 0x00050006;
    g_Cpu.a[0] = 0x1000;
    handler_test::Step();
    handler_test::Step();
    EXPECT_EQ(g_Cpu.a[0], Combine(0x1000, 0x00010006));
}

TEST_P(ArithmeticBehaviour, AddressRegisterStepsBeforeItIsTheDestination) {
    Load({Op(0xD4DA)});  // ADDA.W (A2)+,A2
    g_Cpu.a[2] = 0x3000;
    m.PokeWord(0x3000, 0x0010);
    handler_test::Step();
    EXPECT_EQ(g_Cpu.a[2], Combine(0x3002, 0x10));

    Load({Op(0xD4E2)});  // ADDA.W -(A2),A2
    g_Cpu.a[2] = 0x3002;
    handler_test::Step();
    EXPECT_EQ(g_Cpu.a[2], Combine(0x3000, 0x10));
}

TEST_P(ArithmeticBehaviour, ExtendedMemoryThroughOneRegisterStepsTwice) {
    Load({Op(0xD108)});  // ADDX.B -(A0),-(A0)
    g_Cpu.a[0] = 0x3002;
    m.PokeWord(0x3000, 0x1203);  // destination $12 at $3000, source $03 at $3001
    handler_test::Step();
    EXPECT_EQ(g_Cpu.a[0], 0x3000u);
    EXPECT_EQ(m.PeekWord(0x3000), (Combine(0x12, 0x03) << 8) | 0x03);

    Load({Op(0xDF0F)});  // ADDX.B -(A7),-(A7): two byte steps of 2
    m.PokeWord(kStack - 4, 0x1200);
    m.PokeWord(kStack - 2, 0x0300);
    handler_test::Step();
    EXPECT_EQ(g_Cpu.a[7], kStack - 4);
    EXPECT_EQ(m.PeekWord(kStack - 4), (Combine(0x12, 0x03) << 8) & 0xFF00);
}

TEST_P(ArithmeticBehaviour, ByteStepThroughA7IsTwo) {
    Load({Op(0xD11F)});  // ADD.B D0,(A7)+
    handler_test::Step();
    EXPECT_EQ(g_Cpu.a[7], kStack + 2);
    Load({Op(0xD11E)});  // ADD.B D0,(A6)+
    g_Cpu.a[6] = 0x3000;
    handler_test::Step();
    EXPECT_EQ(g_Cpu.a[6], 0x3001u);
}

// The frame of an access fault: status word, fault address, opcode, SR, PC.
uint32_t FrameFaultAddress(const TestMachine& m) { return m.PeekLong(kStack - 12); }
uint32_t FrameSr(const TestMachine& m) { return m.PeekWord(kStack - 6); }

TEST_P(ArithmeticBehaviour, OddPostIncrementSourceStopsAtTheRead) {
    Load({Op(0xD059)}, 0x2700 | X | N);  // ADD.W (A1)+,D0
    g_Cpu.a[1] = 0x3001;
    g_Cpu.d[0] = 0x12345678;
    g_CpuNominalCycles = 0xDEAD;
    EXPECT_EQ(handler_test::Step(), 4 + 56);
    EXPECT_EQ(g_Cpu.pc, HandlerOf(3));
    EXPECT_EQ(g_Cpu.a[1], 0x3001u);
    EXPECT_EQ(g_Cpu.d[0], 0x12345678u);
    EXPECT_EQ(g_Cpu.sr & 0x1F, X | N);
    EXPECT_EQ(FrameFaultAddress(m), 0x3001u);
    EXPECT_EQ(g_CpuNominalCycles, 0xDEADu);
}

TEST_P(ArithmeticBehaviour, ExtendedMemoryDestinationFaultKeepsBothSteps) {
    Load({Op(0xD149)});  // ADDX.W -(A1),-(A0)
    g_Cpu.a[1] = 0x3004;
    g_Cpu.a[0] = 0x3101;
    m.PokeWord(0x3002, 0x1111);
    EXPECT_EQ(handler_test::Step(), 56);
    EXPECT_EQ(g_Cpu.pc, HandlerOf(3));
    EXPECT_EQ(g_Cpu.a[1], 0x3002u);
    EXPECT_EQ(g_Cpu.a[0], 0x30FFu);
    EXPECT_EQ(FrameFaultAddress(m), 0x30FFu);
    EXPECT_EQ(m.PeekWord(0x3002), 0x1111u);
}

TEST_P(ArithmeticBehaviour, WriteFaultStacksTheFlagsOfTheResult) {
    Load({Op(0xD190)});  // ADD.L D0,(A0): unmapped, read as all ones, the write faults
    g_Cpu.a[0] = 0x200000;
    g_Cpu.d[0] = 1;
    EXPECT_EQ(handler_test::Step(), 12 + 56);
    EXPECT_EQ(g_Cpu.pc, HandlerOf(2));
    const uint32_t expectedCcr = GetParam() == kAddLine ? (X | Z | C) : N;
    EXPECT_EQ(FrameSr(m) & 0x1F, expectedCcr);
    EXPECT_EQ(FrameFaultAddress(m), 0x200000u);
}

INSTANTIATE_TEST_SUITE_P(Lines, ArithmeticBehaviour, ::testing::Values(kAddLine, kSubLine), LineName);

}  // namespace
