// MULU and MULS: the charge from the source word's bit pattern, (38 + EA + 2n) on the grid,
// where n counts one bits (MULU) or bit changes with a 0 below bit 0 (MULS); the product and its
// flags; the count recorded as 0 and the pairing credit cleared.
#include <string>
#include <vector>

#include "cpu/tests/handler_fixture.h"

namespace {

using handler_test::kData;

constexpr uint16_t kMulu = 0xC0C0, kMuls = 0xC1C0;  // destination D0

struct MultiplyCase {
    const char* name;
    uint16_t opcode;  // source field included
    uint16_t source;  // the source word (D1's low word, the word at A0, A0 - 2 or the immediate)
    uint32_t d0;
    uint32_t product;
    uint32_t cycles;  // charged, already on the grid
};
void PrintTo(const MultiplyCase& c, std::ostream* os) { *os << c.name; }

const MultiplyCase kCases[] = {
    // MULU, D1 source (E = 0): n = number of ones.
    {"mulu_dn_0000", kMulu | 0x01, 0x0000, 0x12345678, 0x00000000, 40},
    {"mulu_dn_0001", kMulu | 0x01, 0x0001, 0x0000FFFF, 0x0000FFFF, 40},
    {"mulu_dn_0003", kMulu | 0x01, 0x0003, 0x00000002, 0x00000006, 44},
    {"mulu_dn_ffff", kMulu | 0x01, 0xFFFF, 0x0000FFFF, 0xFFFE0001, 72},
    {"mulu_dn_upper_word_of_dx_lost", kMulu | 0x01, 0x0001, 0xFFFF1234, 0x00001234, 40},
    // MULU from memory: E is added before the rounding.
    {"mulu_ind_0001", kMulu | 0x10, 0x0001, 0xFFFF1234, 0x00001234, 44},
    {"mulu_predec_0000", kMulu | 0x20, 0x0000, 0x00000005, 0x00000000, 44},
    {"mulu_predec_0001", kMulu | 0x20, 0x0001, 0x00000005, 0x00000005, 48},
    {"mulu_imm_ffff", kMulu | 0x3C, 0xFFFF, 0x0000FFFF, 0xFFFE0001, 76},
    // MULS, D1 source: n = bit changes.
    {"muls_dn_0000", kMuls | 0x01, 0x0000, 0x00005555, 0x00000000, 40},
    {"muls_dn_ffff", kMuls | 0x01, 0xFFFF, 0x00000003, 0xFFFFFFFD, 40},
    {"muls_dn_5555", kMuls | 0x01, 0x5555, 0x00000003, 0x0000FFFF, 72},
    {"muls_dn_aaaa", kMuls | 0x01, 0xAAAA, 0x00000001, 0xFFFFAAAA, 68},
    {"muls_dn_1234", kMuls | 0x01, 0x1234, 0x00000001, 0x00001234, 56},
    {"muls_dn_8000_squared", kMuls | 0x01, 0x8000, 0x00008000, 0x40000000, 40},
    {"muls_dn_7fff", kMuls | 0x01, 0x7FFF, 0xFFFF8000, 0xC0008000, 44},
    {"muls_dn_upper_word_of_dx_lost", kMuls | 0x01, 0x0003, 0xFFFF0002, 0x00000006, 44},
    {"muls_ind_8000", kMuls | 0x10, 0x8000, 0x00008000, 0x40000000, 44},
    {"muls_predec_0000", kMuls | 0x20, 0x0000, 0x12345678, 0x00000000, 44},
    {"muls_predec_ffff", kMuls | 0x20, 0xFFFF, 0x00000001, 0xFFFFFFFF, 48},
    {"muls_imm_5555", kMuls | 0x3C, 0x5555, 0x00000001, 0x00005555, 76},
    {"muls_imm_ffff", kMuls | 0x3C, 0xFFFF, 0x00000003, 0xFFFFFFFD, 44},
};

class Multiply : public ::testing::TestWithParam<MultiplyCase> {};

TEST_P(Multiply, ChargesByTheSourceBitPattern) {
    const MultiplyCase& c = GetParam();
    TestMachine m;
    std::vector<uint16_t> code = {c.opcode};
    if ((c.opcode & 0x3F) == 0x3C) code.push_back(c.source);
    handler_test::Load(m, code, 0x2700 | 0x10 | 0x03);  // X, V and C set before
    g_Cpu.d[0] = c.d0;
    g_Cpu.d[1] = 0xFFFF0000 | c.source;  // the upper word of a Dn source plays no part
    m.PokeWord(kData, c.source);
    m.PokeWord(kData - 2, c.source);
    g_CpuPairingCredit = 4;
    g_CpuNominalCycles = 0xDEAD;
    EXPECT_EQ(handler_test::Step(), static_cast<int32_t>(c.cycles));
    EXPECT_EQ(g_Cpu.d[0], c.product);
    const uint16_t ccr = g_Cpu.sr & 0x1F;
    EXPECT_EQ(ccr, 0x10 | (c.product >> 31 ? 0x08 : 0) | (c.product == 0 ? 0x04 : 0));
    EXPECT_EQ(g_CpuNominalCycles, 0u);
    EXPECT_EQ(g_CpuPairingCredit, 0u);
    if ((c.opcode & 0x38) == 0x20) {
        EXPECT_EQ(g_Cpu.a[0], kData - 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Patterns, Multiply, ::testing::ValuesIn(kCases), handler_test::CaseName());

// The charge is rounded before the budget is: 15 - 44 = -29, realigned to -32.
TEST(MultiplyRounding, ChargeRoundedBeforeTheBudget) {
    TestMachine m;
    handler_test::Load(m, {kMuls | 0x01});
    g_Cpu.d[1] = 0x0001;  // n = 2: 38 + 4 = 42, charged 44
    CpuRun(15);
    EXPECT_EQ(g_Cpu.elapsedCycles, 15 + 32);
}

// The source read sees the instruction's start, also behind extension words.
TEST(MultiplyPosition, SourceReadAtTheStart) {
    TestMachine m(TestMachine::kWithIo);
    handler_test::Load(m, {static_cast<uint16_t>(kMulu | 0x39), 0x00FF, 0x8100});  // MULU (xxx).L,D0
    TestMachine::ioReadValue = 0x0003;
    EXPECT_EQ(handler_test::Step(), 52 + 4);  // E = 12, n = 2
    ASSERT_EQ(TestMachine::ioLog.size(), 1u);
    EXPECT_EQ(TestMachine::ioLog[0].position, 0);
}

// An odd source ends the instruction at the read: the fault's 56 alone, D0 and A0 unchanged.
TEST(MultiplyFault, OddSourceEndsAtTheRead) {
    TestMachine m;
    handler_test::Load(m, {kMulu | 0x18});  // MULU (A0)+,D0
    g_Cpu.a[0] = kData + 1;
    g_Cpu.d[0] = 0x1234;
    EXPECT_EQ(handler_test::Step(), 56);
    EXPECT_EQ(g_Cpu.d[0], 0x1234u);
    EXPECT_EQ(g_Cpu.pc, handler_test::HandlerOf(3));
}

}  // namespace
