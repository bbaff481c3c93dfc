// Comparison of the engine's state after one instruction with the reference state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/cpu/test_file.h"

namespace cputest {

// What the engine left after running one test's instruction.
struct ActualOutcome {
    CpuRegisters regs;  // pc: the address of the next instruction (not of the next prefetch)
    uint32_t cycles = 0;
    bool halted = false;
    std::function<uint16_t(uint32_t address)> readWord;
};

enum class DiffKind { Register, Sr, Pc, Memory, Cycles, Halted };

struct Difference {
    DiffKind kind;
    int reg = 0;           // Register: 0-7 D0-D7, 8-14 A0-A6, 15 USP, 16 SSP
    uint32_t address = 0;  // Memory: the word's address
    uint32_t expected = 0;
    uint32_t actual = 0;
};

constexpr int kRegUsp = 15;
constexpr int kRegSsp = 16;
constexpr int kRegisterCount = 17;

uint32_t RegisterValue(const CpuRegisters& regs, int reg);
const char* RegisterName(int reg);

// The reference counts in bus cycles of 2; the engine charges on the 4-cycle grid.
inline uint32_t ExpectedCycles(const CpuTestCase& test) { return (test.totalCycles + 3) & ~3u; }

// Every register, SR, PC (the reference's is the next prefetch, 4 beyond the engine's),
// every final RAM word the test lists, the cycles, and whether the engine halted.
std::vector<Difference> CompareOutcome(const CpuTestCase& test, const ActualOutcome& actual);

std::string DescribeDifference(const Difference& diff);

}  // namespace cputest
