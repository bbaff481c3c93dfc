// cpu_single_step [--lines L,...] [--verbose] FILE...
// Runs every test of the given 68000 test files through the engine, one instruction each,
// and compares the outcome with the reference. Exit status 1 when any test failed or any
// file could not be read.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/cpu/deviation_rules.h"
#include "tests/cpu/flat_ram_machine.h"
#include "tests/cpu/single_step.h"
#include "tests/cpu/state_compare.h"
#include "tests/cpu/test_file.h"

namespace {

using namespace cputest;

struct Options {
    unsigned lineMask = kAllOpcodeLines;  // bit n: keep opcodes whose top nibble is n
    bool verbose = false;
    std::vector<std::string> files;
};

void PrintUsage() {
    std::fprintf(stderr,
                 "usage: cpu_single_step [--lines L,...] [--verbose] FILE...\n"
                 "  --lines L,...  keep only tests whose opcode's top nibble is one of the hex digits\n"
                 "  --verbose      one line per failure (FAIL) and per deviation (DEV)\n");
}

// Turns a comma-separated list of hex digits into a bit mask: "4,e" sets bits 4 and 14, giving
// 0x4010. The flag makes digits and commas alternate, so "4e", ",4" and "4,,e" are refused. On
// failure the mask may be partly filled, and the caller must not use it.
bool ParseLines(const char* text, unsigned& mask) {
    mask = 0;
    bool digitExpected = true;
    for (const char* p = text; *p; ++p) {
        if (*p == ',' && !digitExpected) {
            digitExpected = true;
            continue;
        }
        const char* hex = "0123456789abcdef";
        // Setting bit 0x20 turns 'E' into 'e' and leaves '0' to '9' unchanged, since they already
        // have it.
        const char* digit = *p ? std::strchr(hex, *p | 0x20) : nullptr;
        if (!digitExpected || !digit) return false;
        mask |= 1u << (digit - hex);
        digitExpected = false;
    }
    // Still expecting a digit here means the text was empty or ended in a comma.
    return !digitExpected;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--verbose") == 0) {
            options.verbose = true;
        } else if (std::strcmp(argv[i], "--lines") == 0) {
            // The increment takes the option's value; the test against argc comes first, so a
            // trailing --lines fails before its missing value is read. A repeated --lines replaces
            // the earlier mask, because ParseLines starts from 0.
            if (++i == argc || !ParseLines(argv[i], options.lineMask)) return false;
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            // Only a double dash marks an unknown option; an argument with a single dash is taken
            // as a file name.
            return false;
        } else {
            options.files.push_back(argv[i]);
        }
    }
    return !options.files.empty();
}

struct Tally {
    unsigned passed = 0;  // including the deviations
    unsigned failed = 0;
    unsigned deviations = 0;
};

std::string JoinRuleNames(const std::vector<size_t>& rules) {
    std::string names;
    for (size_t i : rules) {
        if (!names.empty()) names += '+';
        names += DeviationRules()[i].name;
    }
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage();
        return 2;
    }
    // One machine serves all files, since only one may exist at a time; RunSingleStep clears the
    // words tracked from the previous test.
    FlatRamMachine machine;
    Tally total;
    bool unreadable = false;
    // Indexed like DeviationRules(), so the indexes in rulesUsed can be used directly.
    std::vector<unsigned> ruleCounts(DeviationRules().size());
    for (const std::string& path : options.files) {
        std::vector<CpuTestCase> tests;
        std::string error;
        if (!ReadCpuTestFile(path, tests, error, options.lineMask)) {
            std::printf("%s: error: %s\n", path.c_str(), error.c_str());
            // The run goes on with the other files, but the exit status will still be 1.
            unreadable = true;
            continue;
        }
        Tally file;
        for (const CpuTestCase& test : tests) {
            ActualOutcome actual = RunSingleStep(machine, test);
            // The outcome's readWord looks into the machine's live RAM, so comparing and judging
            // must be finished before the next RunSingleStep changes it.
            Verdict verdict = Judge(test, actual, CompareOutcome(test, actual));
            if (!verdict.Passed()) {
                ++file.failed;
                if (options.verbose) {
                    std::string what;
                    for (const Difference& d : verdict.unexplained)
                        what += (what.empty() ? "" : "; ") + DescribeDifference(d);
                    std::printf("FAIL %s: %s\n", test.name.c_str(), what.c_str());
                }
                continue;
            }
            ++file.passed;
            if (verdict.rulesUsed.empty()) continue;
            ++file.deviations;
            // A test explained by two rules counts once for each, so the rule counts can add up to
            // more than the deviations.
            for (size_t i : verdict.rulesUsed) ++ruleCounts[i];
            if (options.verbose)
                std::printf("DEV %s %s\n", JoinRuleNames(verdict.rulesUsed).c_str(), test.name.c_str());
        }
        std::printf("%s: %u passed, %u failed, %u deviations\n", path.c_str(), file.passed, file.failed,
                    file.deviations);
        total.passed += file.passed;
        total.failed += file.failed;
        total.deviations += file.deviations;
    }
    if (options.verbose)
        for (size_t i = 0; i < ruleCounts.size(); ++i)
            std::printf("rule %s: %u tests\n", DeviationRules()[i].name, ruleCounts[i]);
    std::printf("%u passed, %u failed\n", total.passed, total.failed);
    // Groups as (total.failed || unreadable) ? 1 : 0; deviations alone leave the status 0.
    return total.failed || unreadable ? 1 : 0;
}
