// Shared by the line B tests: the machine (RAM, vectors into a handler area, the recording I/O
// region), one instruction placed at kCode and run, and the opcode of a form in a register field.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cpu/engine.h"
#include "cpu/tests/test_machine.h"

namespace cmp_eor_test {

constexpr uint32_t kCode = 0x1000;
constexpr uint32_t kData = 0x2000;
constexpr uint32_t kStack = 0x8000;
constexpr uint32_t kUserStack = 0x6000;
constexpr uint32_t kHandlers = 0x40000;
constexpr uint32_t kFrame = kStack - 14;  // a bus or address error frame
constexpr uint32_t HandlerOf(uint32_t vector) { return kHandlers + 4 * vector; }

constexpr uint8_t X = 0x10, N = 0x08, Z = 0x04, V = 0x02, C = 0x01;

// Line B opmodes (bits 8-6).
enum Opmode : uint16_t {
    kCmpB = 0x000, kCmpW = 0x040, kCmpL = 0x080, kCmpaW = 0x0C0,
    kEorB = 0x100, kEorW = 0x140, kEorL = 0x180, kCmpaL = 0x1C0,
};
// The opcode of `opmode` with register field `reg` (bits 11-9) and the EA field `ea` (bits 5-0).
constexpr uint16_t LineB(unsigned reg, uint16_t opmode, uint16_t ea) {
    return static_cast<uint16_t>(0xB000 | (reg << 9) | opmode | ea);
}
// CMPM shares EOR's opmodes with EA mode 1.
constexpr uint16_t Cmpm(unsigned ax, uint16_t eorOpmode, unsigned ay) {
    return LineB(ax, eorOpmode, static_cast<uint16_t>(0x08 | ay));
}

class LineBTest : public ::testing::Test {
protected:
    explicit LineBTest(unsigned options = TestMachine::kWithIo) : m(options) {}

    // Code at kCode; supervisor mode (or sr), registers 0 but A7, engine words clean.
    void Load(const std::vector<uint16_t>& code, uint16_t sr = 0x2700) {
        m.SetVectors(kHandlers);
        for (size_t i = 0; i < code.size(); ++i) m.PokeWord(kCode + 2 * static_cast<uint32_t>(i), code[i]);
        m.Start(kCode, (sr & 0x2000) ? kStack : kUserStack, sr);
        g_Cpu.otherSp = (sr & 0x2000) ? kUserStack : kStack;
    }
    // Runs one instruction from `budget` (0: one instruction on the grid); the cycles used.
    int32_t Step(int32_t budget = 0) {
        const int32_t before = g_Cpu.elapsedCycles;
        CpuRun(budget);
        return g_Cpu.elapsedCycles - before;
    }
    uint32_t Ccr() const { return g_Cpu.sr & 0x1F; }

    TestMachine m;
};

}  // namespace cmp_eor_test
