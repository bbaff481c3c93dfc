// DIVU and DIVS: quotient and remainder, overflow (register kept, V set), the fixed counts with
// their credit rule, and the zero-divide trap with its frame.
#include <string>
#include <vector>

#include "cpu/tests/handler_fixture.h"

namespace {

using namespace handler_test;

constexpr uint16_t kDivu = 0x80C1, kDivs = 0x81C1;  // <D1>,D0

struct DivideCase {
    const char* name;
    uint16_t opcode;
    uint32_t dividend;
    uint16_t divisor;
    uint32_t result;
    uint8_t ccr;  // from X and C set before
};
void PrintTo(const DivideCase& c, std::ostream* os) { *os << c.name; }

const DivideCase kCases[] = {
    {"divu_fits_n_from_bit_15", kDivu, 0x0000FFFF, 1, 0x0000FFFF, X | N},
    {"divu_overflow", kDivu, 0x00010000, 1, 0x00010000, X | V},
    {"divu_largest", kDivu, 0xFFFEFFFF, 0xFFFF, 0xFFFEFFFF, X | N},
    {"divu_quotient_10001", kDivu, 0xFFFFFFFF, 0xFFFF, 0xFFFFFFFF, X | V},
    {"divu_z_from_quotient", kDivu, 3, 5, 0x00030000, X | Z},
    {"divs_minus7_by_2", kDivs, 0xFFFFFFF9, 2, 0xFFFFFFFD, X | N},
    {"divs_7_by_minus2", kDivs, 7, 0xFFFE, 0x0001FFFD, X | N},
    {"divs_minus7_by_minus2", kDivs, 0xFFFFFFF9, 0xFFFE, 0xFFFF0003, X},
    {"divs_minus32768_fits", kDivs, 0xFFFF8000, 1, 0x00008000, X | N},
    {"divs_32768_overflows", kDivs, 0x00008000, 1, 0x00008000, X | V},
    {"divs_minus32768_by_minus1", kDivs, 0xFFFF8000, 0xFFFF, 0xFFFF8000, X | V},
    {"divs_min_by_minus1", kDivs, 0x80000000, 0xFFFF, 0x80000000, X | V},
    {"divs_5_by_minus1", kDivs, 5, 0xFFFF, 0x0000FFFB, X | N},
};

class Divide : public ::testing::TestWithParam<DivideCase> {};

TEST_P(Divide, QuotientRemainderOrOverflow) {
    const DivideCase& c = GetParam();
    TestMachine m;
    handler_test::Load(m, {c.opcode}, 0x2700 | X | C);
    g_Cpu.d[0] = c.dividend;
    g_Cpu.d[1] = 0xABCD0000 | c.divisor;  // the upper word plays no part
    const bool isSigned = c.opcode & 0x0100;
    EXPECT_EQ(handler_test::Step(), isSigned ? 152 : 136);  // fits and overflow cost the same
    EXPECT_EQ(g_Cpu.d[0], c.result);
    EXPECT_EQ(g_Cpu.sr & 0x1F, c.ccr);
    EXPECT_EQ(g_CpuNominalCycles, isSigned ? 150u : 133u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Divide, ::testing::ValuesIn(kCases), handler_test::CaseName());

// DIVU D0,D0 with 5: quotient 1, remainder 0.
TEST(DivideSameRegister, DividesByItself) {
    TestMachine m;
    handler_test::Load(m, {0x80C0});
    g_Cpu.d[0] = 5;
    handler_test::Step();
    EXPECT_EQ(g_Cpu.d[0], 1u);
    EXPECT_EQ(g_Cpu.sr & 0x1F, 0);
}

struct CostCase {
    const char* name;
    std::vector<uint16_t> code;  // divisor 2 at A0, A0 - 2 and in the immediate
    uint32_t nominal;
    bool keepsCredit;  // base rule: kept when the count is not a multiple of 4
};
void PrintTo(const CostCase& c, std::ostream* os) { *os << c.name; }

const CostCase kCosts[] = {
    {"divu_ind", {0x80D0}, 137, true},
    {"divu_predec", {0x80E0}, 139, true},
    {"divu_absl", {0x80F9, 0x0000, kData}, 145, true},
    {"divu_imm", {0x80FC, 0x0002}, 137, true},
    {"divs_predec", {0x81E0}, 156, false},
    {"divs_index", {0x81F0, 0x1000}, 160, false},
    {"divs_disp", {0x81E8, 0x0000}, 158, true},
    {"divs_pc_index", {0x81FB, 0x1000 | 0x06}, 160, false},
};

class DivideCost : public ::testing::TestWithParam<CostCase> {};

TEST_P(DivideCost, FixedCountAfterTheRead) {
    const CostCase& c = GetParam();
    TestMachine m;
    handler_test::Load(m, c.code);
    m.PokeWord(kData, 2);
    m.PokeWord(kData - 2, 2);
    m.PokeWord(handler_test::kCode + 2 + 6, 2);  // d8(PC,D1) with d8 = 6
    g_Cpu.d[0] = 10;
    g_CpuPairingCredit = 4;
    EXPECT_EQ(handler_test::Step(), static_cast<int32_t>((c.nominal + 3) & ~3u));
    EXPECT_EQ(g_Cpu.d[0], 5u);
    EXPECT_EQ(g_CpuNominalCycles, c.nominal);
    EXPECT_EQ(g_CpuPairingCredit, c.keepsCredit ? 4u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Tables, DivideCost, ::testing::ValuesIn(kCosts), handler_test::CaseName());

// DIVU #0,D1: vector 5 with the PC after the immediate, 42 (44 on the grid), D1 and every flag
// kept, C included.
TEST(DivideByZero, TrapsWithThePcOfTheNextInstruction) {
    TestMachine m;
    handler_test::Load(m, {0x82FC, 0x0000}, 0x2700 | X | N | C);
    g_Cpu.d[1] = 0x12345678;
    EXPECT_EQ(handler_test::Step(), 44);
    EXPECT_EQ(g_Cpu.pc, handler_test::HandlerOf(5));
    EXPECT_EQ(g_Cpu.d[1], 0x12345678u);
    EXPECT_EQ(g_Cpu.sr & 0x1F, X | N | C);
    EXPECT_EQ(g_Cpu.a[7], handler_test::kStack - 6);
    EXPECT_EQ(m.PeekWord(g_Cpu.a[7]), 0x2700u | X | N | C);
    EXPECT_EQ(m.PeekLong(g_Cpu.a[7] + 2), handler_test::kCode + 4);
    EXPECT_EQ(g_CpuNominalCycles, 42u);
}

// From user mode: supervisor mode, the frame on the supervisor stack; -(A0) still decremented.
TEST(DivideByZero, FromUserModeWithPredecrement) {
    TestMachine m;
    handler_test::Load(m, {0x81E0}, 0x0000);  // DIVS -(A0),D0
    m.PokeWord(kData - 2, 0);
    EXPECT_EQ(handler_test::Step(), 44);  // 38 + 6
    EXPECT_EQ(g_Cpu.pc, handler_test::HandlerOf(5));
    EXPECT_TRUE(g_Cpu.sr & 0x2000);
    EXPECT_EQ(g_Cpu.a[7], handler_test::kStack - 6);
    EXPECT_EQ(g_Cpu.a[0], kData - 2);
}

// An odd source ends the instruction at the read: the fault's 56, the register and flags kept.
TEST(DivideFault, OddSourceEndsAtTheRead) {
    TestMachine m;
    handler_test::Load(m, {0x84D8}, 0x2700 | Z);  // DIVU (A0)+,D2
    g_Cpu.a[0] = kData + 1;
    g_Cpu.d[2] = 0x100;
    EXPECT_EQ(handler_test::Step(), 56);
    EXPECT_EQ(g_Cpu.a[0], kData + 1);
    EXPECT_EQ(g_Cpu.d[2], 0x100u);
    EXPECT_EQ(g_Cpu.pc, handler_test::HandlerOf(3));
    EXPECT_EQ(g_Cpu.sr & 0x1F, Z);
}

}  // namespace
