// Deliberate differences between the engine and the reference 68000.
//
// A rule names one design difference and says, for one test, which differences between
// the engine's and the reference's final state it accounts for. A test whose every
// difference is accounted for by some rule is a deviation (a pass by those rules); any
// difference left over is a failure. Rules look at the instruction (opcode, registers,
// the reference's bus cycles), never at test or file names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/cpu/state_compare.h"
#include "tests/cpu/test_file.h"

namespace cputest {

// An address error seen in the reference's bus cycles.
struct ReferenceAddressFault {
    bool write = false;
    bool instructionFetch = false;  // the next fetch after a jump, branch or return to an odd address
    uint32_t cyclesBefore = 0;      // reference cycles before the faulting bus cycle
    uint32_t frame = 0;             // reference's final SSP: the status word of the 14-byte frame
};

struct RuleContext {
    const CpuTestCase& test;
    const ActualOutcome& actual;
    std::optional<ReferenceAddressFault> addressFault;
};

struct DeviationRule {
    const char* name;  // one word, shown in "DEV <name> <test>"
    bool (*applies)(const RuleContext& ctx);
    bool (*explains)(const RuleContext& ctx, const Difference& diff);
};

const std::vector<DeviationRule>& DeviationRules();

std::optional<ReferenceAddressFault> FindAddressFault(const CpuTestCase& test);

struct Verdict {
    std::vector<size_t> rulesUsed;        // indexes into DeviationRules(), in table order
    std::vector<Difference> unexplained;  // empty: passed (a deviation when rulesUsed is not)
    bool Passed() const { return unexplained.empty(); }
};

Verdict Judge(const CpuTestCase& test, const ActualOutcome& actual, const std::vector<Difference>& diffs);

}  // namespace cputest
