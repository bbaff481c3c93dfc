// The set-up every handler test shares: the layout of the test machine (code, data, stacks,
// vectors into a handler area), one instruction run at a time, the access fault frame, and the
// table drivers of cycle rows and of decoding.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cpu/tests/test_machine.h"

namespace handler_test {

constexpr uint32_t kCode = 0x1000;
constexpr uint32_t kData = 0x2000;
constexpr uint32_t kStack = 0x8000;
constexpr uint32_t kUserStack = 0x6000;
constexpr uint32_t kHandlers = 0x40000;
constexpr uint32_t kFrame = kStack - 14;  // a bus or address error frame
constexpr uint32_t HandlerOf(uint32_t vector) { return kHandlers + 4 * vector; }

constexpr uint8_t X = 0x10, N = 0x08, Z = 0x04, V = 0x02, C = 0x01;

// The same opcode moved to another line (ADD to SUB, AND to OR).
constexpr uint16_t OnLine(uint16_t opcode, uint16_t line) {
    return static_cast<uint16_t>((opcode & 0x0FFF) | line);
}

// Code at kCode, vectors into the handler area; supervisor mode (or sr) with the stack of that
// mode in A7 and the other in otherSp; every other register as it was.
void Place(TestMachine& m, const std::vector<uint16_t>& code, uint16_t sr = 0x2700);
// Place, and A0 = kData.
void Load(TestMachine& m, const std::vector<uint16_t>& code, uint16_t sr = 0x2700);

// Runs one instruction from `budget` (0: one instruction on the grid); the cycles it was charged.
int32_t Step(int32_t budget = 0);

inline uint16_t Ccr() { return g_Cpu.sr & 0x1F; }

// The 14-byte frame of an access fault taken by `opcode`: status word, fault address, opcode, SR
// and PC as stacked.
void ExpectFaultFrame(const TestMachine& m, uint16_t opcode, uint32_t faultAddress, uint16_t stackedSr,
                      uint32_t stackedPc);

class HandlerTest : public ::testing::Test {
protected:
    explicit HandlerTest(unsigned options = 0) : m(options) {}
    void Load(const std::vector<uint16_t>& code, uint16_t sr = 0x2700) { handler_test::Load(m, code, sr); }
    uint32_t FrameWord(uint32_t offset) const { return m.PeekWord(kFrame + offset); }
    uint32_t FrameLong(uint32_t offset) const { return m.PeekLong(kFrame + offset); }
    TestMachine m;
};

class HandlerIoTest : public HandlerTest {
protected:
    HandlerIoTest() : HandlerTest(TestMachine::kWithIo) {}
};

// The I/O machine with its vectors set and the CPU started at kCode on construction; tests place
// their code with Code() and restart with m.Start() where they need to.
class StartedIoTest : public HandlerIoTest {
protected:
    StartedIoTest() {
        m.SetVectors(kHandlers);
        m.Start(kCode, kStack);
    }
    void Code(const std::vector<uint16_t>& words) { m.PokeCode(kCode, words); }
    // Runs one slice from the current PC with the given budget (0 or less: one instruction) and
    // returns the cycles it used; the slice's count starts at 0, so callback positions do too.
    int32_t Run(int32_t budget = 0) {
        g_Cpu.elapsedCycles = 0;
        CpuRun(budget);
        return g_Cpu.elapsedCycles;
    }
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
void ExpectCycles(const CycleCase& c);

// Names a parameterised test after its case's `name`.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};

// Every opcode of `line` (its top four bits) is claimed exactly where `isInstruction` says so;
// returns how many are.
uint32_t ExpectClaimsExactly(uint32_t line, bool (*isInstruction)(uint16_t opcode));

}  // namespace handler_test
