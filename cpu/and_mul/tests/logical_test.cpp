// AND (line C) and OR (line 8), the one logical template in both directions: results and flags,
// the split charge with its access positions, the nominal count (none to memory), the credit
// never touched, the byte step of A7, and a faulting operand ending the instruction.
#include <string>
#include <vector>

#include "cpu/tests/handler_fixture.h"

namespace {

using handler_test::kData;
using handler_test::OnLine;

constexpr uint16_t kAndLine = 0xC000, kOrLine = 0x8000;

struct ResultCase {
    const char* name;
    uint16_t opcode;  // AND form; the OR form is the same opcode on line 8
    uint32_t d0, d1;
    uint32_t andD0, orD0;
    uint8_t andCcr, orCcr;  // from X set, V and C set before
};
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

const ResultCase kResults[] = {
    {"byte_keeps_upper_bits", 0xC001, 0xFFFFFF80, 0x0000000F, 0xFFFFFF00, 0xFFFFFF8F, 0x14, 0x18},
    {"word_sign_is_bit_15", 0xC041, 0x0000FFFF, 0x00008000, 0x00008000, 0x0000FFFF, 0x18, 0x18},
    {"long_sign_is_bit_31", 0xC081, 0x80000001, 0xF0000000, 0x80000000, 0xF0000001, 0x18, 0x18},
    {"same_register", 0xC080, 0x00000000, 0x0, 0x00000000, 0x00000000, 0x14, 0x14},
};

class LogicalResult : public ::testing::TestWithParam<ResultCase> {};

TEST_P(LogicalResult, CombinesAndSetsNZ) {
    const ResultCase& c = GetParam();
    for (const uint16_t line : {kAndLine, kOrLine}) {
        TestMachine m;
        handler_test::Load(m, {OnLine(c.opcode, line)}, 0x2700 | 0x13);
        g_Cpu.d[0] = c.d0;
        g_Cpu.d[1] = c.d1;
        handler_test::Step();
        EXPECT_EQ(g_Cpu.d[0], line == kAndLine ? c.andD0 : c.orD0) << std::hex << line;
        EXPECT_EQ(g_Cpu.sr & 0x1F, line == kAndLine ? c.andCcr : c.orCcr) << std::hex << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LogicalResult, ::testing::ValuesIn(kResults), handler_test::CaseName());

constexpr int kNoNominal = -1;
struct TimingCase {
    const char* name;
    std::vector<uint16_t> code;  // AND form, operand in the I/O region through A0 or (xxx).L
    int before;                  // charged before the first access
    int total;
    int nominal;
    bool isLong;
};
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

const TimingCase kTimings[] = {
    {"b_ind_to_dn", {0xC210}, 4, 8, 8, false},
    {"b_predec_to_dn", {0xC220}, 8, 12, 10, false},
    {"w_index_to_dn", {0xC270, 0x1000}, 12, 16, 14, false},
    {"l_ind_to_dn", {0xC290}, 8, 16, 14, true},
    {"l_predec_to_dn", {0xC2A0}, 12, 20, 16, true},
    {"l_index_to_dn", {0xC2B0, 0x1000}, 16, 24, 20, true},
    {"l_absl_to_dn", {0xC2B9, 0x00FF, 0x8100}, 16, 24, 22, true},
    {"l_dn_to_dn", {0xC280}, -1, 8, 8, true},
    {"l_imm_to_dn", {0xC2BC, 0x0000, 0x0001}, -1, 16, 16, true},
    {"b_to_predec", {0xC320}, 12, 16, kNoNominal, false},
    {"w_to_ind", {0xC350}, 8, 12, kNoNominal, false},
    {"l_to_index", {0xC3B0, 0x1000}, 20, 28, kNoNominal, true},
    {"l_to_absl", {0xC3B9, 0x00FF, 0x8100}, 20, 28, kNoNominal, true},
};

class LogicalTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(LogicalTiming, SplitChargeAroundTheAccesses) {
    const TimingCase& c = GetParam();
    for (const uint16_t line : {kAndLine, kOrLine})
        for (const int32_t budget : {0, 2}) {
            TestMachine m(TestMachine::kWithIo);
            std::vector<uint16_t> code = c.code;
            code[0] = OnLine(code[0], line);
            handler_test::Load(m, code);
            g_Cpu.a[0] = 0xFF8104;
            g_CpuPairingCredit = 4;
            g_CpuNominalCycles = 0xDEAD;
            CpuRun(budget);
            SCOPED_TRACE(::testing::Message() << std::hex << line << " budget " << std::dec << budget);
            EXPECT_EQ(g_Cpu.elapsedCycles, c.total);  // no realignment: the 2 stay
            EXPECT_EQ(g_CpuNominalCycles, c.nominal == kNoNominal ? 0xDEADu : static_cast<uint32_t>(c.nominal));
            EXPECT_EQ(g_CpuPairingCredit, 4u);
            if (c.before < 0) {
                EXPECT_TRUE(TestMachine::ioLog.empty());
                continue;
            }
            ASSERT_FALSE(TestMachine::ioLog.empty());
            EXPECT_EQ(TestMachine::ioLog.front().position, c.before);
            EXPECT_EQ(TestMachine::ioLog.back().position, c.before + (c.isLong ? 4 : 0));
        }
}

INSTANTIATE_TEST_SUITE_P(Tables, LogicalTiming, ::testing::ValuesIn(kTimings), handler_test::CaseName());

// Byte steps: A7 by 2, A6 by 1, in both directions.
TEST(LogicalSteps, ByteThroughA7StepsByTwo) {
    for (const uint16_t line : {kAndLine, kOrLine}) {
        TestMachine m;
        handler_test::Load(m, {OnLine(0xC21F, line), OnLine(0xC21E, line), OnLine(0xC327, line)});
        g_Cpu.a[6] = kData;
        const uint32_t sp = g_Cpu.a[7];
        handler_test::Step();  // (A7)+,D1
        EXPECT_EQ(g_Cpu.a[7], sp + 2);
        handler_test::Step();  // (A6)+,D1
        EXPECT_EQ(g_Cpu.a[6], kData + 1);
        handler_test::Step();  // D1,-(A7)
        EXPECT_EQ(g_Cpu.a[7], sp);
    }
}

// A read-modify-write at an odd address: one address error at the read, nothing written, (An)+
// unchanged, the flags of before in the frame and after it.
TEST(LogicalFault, OddOperandEndsAtTheRead) {
    for (const uint16_t line : {kAndLine, kOrLine}) {
        TestMachine m;
        handler_test::Load(m, {OnLine(0xC158, line)}, 0x2700 | 0x0F);  // D0,(A0)+
        g_Cpu.a[0] = kData + 1;
        m.PokeWord(kData, 0x1234);
        EXPECT_EQ(handler_test::Step(), 8 + 56);
        EXPECT_EQ(g_Cpu.a[0], kData + 1);
        EXPECT_EQ(m.PeekWord(kData), 0x1234u);
        EXPECT_EQ(g_Cpu.pc, handler_test::HandlerOf(3));
        EXPECT_EQ(m.PeekWord(g_Cpu.a[7] + 8) & 0x1F, 0x0Fu);  // stacked SR
        EXPECT_EQ(g_Cpu.sr & 0x0F, 0x0F);
    }
}

}  // namespace
