// Shared set-up of the line-3 tests: the engine's test machine with its recording callback
// region at $FF8000-$FFFFFF, code placed at kCode, one instruction run at a time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "cpu/engine.h"
#include "cpu/tests/test_machine.h"

namespace move_w_test {

constexpr uint32_t kCode = 0x1000;
constexpr uint32_t kStack = 0x8000;
constexpr uint32_t kFrame = kStack - 14;  // a bus or address error frame below kStack

class MoveWordTest : public ::testing::Test {
protected:
    MoveWordTest() : machine(true) {
        machine.SetVectors();
        machine.Start(kCode, kStack);
    }

    void Code(std::initializer_list<uint16_t> words) { machine.PokeCode(kCode, words); }

    // Runs one slice from the current PC with the given budget (0 or less: one instruction)
    // and returns the cycles it used.
    int32_t Run(int32_t budget = 0) {
        g_Cpu.elapsedCycles = 0;
        CpuRun(budget);
        return g_Cpu.elapsedCycles;
    }

    uint32_t FrameLong(uint32_t offset) const { return machine.PeekLong(kFrame + offset); }
    uint32_t FrameWord(uint32_t offset) const { return machine.PeekWord(kFrame + offset); }

    TestMachine machine;
};

}  // namespace move_w_test
