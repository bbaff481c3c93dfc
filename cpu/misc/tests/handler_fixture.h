// A small machine for the line 4 and line 5 handler tests: 1 MB of RAM, vectors into a handler
// area, code at kCode, supervisor stack at kStack, A0 at kData; and the table-driven check of
// charged cycles, nominal count and pairing credit.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "cpu/tests/test_machine.h"

namespace handler_test {

constexpr uint32_t kCode = 0x1000;
constexpr uint32_t kData = 0x2000;
constexpr uint32_t kStack = 0x8000;
constexpr uint32_t kUserStack = 0x6000;
constexpr uint32_t kHandlers = 0x40000;
constexpr uint32_t HandlerOf(uint32_t vector) { return kHandlers + 4 * vector; }

// Code at kCode; supervisor mode (or sr), A0 = kData, other registers 0, condition codes clear.
inline void Load(TestMachine& m, const std::vector<uint16_t>& code, uint16_t sr = 0x2700) {
    m.SetVectors(kHandlers);
    for (size_t i = 0; i < code.size(); ++i) m.PokeWord(kCode + 2 * static_cast<uint32_t>(i), code[i]);
    m.Start(kCode, (sr & 0x2000) ? kStack : kUserStack, sr);
    g_Cpu.otherSp = (sr & 0x2000) ? kUserStack : kStack;
    g_Cpu.a[0] = kData;
}

// Runs exactly one instruction; the cycles it was charged.
inline int32_t Step() {
    const int32_t before = g_Cpu.elapsedCycles;
    CpuRun(0);
    return g_Cpu.elapsedCycles - before;
}

class HandlerTest : public ::testing::Test {
protected:
    explicit HandlerTest(unsigned options = 0) : m(options) {}
    void Load(const std::vector<uint16_t>& code, uint16_t sr = 0x2700) { handler_test::Load(m, code, sr); }
    TestMachine m;
};

class HandlerIoTest : public HandlerTest {
protected:
    HandlerIoTest() : HandlerTest(TestMachine::kWithIo) {}
};

// One row of a cycle table: the instruction, the cycles charged before rounding, the nominal
// count stored, and whether a pairing credit of 4 survives it.
struct CycleCase {
    const char* name;
    std::vector<uint16_t> code;
    uint32_t cycles;
    uint32_t nominal;
    bool keepsCredit;
};

inline void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }

// Runs the row's instruction with a credit of 4 on entry.
inline void ExpectCycles(const CycleCase& c) {
    TestMachine m;
    Load(m, c.code);
    g_CpuPairingCredit = 4;
    g_CpuNominalCycles = 0xDEAD;
    EXPECT_EQ(Step(), static_cast<int32_t>((c.cycles + 3) & ~3u)) << c.name;
    EXPECT_EQ(g_CpuNominalCycles, c.nominal) << c.name;
    EXPECT_EQ(g_CpuPairingCredit, c.keepsCredit ? 4u : 0u) << c.name;
}

}  // namespace handler_test
