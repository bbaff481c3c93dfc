#include <gtest/gtest.h>

#include <string>

#include "tests/cpu/deviation_rules.h"

namespace {

using namespace cputest;

// A BSR.b at $2000 to the odd target $1FFF: the chip pushes the return address, then the
// fetch at the target faults and it pushes the 14-byte frame.
constexpr uint32_t kFrame = 0x1000 - 4 - 14;

CpuTestCase OddBranchTest() {
    CpuTestCase t;
    t.initial.prefetch[0] = 0x61FD;
    t.initial.regs.pc = 0x2004;
    t.initial.regs.sr = 0x2700;
    t.initial.regs.ssp = 0x1000;
    t.expected.regs.ssp = kFrame;
    BusTransaction fault{BusKind::ReadAddressError, 4, 6, 0x1FFE};
    t.transactions = {{BusKind::Idle, 2}, {BusKind::Write, 4}, {BusKind::Write, 4}, fault};
    return t;
}

// The engine's frame: status word, fault address, instruction register, SR, PC.
struct EngineFrame {
    uint16_t words[7] = {0x61E5, 0x0000, 0x1FFF, 0x61FD, 0x2700, 0x0000, 0x1FFF};
    ActualOutcome Outcome(uint32_t cycles) const {
        ActualOutcome actual;
        actual.cycles = cycles;
        actual.readWord = [this](uint32_t a) -> uint16_t {
            return a >= kFrame && a < kFrame + 14 ? words[(a - kFrame) / 2] : 0;
        };
        return actual;
    }
};

int RuleIndex(const char* name) {
    for (size_t i = 0; i < DeviationRules().size(); ++i)
        if (std::string(DeviationRules()[i].name) == name) return int(i);
    return -1;
}

TEST(CpuVerdict, FindsTheReferenceFaultAndItsFrame) {
    auto fault = FindAddressFault(OddBranchTest());
    ASSERT_TRUE(fault.has_value());
    EXPECT_FALSE(fault->write);
    EXPECT_TRUE(fault->instructionFetch);
    EXPECT_EQ(fault->cyclesBefore, 10u);
    EXPECT_EQ(fault->frame, kFrame);
    CpuTestCase plain = OddBranchTest();
    plain.transactions.pop_back();
    EXPECT_FALSE(FindAddressFault(plain).has_value());
}

// A program-space fault of an instruction that does not change the flow is its PC-relative
// data read, not a fetch: MOVE.W d16(PC),D0 reading an odd address.
TEST(CpuVerdict, PcRelativeReadIsADataFault) {
    CpuTestCase t = OddBranchTest();
    t.initial.prefetch[0] = 0x303A;
    t.transactions = {{BusKind::ReadAddressError, 4, 6, 0x2101}};
    auto fault = FindAddressFault(t);
    ASSERT_TRUE(fault.has_value());
    EXPECT_FALSE(fault->instructionFetch);
}

TEST(CpuVerdict, FrameAndTimingOfTheDesignAreADeviation) {
    const EngineFrame frame;
    const ActualOutcome actual = frame.Outcome(76);  // BSR 20, the fault 56
    const std::vector<Difference> diffs = {
        {DiffKind::Memory, 0, kFrame, 0x61F6, 0x61E5},       // the chip's status word
        {DiffKind::Memory, 0, kFrame + 12, 0x2002, 0x1FFF},  // a stacked PC of the chip's kind
        {DiffKind::Cycles, 0, 0, 68, 76},
    };
    Verdict v = Judge(OddBranchTest(), actual, diffs);
    EXPECT_TRUE(v.Passed());
    ASSERT_EQ(v.rulesUsed.size(), 2u);
    EXPECT_EQ(int(v.rulesUsed[0]), RuleIndex("address-error-frame"));
    EXPECT_EQ(int(v.rulesUsed[1]), RuleIndex("fault-costs-56"));
}

TEST(CpuVerdict, AnythingElseStillFails) {
    const CpuTestCase t = OddBranchTest();
    EngineFrame wrongPc;
    wrongPc.words[6] = 0x2002;
    struct Case {
        const char* what;
        EngineFrame frame;
        Difference diff;
    } cases[] = {
        {"wrong status word", {}, {DiffKind::Memory, 0, kFrame, 0x61F6, 0x61E4}},
        {"stacked PC not the odd target", wrongPc, {DiffKind::Memory, 0, kFrame + 12, 0x1FFF, 0x2002}},
        {"fault address", {}, {DiffKind::Memory, 0, kFrame + 4, 0x1FFF, 0x0000}},
        {"instruction register", {}, {DiffKind::Memory, 0, kFrame + 6, 0x61FD, 0x0000}},
        {"fault cost other than 56", {}, {DiffKind::Cycles, 0, 0, 68, 72}},
        {"a register", {}, {DiffKind::Register, 0, 0, 1, 2}},
        {"SR", {}, {DiffKind::Sr, 0, 0, 0x2700, 0x2704}},
    };
    for (const Case& c : cases) {
        Verdict v = Judge(t, c.frame.Outcome(76), {c.diff});
        EXPECT_FALSE(v.Passed()) << c.what;
        EXPECT_EQ(v.unexplained.size(), 1u) << c.what;
    }
    CpuTestCase noFault = t;
    noFault.transactions.pop_back();
    EXPECT_FALSE(Judge(noFault, EngineFrame().Outcome(76), {{DiffKind::Cycles, 0, 0, 68, 76}}).Passed());
}

TEST(CpuVerdict, NoDifferenceIsAPlainPass) {
    Verdict v = Judge(OddBranchTest(), ActualOutcome{}, {});
    EXPECT_TRUE(v.Passed());
    EXPECT_TRUE(v.rulesUsed.empty());
}

}  // namespace
