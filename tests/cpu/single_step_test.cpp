/*
 * Feeds small hand-built cases to RunSingleStep and checks the registers, cycles and memory it
 * leaves. The cases cover a plain instruction, the removal of the trace exception in both modes,
 * an address error and the clearing of RAM between runs. The fixture gives each test a new
 * machine, so leftovers can only come from an earlier run within the same test.
 */
#include <gtest/gtest.h>

#include "tests/cpu/flat_ram_machine.h"
#include "tests/cpu/single_step.h"
#include "tests/cpu/state_compare.h"

namespace {

using namespace cputest;

constexpr uint32_t kStart = 0x1000;  // where the instruction begins
constexpr uint32_t kSsp = 0x8000;
constexpr uint32_t kAddressErrorHandler = 0x00123400;

// One instruction at kStart in supervisor mode, the address-error vector set.
CpuTestCase Instruction(uint16_t opcode, uint16_t sr) {
    CpuTestCase t;
    t.initial.regs.sr = sr;
    t.initial.regs.ssp = kSsp;
    // The runner starts the instruction at PC - 4, so this puts it at kStart.
    t.initial.regs.pc = kStart + 4;
    t.initial.prefetch[0] = opcode;
    t.initial.prefetch[1] = 0x4E71;
    t.initial.ram = {{kStart, opcode}, {kStart + 2, 0x4E71}, {12, 0x0012}, {14, 0x3400}};
    return t;
}

class SingleStep : public ::testing::Test {
protected:
    FlatRamMachine machine;
};

TEST_F(SingleStep, RunsOneInstructionFromPcMinus4) {
    ActualOutcome out = RunSingleStep(machine, Instruction(0x76FF, 0x2700));  // MOVEQ #-1,D3
    EXPECT_EQ(out.regs.d[3], 0xFFFFFFFFu);
    // Loading -1 sets N, which adds 0x08 to the initial 0x2700.
    EXPECT_EQ(out.regs.sr, 0x2708);
    EXPECT_EQ(out.regs.pc, kStart + 2);
    EXPECT_EQ(out.regs.ssp, kSsp);
    EXPECT_EQ(out.cycles, 4u);
    EXPECT_FALSE(out.halted);
}

TEST_F(SingleStep, TakesTheTraceExceptionBackWithItsFrame) {
    ActualOutcome out = RunSingleStep(machine, Instruction(0x76FF, 0xA700));  // T set
    EXPECT_EQ(out.regs.sr, 0xA708);
    EXPECT_EQ(out.regs.pc, kStart + 2);
    EXPECT_EQ(out.regs.ssp, kSsp);
    // The trace exception's 36 cycles have been subtracted, leaving those of MOVEQ alone.
    EXPECT_EQ(out.cycles, 4u);
    for (uint32_t a = kSsp - 6; a < kSsp; a += 2) EXPECT_EQ(out.readWord(a), 0) << std::hex << a;
}

TEST_F(SingleStep, UserModeUsesTheUserStackPointer) {
    CpuTestCase t = Instruction(0x76FF, 0x8000);  // user mode, T set
    // The trace frame goes on the supervisor stack even from user mode, so the undo must restore
    // SSP and leave USP untouched.
    t.initial.regs.usp = 0x4000;
    ActualOutcome out = RunSingleStep(machine, t);
    EXPECT_EQ(out.regs.sr, 0x8008);
    EXPECT_EQ(out.regs.usp, 0x4000u);
    EXPECT_EQ(out.regs.ssp, kSsp);
    EXPECT_EQ(out.regs.pc, kStart + 2);
}

TEST_F(SingleStep, BranchToAnOddAddressEndsInItsAddressError) {
    for (uint16_t sr : {uint16_t(0x2700), uint16_t(0xA700)}) {
        // The displacement 1 counts from kStart + 2. With T set, PC ends at the address-error
        // handler and not at the trace vector's target, so no trace is undone and both SR values
        // give the same result.
        ActualOutcome out = RunSingleStep(machine, Instruction(0x6001, sr));  // BRA.S to kStart + 3
        EXPECT_EQ(out.regs.pc, kAddressErrorHandler) << sr;
        EXPECT_EQ(out.regs.ssp, kSsp - 14) << sr;
        EXPECT_EQ(out.regs.sr & 0x8000, 0) << sr;
        EXPECT_EQ(out.readWord(kSsp - 14), (0x6001 & 0xFFE0) | 5) << sr;
        EXPECT_EQ(out.readWord(kSsp - 10), kStart + 3) << sr;  // fault address, low word
        EXPECT_EQ(out.readWord(kSsp - 6), sr) << sr;           // SR before the fault
        EXPECT_EQ(out.cycles, 12u + 56u) << sr;
    }
}

TEST_F(SingleStep, WordsOfAnEarlierTestDoNotLeakIntoTheNext) {
    RunSingleStep(machine, Instruction(0x6001, 0x2700));  // pushes a frame below kSsp
    CpuTestCase t = Instruction(0x76FF, 0x2700);
    t.expected.ram = {{kSsp - 14, 0}};  // listed only in the final state
    ActualOutcome out = RunSingleStep(machine, t);
    EXPECT_EQ(out.readWord(kSsp - 14), 0);
    // This word is not listed in the expected RAM, so it is 0 only because the first run's frame
    // was tracked and cleared.
    EXPECT_EQ(out.readWord(kSsp - 10), 0);
}

}  // namespace
