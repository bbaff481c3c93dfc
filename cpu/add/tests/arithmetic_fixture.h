// Shared by the line D and line 9 tests: the two lines' opcode bases, and the table-driven check
// of an instruction on D0, D1 and A0 (result and condition codes).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "cpu/tests/handler_fixture.h"

namespace arithmetic_test {

using namespace handler_test;

// An ADD opcode moved to line 9 (OnLine) is the SUB of the same form.
constexpr uint16_t kAddLine = 0xD000;
constexpr uint16_t kSubLine = 0x9000;
// Names a test run for both lines.
inline std::string LineName(const ::testing::TestParamInfo<uint16_t>& info) {
    return info.param == kAddLine ? "LineD" : "Line9";
}

struct Registers {
    uint32_t d0, d1, a0;
};

// One instruction on registers: D0, D1 and A0 before, D0 and A0 after, the CCR before and after.
struct FlagCase {
    const char* name;
    uint16_t opcode;
    uint8_t ccrBefore;
    Registers before;
    uint32_t d0After, a0After;
    uint8_t ccrAfter;
};
inline void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

inline void ExpectFlags(const FlagCase& c) {
    TestMachine m;
    Load(m, {c.opcode}, static_cast<uint16_t>(0x2700 | c.ccrBefore));
    g_Cpu.d[0] = c.before.d0;
    g_Cpu.d[1] = c.before.d1;
    g_Cpu.a[0] = c.before.a0;
    Step();
    EXPECT_EQ(g_Cpu.d[0], c.d0After) << c.name;
    EXPECT_EQ(g_Cpu.a[0], c.a0After) << c.name;
    EXPECT_EQ(g_Cpu.d[1], c.before.d1) << c.name;
    EXPECT_EQ(g_Cpu.sr & 0x1F, c.ccrAfter) << c.name;
}

}  // namespace arithmetic_test
