// EXG: the three forms exchange all 32 bits, both reads before both writes; 6 cycles (8 on the
// grid), 6 recorded, the pairing credit set to 4 and the condition codes untouched.
#include <string>

#include "cpu/tests/handler_fixture.h"

namespace {

struct ExchangeCase {
    const char* name;
    uint16_t opcode;
    unsigned fixed, other;  // register numbers 0-15 (D0-D7, A0-A7)
};
void PrintTo(const ExchangeCase& c, std::ostream* os) { *os << c.name; }

const ExchangeCase kForms[] = {
    {"d0_d1", 0xC141, 0, 1},   {"d7_d0", 0xCF40, 7, 0},  {"d3_d3", 0xC743, 3, 3},  {"a2_a5", 0xC54D, 10, 13},
    {"a5_a5", 0xCB4D, 13, 13}, {"a7_a0", 0xCF48, 15, 8}, {"d2_a2", 0xC58A, 2, 10}, {"d0_a7", 0xC18F, 0, 15},
};

class Exchange : public ::testing::TestWithParam<ExchangeCase> {};

TEST_P(Exchange, SwapsWholeRegisters) {
    const ExchangeCase& c = GetParam();
    TestMachine m;
    handler_test::Load(m, {c.opcode}, 0x2700 | 0x1F);
    for (unsigned r = 0; r < 16; ++r) g_Cpu.regs[r] = 0x11223344u * (r + 1);
    const uint32_t fixed = g_Cpu.regs[c.fixed], other = g_Cpu.regs[c.other];
    const uint32_t usp = g_Cpu.otherSp;
    g_CpuPairingCredit = 0;
    EXPECT_EQ(handler_test::Step(), 8);
    EXPECT_EQ(g_Cpu.regs[c.fixed], other);
    EXPECT_EQ(g_Cpu.regs[c.other], fixed);
    EXPECT_EQ(g_Cpu.otherSp, usp);  // A7 is the active stack pointer only
    EXPECT_EQ(g_Cpu.sr & 0x1F, 0x1F);
    EXPECT_EQ(g_CpuNominalCycles, 6u);
    EXPECT_EQ(g_CpuPairingCredit, 4u);
}

INSTANTIATE_TEST_SUITE_P(Forms, Exchange, ::testing::ValuesIn(kForms), handler_test::CaseName());

// With MOVE.B -(A1),D0 after it, the pair costs the sum of the nominal 6 and 10.
TEST(ExchangeCredit, GivenBackByTheNextMove) {
    TestMachine m;
    handler_test::Load(m, {0xC141, 0x1021});
    g_Cpu.a[1] = 0x3001;
    CpuRun(16);
    EXPECT_EQ(g_Cpu.elapsedCycles, 16);
    EXPECT_EQ(g_Cpu.pc, handler_test::kCode + 4);
}

// From a count of 13: 13 - 6 = 7, realigned to 4.
TEST(ExchangeCredit, RealignsTheBudget) {
    TestMachine m;
    handler_test::Load(m, {0xC141, 0x4E71});
    CpuRun(13);
    // EXG leaves 4, the NOP then 0: two instructions in 13 cycles.
    EXPECT_EQ(g_Cpu.elapsedCycles, 13);
    EXPECT_EQ(g_Cpu.pc, handler_test::kCode + 4);
}

}  // namespace
