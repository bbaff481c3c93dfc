// A machine with code at $1000, a supervisor stack at $8000, every exception vector pointing
// into a handler area, and a step of one instruction that reports its cycles.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "cpu/engine.h"
#include "cpu/tests/test_machine.h"

class GroupFixture : public ::testing::Test {
protected:
    static constexpr uint32_t kCode = 0x1000;
    static constexpr uint32_t kStack = 0x8000;
    static constexpr uint32_t kHandlers = 0x40000;
    static constexpr uint16_t kCcrMask = 0x1F;

    explicit GroupFixture(unsigned options = 0) : m(options) { m.SetVectors(kHandlers); }

    // Places the code at kCode and starts there with clean registers.
    void Load(std::initializer_list<uint16_t> code, uint16_t sr = 0x2700) {
        m.PokeCode(kCode, code);
        for (uint32_t& r : g_Cpu.regs) r = 0;
        g_Cpu.otherSp = 0x6000;
        m.Start(kCode, kStack, sr);
    }
    // Runs one instruction and returns the cycles it cost.
    int32_t Step() {
        const int32_t before = g_Cpu.elapsedCycles;
        CpuRun(0);
        return g_Cpu.elapsedCycles - before;
    }
    uint8_t PeekByte(uint32_t address) const {
        const uint32_t w = m.PeekWord(address & ~1u);
        return static_cast<uint8_t>((address & 1) ? w : w >> 8);
    }
    uint16_t Ccr() const { return g_Cpu.sr & kCcrMask; }

    TestMachine m;
};
