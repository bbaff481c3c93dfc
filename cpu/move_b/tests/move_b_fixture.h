// Shared set-up of the line-1 tests: the engine's test machine with its recording callback
// region at $FF8000-$FFFFFF, code placed at kCode, one instruction run at a time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cpu/engine.h"
#include "cpu/tests/test_machine.h"

namespace move_b_test {

constexpr uint32_t kCode = 0x1000;
constexpr uint32_t kStack = 0x8000;
constexpr uint32_t kFrame = kStack - 14;  // a bus error frame below kStack
constexpr uint32_t kHandlers = 0x40000;   // vector n leads to kHandlers + 4 * n

class MoveByteTest : public ::testing::Test {
protected:
    MoveByteTest() : machine(TestMachine::kWithIo) {
        machine.SetVectors(kHandlers);
        machine.Start(kCode, kStack);
    }

    void Code(const std::vector<uint16_t>& words) {
        for (size_t i = 0; i < words.size(); ++i) machine.PokeWord(kCode + 2 * i, words[i]);
    }

    // Runs one slice from the current PC with the given budget (0 or less: one instruction)
    // and returns the cycles it used.
    int32_t Run(int32_t budget = 0) {
        g_Cpu.elapsedCycles = 0;
        CpuRun(budget);
        return g_Cpu.elapsedCycles;
    }

    uint32_t PeekByte(uint32_t address) const {
        const uint32_t w = machine.PeekWord(address & ~1u);
        return (address & 1) ? w & 0xFF : w >> 8;
    }
    void PokeByte(uint32_t address, uint32_t value) {
        const uint32_t w = machine.PeekWord(address & ~1u);
        machine.PokeWord(address & ~1u, (address & 1) ? (w & 0xFF00) | (value & 0xFF)
                                                      : (w & 0x00FF) | (value & 0xFF) << 8);
    }

    uint32_t FrameLong(uint32_t offset) const { return machine.PeekLong(kFrame + offset); }
    uint32_t FrameWord(uint32_t offset) const { return machine.PeekWord(kFrame + offset); }

    TestMachine machine;
};

}  // namespace move_b_test
