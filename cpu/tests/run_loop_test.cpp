// The run loop: budgets, rounding, early ends, interrupts from callbacks, trace, stop and halt.
#include <gtest/gtest.h>

#include "cpu/tests/test_handlers.h"
#include "cpu/tests/test_machine.h"

namespace {

constexpr uint32_t kCode = 0x1000;
constexpr uint32_t kStack = 0x8000;
constexpr uint32_t kHandlers = 0x40000;
uint32_t HandlerOf(uint32_t vector) { return kHandlers + 4 * vector; }

class RunLoop : public ::testing::Test {
protected:
    explicit RunLoop(unsigned options = 0) : m(options) {
        test_ops::InstallAll();
        m.SetVectors(kHandlers);
        m.Start(kCode, kStack);
    }
    TestMachine m;
};

class RunLoopIo : public RunLoop {
protected:
    RunLoopIo() : RunLoop(TestMachine::kWithIo) {}
};

// Starting again on every pass puts the PC back and zeroes the elapsed count, so both budgets are
// measured from the same state.
TEST_F(RunLoop, BudgetOfZeroOrLessRunsOneInstruction) {
    for (int32_t budget : {0, -8}) {
        m.PokeCode(kCode, {0x7201, 0x7202});  // MOVEQ #1,D1 ; MOVEQ #2,D1
        m.Start(kCode, kStack);
        EXPECT_EQ(CpuRun(budget), kCpuRunNormal);
        EXPECT_EQ(g_Cpu.d[1], 1u);
        EXPECT_EQ(g_Cpu.pc, kCode + 2);
        EXPECT_EQ(g_Cpu.elapsedCycles, 4) << "budget " << budget;
    }
}

// The second instruction doesn't start: 6 cycles rounded to the grid use up the whole budget of 8.
TEST_F(RunLoop, SixCycleInstructionUsesAnEightCycleSlice) {
    m.PokeCode(kCode, {test_ops::kSix, test_ops::kSix});
    CpuRun(8);
    EXPECT_EQ(g_Cpu.pc, kCode + 2);
    EXPECT_EQ(g_Cpu.elapsedCycles, 8);
}

// The count ends at the budget itself, 7, and not at the 6 charged or the 8 they would round to.
TEST_F(RunLoop, BudgetOfSevenEndsAfterASixCycleInstruction) {
    m.PokeCode(kCode, {test_ops::kSix, test_ops::kSix});
    CpuRun(7);
    EXPECT_EQ(g_Cpu.pc, kCode + 2);
    EXPECT_EQ(g_Cpu.elapsedCycles, 7);
}

// Three separate one-instruction runs add up because the elapsed count carries over between runs:
// 6 gives 8, 10 gives 12 and 34 gives 36, 56 in total.
TEST_F(RunLoop, OddCostsRoundUpToTheGrid) {
    m.PokeCode(kCode, {test_ops::kSix, test_ops::kTen, 0xA000});  // 6, 10, line A (34)
    CpuRun(0);
    CpuRun(0);
    CpuRun(0);
    EXPECT_EQ(g_Cpu.elapsedCycles, 8 + 12 + 36);
}

TEST_F(RunLoopIo, InterruptFromCallbackIsTakenAfterThatInstruction) {
    TestMachine::ioRaiseLevel = 4;
    g_Cpu.sr = 0x2300;
    g_Cpu.a[1] = TestMachine::kIoLow;
    m.PokeCode(kCode, {test_ops::kIoRead, 0x7405});  // the MOVEQ #5,D2 never runs
    EXPECT_EQ(CpuRun(1000), kCpuRunNormal);
    EXPECT_EQ(g_Cpu.d[2], 0u);
    EXPECT_EQ(m.PeekLong(kStack - 4), kCode + 2);
    EXPECT_EQ(m.PeekWord(kStack - 6), 0x2300u);
    EXPECT_EQ(g_Cpu.sr & 0x0700, 0x0400);
    // The slice went on in the handler (vector 28) with the rest of its budget.
    EXPECT_EQ(g_Cpu.elapsedCycles, 1000);
    // The read takes 8 cycles and the interrupt entry 56, leaving 936. That is 234 MOVEQs of 4
    // cycles and 2 bytes, so the PC ends 468 bytes into the handler area.
    EXPECT_EQ(g_Cpu.pc, HandlerOf(28) + (1000 - 8 - 56) / 4 * 2);
}

// The trap stacks the SR with T still set but clears T in the live SR, so the handler isn't traced
// in turn. After 4 cycles for the MOVEQ and 36 for the trap, 160 remain: 40 handler MOVEQs, or 80
// bytes.
TEST_F(RunLoop, TraceRunsOneInstructionThenTraps) {
    g_Cpu.sr = 0xA700;
    m.PokeCode(kCode, {0x7201, 0x7402});  // MOVEQ #1,D1 ; MOVEQ #2,D2
    CpuRun(200);
    EXPECT_EQ(g_Cpu.d[1], 1u);
    EXPECT_EQ(g_Cpu.d[2], 0u);
    EXPECT_EQ(m.PeekLong(kStack - 4), kCode + 2);
    EXPECT_EQ(m.PeekWord(kStack - 6), 0xA700u);
    EXPECT_EQ(g_Cpu.sr & 0x8000, 0);
    EXPECT_EQ(g_Cpu.elapsedCycles, 200);
    EXPECT_EQ(g_Cpu.pc, HandlerOf(9) + (200 - 4 - 36) / 4 * 2);
}

// The callback ends the run while the read is in progress. The instruction still completes with
// its 8 cycles, and the rest of the 10000 is not added to the count.
TEST_F(RunLoopIo, EndRunFromACallbackCountsOnlyThatInstruction) {
    TestMachine::ioEndRun = true;
    g_Cpu.a[1] = TestMachine::kIoLow;
    m.PokeCode(kCode, {test_ops::kIoRead, 0x7405});
    EXPECT_EQ(CpuRun(10000), kCpuRunNormal);
    EXPECT_EQ(g_Cpu.pc, kCode + 2);
    EXPECT_EQ(g_Cpu.elapsedCycles, 8);
}

// The fault belongs to the next run, not to the jump: the first slice ends after 8 cycles with the
// PC at the target. The second builds the 14-byte frame, then spends its remaining budget in the
// handler, so the PC is only bounded from below.
TEST_F(RunLoopIo, JumpOutsideEveryFetchRegionEndsTheSliceThenFaults) {
    g_Cpu.a[0] = 0xFF8800;
    m.PokeCode(kCode, {test_ops::kJumpA0});
    EXPECT_EQ(CpuRun(1000), kCpuRunNormal);
    EXPECT_EQ(g_Cpu.pc, 0xFF8800u);
    EXPECT_EQ(g_Cpu.elapsedCycles, 8);
    EXPECT_EQ(CpuRun(100), kCpuRunNormal);
    const uint32_t frame = kStack - 14;
    EXPECT_EQ(g_Cpu.a[7], frame);
    EXPECT_EQ(m.PeekLong(frame + 2), 0xFF8800u);   // fault address
    EXPECT_EQ(m.PeekLong(frame + 10), 0xFF8800u);  // stacked PC
    EXPECT_GE(g_Cpu.pc, HandlerOf(2));
}

// The last four bytes of RAM hold two MOVEQs, and both execute. The first run then stops with the
// PC just past the region, and the second raises the bus error with that PC in the frame.
TEST_F(RunLoop, RunningOffTheEndOfTheFetchRegionRaisesABusError) {
    const uint32_t last = TestMachine::kRamSize - 4;
    m.PokeCode(last, {0x7201, 0x7202});
    m.Start(last, kStack);
    CpuRun(100);
    EXPECT_EQ(g_Cpu.d[1], 2u);
    EXPECT_EQ(g_Cpu.pc, TestMachine::kRamSize);
    CpuRun(100);
    EXPECT_EQ(m.PeekLong(kStack - 14 + 10), TestMachine::kRamSize);
    EXPECT_GE(g_Cpu.pc, HandlerOf(2));
}

TEST_F(RunLoop, StoppedCpuOnlyCountsCycles) {
    g_Cpu.pendingIrq = kCpuStopped;
    m.PokeCode(kCode, {0x7201});
    EXPECT_EQ(CpuRun(400), kCpuRunNormal);
    EXPECT_EQ(g_Cpu.elapsedCycles, 400);
    EXPECT_EQ(g_Cpu.pc, kCode);
    EXPECT_EQ(g_Cpu.d[1], 0u);
}

// The branch to an odd PC needs a fault frame, and pushing it on the odd stack faults again, which
// halts the CPU. A level 7 interrupt is still accepted as pending but doesn't wake it. CpuReset
// reads its stack pointer and PC from addresses 0 and 4, so these are filled in before the call.
TEST_F(RunLoop, DoubleFaultHaltsAndTheRunReportsIt) {
    g_Cpu.a[7] = 0x7FFF;          // odd supervisor stack
    m.PokeCode(kCode, {0x60FF});  // BRA.b to kCode + 1: an odd PC
    EXPECT_EQ(CpuRun(1000), kCpuRunHalted);
    EXPECT_EQ(g_Cpu.pendingIrq & kCpuStopped, kCpuStopped);
    EXPECT_EQ(g_Cpu.pc & 1, 1u);
    EXPECT_EQ(CpuRun(1000), kCpuRunHalted);
    EXPECT_EQ(CpuRaiseIrq(7, -1), 0);
    EXPECT_EQ(CpuRun(1000), kCpuRunHalted) << "only a reset leaves the halted state";
    m.PokeLong(0, kStack);
    m.PokeLong(4, kCode);
    EXPECT_EQ(CpuReset(), 0);
    EXPECT_EQ(CpuRun(0), kCpuRunNormal);
}

// Here the stack is good, so the first frame is written in full. The halt comes from loading the
// handler address, and the PC is left at 0x101.
TEST_F(RunLoop, OddAddressErrorHandlerIsADoubleFault) {
    m.PokeLong(3 * 4, 0x101);     // the address-error handler itself at an odd address
    m.PokeCode(kCode, {0x6001});  // BRA.b to an odd PC
    EXPECT_EQ(CpuRun(1000), kCpuRunHalted);
    EXPECT_EQ(g_Cpu.pc, 0x101u);
    EXPECT_EQ(g_Cpu.a[7], kStack - 14) << "one frame, then the halt";
}

// The displacement counts from kCode + 2, so -1 leads to kCode + 1. The status word keeps the
// opcode's upper eleven bits and has 5 below them: 0x60FF gives 0x60E0 | 5 = 0x60E5. The branch
// accounts for 12 cycles and the fault entry for 56.
TEST_F(RunLoop, OddBranchTargetTakesAnAddressErrorBeforeRunningThere) {
    m.PokeCode(kCode, {0x60FF});  // BRA.b -1
    CpuRun(0);
    const uint32_t frame = kStack - 14;
    EXPECT_EQ(g_Cpu.a[7], frame);
    EXPECT_EQ(m.PeekLong(frame + 2), kCode + 1);  // fault address: the odd target
    EXPECT_EQ(m.PeekWord(frame + 6), 0x60FFu);    // the branch's opcode
    EXPECT_EQ(m.PeekWord(frame + 0), 0x60E5u);
    EXPECT_EQ(m.PeekLong(frame + 10), kCode + 1);
    EXPECT_EQ(g_Cpu.elapsedCycles, 12 + 56);
}

// A trace trap on top would have moved A7 six bytes lower and left the PC on vector 9. The stacked
// SR keeps T, while the live one has it cleared.
TEST_F(RunLoop, AddressErrorOfAnOddTargetComesBeforeTheTrace) {
    g_Cpu.sr = 0xA700;
    m.PokeCode(kCode, {0x60FF});  // BRA.b -1 with T set
    CpuRun(0);
    EXPECT_EQ(g_Cpu.a[7], kStack - 14) << "one address-error frame, no trace frame";
    EXPECT_EQ(m.PeekWord(kStack - 14 + 8), 0xA700u);
    EXPECT_EQ(g_Cpu.sr & 0x8000, 0);
    EXPECT_EQ(g_Cpu.pc, HandlerOf(3));
}

// Ending the run doesn't hold back the interrupt raised in the same callback: its 56 entry cycles
// are counted, then the run stops before the first handler instruction. Level 5 uses vector 24 + 5
// = 29.
TEST_F(RunLoopIo, InterruptAndEndRunFromOneCallbackKeepTheCountExact) {
    TestMachine::ioRaiseLevel = 5;
    TestMachine::ioEndRun = true;
    g_Cpu.sr = 0x2000;
    g_Cpu.a[1] = TestMachine::kIoLow;
    m.PokeCode(kCode, {test_ops::kIoRead});
    CpuRun(1000);
    EXPECT_EQ(g_Cpu.elapsedCycles, 8 + 56);
    EXPECT_EQ(g_Cpu.pc, HandlerOf(29));
}

}  // namespace
