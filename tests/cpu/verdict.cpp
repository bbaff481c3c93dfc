// Applies the deviation rules to the differences of one test.
#include <algorithm>

#include "tests/cpu/deviation_rules.h"

namespace cputest {
namespace {

// Instructions whose next fetch can be at an odd address: branches, jumps, returns, DBcc. A
// program-space fault of any other instruction is a PC-relative data read.
bool ChangesFlow(uint16_t opcode) {
    return (opcode & 0xF000) == 0x6000 || (opcode & 0xFF80) == 0x4E80 || opcode == 0x4E73 || opcode == 0x4E75 ||
           opcode == 0x4E77 || (opcode & 0xF0F8) == 0x50C8;
}

}  // namespace

std::optional<ReferenceAddressFault> FindAddressFault(const CpuTestCase& test) {
    uint32_t cycles = 0;
    for (const BusTransaction& t : test.transactions) {
        if (t.kind == BusKind::ReadAddressError || t.kind == BusKind::WriteAddressError) {
            ReferenceAddressFault fault;
            fault.write = t.kind == BusKind::WriteAddressError;
            fault.instructionFetch = (t.functionCode & 3) == 2 && ChangesFlow(test.Opcode());
            fault.cyclesBefore = cycles;
            fault.frame = test.expected.regs.ssp;
            return fault;
        }
        cycles += t.cycles;
    }
    return std::nullopt;
}

Verdict Judge(const CpuTestCase& test, const ActualOutcome& actual, const std::vector<Difference>& diffs) {
    Verdict verdict;
    if (diffs.empty()) return verdict;
    RuleContext ctx{test, actual, FindAddressFault(test)};
    const std::vector<DeviationRule>& rules = DeviationRules();
    std::vector<size_t> applicable;
    for (size_t i = 0; i < rules.size(); ++i)
        if (rules[i].applies(ctx)) applicable.push_back(i);
    for (const Difference& diff : diffs) {
        auto rule =
            std::find_if(applicable.begin(), applicable.end(), [&](size_t i) { return rules[i].explains(ctx, diff); });
        if (rule == applicable.end()) verdict.unexplained.push_back(diff);
        else if (std::find(verdict.rulesUsed.begin(), verdict.rulesUsed.end(), *rule) == verdict.rulesUsed.end())
            verdict.rulesUsed.push_back(*rule);
    }
    std::sort(verdict.rulesUsed.begin(), verdict.rulesUsed.end());
    return verdict;
}

}  // namespace cputest
