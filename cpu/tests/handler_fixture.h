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
constexpr uint16_t OnLine(uint16_t opcode, uint16_t line) { return static_cast<uint16_t>((opcode & 0x0FFF) | line); }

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

// One row of a register-and-memory table: the code, registers (regs[] index: D0-D7 0-7, A0-A7
// 8-15) and memory before, the registers and memory after, and the addresses the callback
// region sees, in order. Memory values are bytes or words as the driver is told.
constexpr int kA0 = 8, kA7 = 15;
using RegisterValues = std::vector<std::pair<int, uint32_t>>;
using MemoryValues = std::vector<std::pair<uint32_t, uint32_t>>;
enum class MemoryUnit { kByte, kWord };
struct RegisterCase {
    const char* name;
    std::vector<uint16_t> code;
    RegisterValues before;
    MemoryValues memory;
    RegisterValues after;
    MemoryValues memoryAfter;
    std::vector<uint32_t> deviceAccesses;
};

// One side of a cell of a move's (source, destination) matrix: the effective-address field
// (source bits 5-0 with register 1, destination bits 11-6 with register 2), its extension words,
// the address register that aims it and its value after the move (0: not checked), and for a
// source the address it reads (0: none).
struct MoveSourceSetup {
    uint16_t field;
    std::vector<uint16_t> ext;
    uint32_t a1;
    uint32_t a1After;
    uint32_t readAddress;
};
struct MoveDestinationSetup {
    uint16_t field;
    std::vector<uint16_t> ext;
    uint32_t a2;
    uint32_t a2After;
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
    // Places the move `line | destination | source` with both sides' extension words and starts
    // it with D0.W = $F0 and D3.W = $1F0 (the indexes), D1 = d1, D2 = $12345678, D4 = $8000,
    // A1, A2, the pairing credit and the value device reads return; the length in bytes.
    uint32_t PlaceMoveCell(uint16_t line, const MoveSourceSetup& source, const MoveDestinationSetup& destination,
                           uint32_t credit, uint32_t d1, uint32_t deviceReadValue);
    // Runs the row's first instruction and checks what it says; clears its memory afterwards.
    void ExpectRegisterCase(const RegisterCase& c, MemoryUnit unit);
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
