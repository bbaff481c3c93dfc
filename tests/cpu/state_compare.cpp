/*
 * Lists every mismatch between a test's expected final state and what the engine left, and turns a
 * mismatch into text. CompareOutcome walks registers, SR, PC, the listed RAM words, cycles and the
 * halt flag in that order, and an empty result means full agreement. RAM the test does not list is
 * not compared.
 */
#include "tests/cpu/state_compare.h"

#include <cstdio>

namespace cputest {

// Numbers 0 to 7 are D0 to D7 and 8 to 14 are A0 to A6, so 10 reads a[2]. Anything else that is
// not kRegUsp yields SSP, so the caller must keep reg in range.
uint32_t RegisterValue(const CpuRegisters& regs, int reg) {
    if (reg < 8) return regs.d[reg];
    if (reg < 15) return regs.a[reg - 8];
    return reg == kRegUsp ? regs.usp : regs.ssp;
}

const char* RegisterName(int reg) {
    static const char* const kNames[kRegisterCount] = {"D0", "D1", "D2", "D3", "D4", "D5", "D6",  "D7", "A0",
                                                       "A1", "A2", "A3", "A4", "A5", "A6", "USP", "SSP"};
    return reg >= 0 && reg < kRegisterCount ? kNames[reg] : "?";
}

std::vector<Difference> CompareOutcome(const CpuTestCase& test, const ActualOutcome& actual) {
    std::vector<Difference> diffs;
    const CpuRegisters& want = test.expected.regs;
    for (int reg = 0; reg < kRegisterCount; ++reg) {
        uint32_t e = RegisterValue(want, reg), a = RegisterValue(actual.regs, reg);
        if (e != a) diffs.push_back({DiffKind::Register, reg, 0, e, a});
    }
    if (want.sr != actual.regs.sr) diffs.push_back({DiffKind::Sr, 0, 0, want.sr, actual.regs.sr});
    // The test's PC runs 4 ahead of the engine's: an expected 0x1006 matches an actual 0x1002. The
    // difference stores the adjusted value, so both sides are on the engine's scale.
    if (want.pc - 4 != actual.regs.pc) diffs.push_back({DiffKind::Pc, 0, 0, want.pc - 4, actual.regs.pc});
    for (const RamWord& w : test.expected.ram) {
        // Reads the machine's memory as it is now, so this must run before another test is loaded.
        uint16_t a = actual.readWord(w.address);
        if (a != w.value) diffs.push_back({DiffKind::Memory, 0, w.address, w.value, a});
    }
    if (ExpectedCycles(test) != actual.cycles)
        diffs.push_back({DiffKind::Cycles, 0, 0, ExpectedCycles(test), actual.cycles});
    // A halt is recorded even when all else matches, with 0 as expected and 1 as actual.
    if (actual.halted) diffs.push_back({DiffKind::Halted, 0, 0, 0, 1});
    return diffs;
}

std::string DescribeDifference(const Difference& d) {
    char text[96];
    switch (d.kind) {
        case DiffKind::Register:
            std::snprintf(text, sizeof text, "%s $%08X, expected $%08X", RegisterName(d.reg), d.actual, d.expected);
            break;
        case DiffKind::Sr: std::snprintf(text, sizeof text, "SR $%04X, expected $%04X", d.actual, d.expected); break;
        case DiffKind::Pc: std::snprintf(text, sizeof text, "PC $%08X, expected $%08X", d.actual, d.expected); break;
        case DiffKind::Memory:
            std::snprintf(text, sizeof text, "word at $%06X $%04X, expected $%04X", d.address, d.actual, d.expected);
            break;
        case DiffKind::Cycles: std::snprintf(text, sizeof text, "cycles %u, expected %u", d.actual, d.expected); break;
        case DiffKind::Halted: std::snprintf(text, sizeof text, "the CPU halted"); break;
    }
    return text;
}

}  // namespace cputest
