// Interrupt inputs and priority, STOP, SR writes, RTE, CpuServiceIrq and CpuReset.
#include <gtest/gtest.h>

#include "cpu/tests/test_handlers.h"
#include "cpu/tests/test_machine.h"

namespace {

constexpr uint32_t kCode = 0x1000;
constexpr uint32_t kStack = 0x8000;
constexpr uint32_t kHandlers = 0x40000;
uint32_t HandlerOf(uint32_t vector) { return kHandlers + 4 * vector; }

class Interrupts : public ::testing::Test {
protected:
    Interrupts() {
        test_ops::InstallAll();
        m.SetVectors(kHandlers);
        m.Start(kCode, kStack);
        for (uint32_t a = kCode; a < kCode + 0x100; a += 2) m.PokeWord(a, 0x7000);  // MOVEQ #0,D0
    }
    TestMachine m;
};

// Levels 0 and 8 lie outside 1 to 7, and vectors 256 and -3 outside what is accepted; these return
// 2 and leave nothing pending. Raising a level that is already pending returns 1 and keeps the
// first vector, 70.
TEST_F(Interrupts, RaiseRejectsBadArgumentsAndDuplicates) {
    struct Case {
        int32_t level, vector;
    };
    for (const Case& c : {Case{0, -1}, Case{8, -1}, Case{4, 256}, Case{4, -3}})
        EXPECT_EQ(CpuRaiseIrq(c.level, c.vector), 2) << c.level << "," << c.vector;
    EXPECT_EQ(g_Cpu.pendingIrq, 0);
    EXPECT_EQ(CpuRaiseIrq(4, 70), 0);
    EXPECT_EQ(CpuRaiseIrq(4, -1), 1);
    EXPECT_EQ(g_Cpu.irqVector[3], 70);
}

// Vector -1 selects the autovector, 24 plus the level, so level 4 records 28. Vector -2 records
// 24, the spurious interrupt, whatever the level; an explicit number is stored as given.
TEST_F(Interrupts, VectorNumbers) {
    struct Case {
        int32_t level, vector;
        uint8_t recorded;
    };
    for (const Case& c : {Case{4, -1, 28}, Case{6, 70, 70}, Case{3, -2, 24}}) {
        EXPECT_EQ(CpuRaiseIrq(c.level, c.vector), 0);
        EXPECT_EQ(g_Cpu.irqVector[c.level - 1], c.recorded);
    }
}

// Under mask 3, level 6 is taken and level 2 stays pending as bit 2. The six-byte frame has the
// old SR at kStack - 6 and the PC at kStack - 4. Entry costs 56 cycles, and the zero budget then
// still runs one MOVEQ in the handler, hence the + 2 and the 4.
TEST_F(Interrupts, HighestLevelAboveTheMaskIsTakenFirst) {
    g_Cpu.sr = 0x2300;
    CpuRaiseIrq(2, -1);
    CpuRaiseIrq(6, -1);
    CpuRun(0);
    EXPECT_EQ(g_Cpu.sr & 0x0700, 0x0600);
    EXPECT_EQ(g_Cpu.pendingIrq, 1 << 2);
    EXPECT_EQ(m.PeekWord(kStack - 6), 0x2300u);
    EXPECT_EQ(m.PeekLong(kStack - 4), kCode);
    EXPECT_EQ(g_Cpu.pc, HandlerOf(30) + 2);
    EXPECT_EQ(g_Cpu.elapsedCycles, 56 + 4);
}

TEST_F(Interrupts, LevelSevenIgnoresTheMask) {
    CpuRaiseIrq(6, -1);
    CpuRun(0);
    EXPECT_EQ(g_Cpu.pc, kCode + 2) << "level 6 waits under mask 7";
    CpuRaiseIrq(7, -1);
    CpuRun(0);
    EXPECT_EQ(g_Cpu.pc, HandlerOf(31) + 2);
    EXPECT_EQ(g_Cpu.pendingIrq, 1 << 6);
}

// STOP loads mask 3 and occupies two words, so execution resumes at kCode + 4. Level 2 clears the
// stopped flag without being taken, and the single MOVEQ moves the PC to kCode + 6. Level 4
// exceeds the mask and goes through vector 28.
TEST_F(Interrupts, StopResumesOnAnyRaisedLevelAndTakesOnlyThoseAboveTheMask) {
    m.PokeCode(kCode, {test_ops::kStop, 0x2300});
    EXPECT_EQ(CpuRun(400), kCpuRunNormal);
    EXPECT_EQ(g_Cpu.elapsedCycles, 400) << "a stopped CPU consumes the slice";
    EXPECT_EQ(g_Cpu.pendingIrq, kCpuStopped);
    EXPECT_EQ(CpuRun(100), kCpuRunNormal);
    EXPECT_EQ(g_Cpu.elapsedCycles, 500);
    CpuRaiseIrq(2, -1);  // at or below the mask: resumes without taking it
    EXPECT_EQ(g_Cpu.pendingIrq & kCpuStopped, 0);
    CpuRun(0);
    EXPECT_EQ(g_Cpu.pc, kCode + 6);
    CpuRaiseIrq(4, -1);
    CpuRun(0);
    EXPECT_EQ(g_Cpu.pc, HandlerOf(28) + 2);
}

// The 56 entry cycles come on top of the 400 of the slice, and the PC rests on the handler's first
// instruction, which hasn't run. The stacked PC is the one after the two-word STOP.
TEST_F(Interrupts, StopWithAnAcceptableInterruptPendingTakesItAtTheSliceEnd) {
    m.PokeCode(kCode, {test_ops::kStop, 0x2300});
    CpuRaiseIrq(6, -1);  // under mask 7 while the STOP starts
    CpuRaiseIrq(2, -1);
    CpuRun(400);
    EXPECT_EQ(g_Cpu.pendingIrq, 1 << 2);
    EXPECT_EQ(g_Cpu.elapsedCycles, 400 + 56);
    EXPECT_EQ(m.PeekLong(kStack - 4), kCode + 4);
    EXPECT_EQ(g_Cpu.pc, HandlerOf(30));
}

// Writing 0x2000 drops the mask from 7 to 0 in mid-slice. The waiting level 2 is taken at once:
// the stacked PC points at the MOVEQ #1,D1, and D1 is still 0.
TEST_F(Interrupts, LoweringTheMaskTakesAPendingInterruptBeforeTheNextInstruction) {
    CpuRaiseIrq(2, -1);
    g_Cpu.d[0] = 0x2000;
    m.PokeCode(kCode, {test_ops::kMoveToSr, 0x7201});
    CpuRun(200);
    EXPECT_EQ(g_Cpu.d[1], 0u);
    EXPECT_EQ(m.PeekLong(kStack - 4), kCode + 2);
    EXPECT_EQ(g_Cpu.sr & 0x0700, 0x0200);
}

// The SR write that sets T isn't traced itself. MOVEQ #1,D1 runs, then the trace trap stacks kCode
// + 4, so MOVEQ #2,D2 never executes and the rest of the 200 cycles goes to the handler.
TEST_F(Interrupts, SettingTraceTracesTheNextInstruction) {
    g_Cpu.d[0] = 0xA700;
    m.PokeCode(kCode, {test_ops::kMoveToSr, 0x7201, 0x7402});
    CpuRun(200);
    EXPECT_EQ(g_Cpu.d[1], 1u);
    EXPECT_EQ(g_Cpu.d[2], 0u);
    EXPECT_EQ(m.PeekLong(kStack - 4), kCode + 4);
    EXPECT_EQ(g_Cpu.elapsedCycles, 200);
}

TEST_F(Interrupts, SrWriteToUserModeSwapsStacksAndMaps) {
    g_Cpu.otherSp = 0x6000;
    g_Cpu.d[0] = 0x0000;
    m.PokeCode(kCode, {test_ops::kMoveToSr});
    CpuRun(0);
    EXPECT_EQ(g_Cpu.a[7], 0x6000u);
    EXPECT_EQ(g_Cpu.otherSp, kStack);
    EXPECT_EQ(g_Cpu.current.readWord, g_Cpu.user.readWord);
    EXPECT_EQ(g_Cpu.sr, 0x0000);
}

// Bits 5 to 7 of the written value are dropped, turning 0xFF in the low byte into 0x1F.
TEST_F(Interrupts, SrWriteKeepsOnlyTheDefinedBits) {
    g_Cpu.d[0] = 0xA7FF;
    m.PokeCode(kCode, {test_ops::kMoveToSr});
    CpuRun(0);
    EXPECT_EQ(g_Cpu.sr, 0xA71F);
}

// The frame holds the SR at the stack pointer and the PC two bytes above it. The run stops at 20
// of 1000 cycles, before the MOVEQ at 0x2000, and the unused budget isn't counted.
TEST_F(Interrupts, RteEndsTheRunWithExactCycles) {
    m.PokeLong(kStack + 2, 0x2000);
    m.PokeWord(kStack, 0x2700);
    m.PokeCode(0x2000, {0x7201});
    m.PokeCode(kCode, {test_ops::kRte});
    EXPECT_EQ(CpuRun(1000), kCpuRunNormal);
    EXPECT_EQ(g_Cpu.elapsedCycles, 20);
    EXPECT_EQ(g_Cpu.pc, 0x2000u);
    EXPECT_EQ(g_Cpu.a[7], kStack + 6);
}

// No instruction runs here, so the PC stays exactly on the entry for vector 29 and the count is
// the bare 56. The new SR 0x2505 carries mask 5 and the old flags, while level 3 remains pending.
TEST_F(Interrupts, ServiceIrqTakesOneInterruptBetweenRuns) {
    g_Cpu.sr = 0x2005;  // mask 0, Z and C
    CpuServiceIrq();
    EXPECT_EQ(g_Cpu.sr, 0x2005) << "nothing qualifies: only the packing";
    EXPECT_EQ(g_Cpu.elapsedCycles, 0);
    CpuRaiseIrq(3, -1);
    CpuRaiseIrq(5, -1);
    CpuServiceIrq();
    EXPECT_EQ(g_Cpu.pc, HandlerOf(29));
    EXPECT_EQ(g_Cpu.sr, 0x2505);
    EXPECT_EQ(g_Cpu.elapsedCycles, 56);
    EXPECT_EQ(m.PeekWord(kStack - 6), 0x2005u);
    EXPECT_EQ(g_Cpu.pendingIrq, 1 << 3);
}

// Long 0 supplies the stack pointer and long 4 the PC. Registers and pending interrupts are
// cleared, but recorded vectors survive. The top byte 0x12 stays in the PC though fetching ignores
// it: the MOVEQ that runs is the one the fixture put at 0x1000.
TEST_F(Interrupts, ResetLoadsTheVectorsKeepingAllPcBits) {
    m.PokeLong(0, 0x00007000);
    m.PokeLong(4, 0x12001000);
    g_Cpu.d[3] = 7;
    g_Cpu.pendingIrq = 0x10;
    g_Cpu.irqVector[3] = 99;
    EXPECT_EQ(CpuReset(), 0);
    EXPECT_EQ(g_Cpu.pc, 0x12001000u);
    EXPECT_EQ(g_Cpu.a[7], 0x7000u);
    EXPECT_EQ(g_Cpu.d[3], 0u);
    EXPECT_EQ(g_Cpu.sr, 0x2700);
    EXPECT_EQ(g_Cpu.pendingIrq, 0);
    EXPECT_EQ(g_Cpu.irqVector[3], 99);
    EXPECT_EQ(CpuRun(0), kCpuRunNormal);
    EXPECT_EQ(g_Cpu.pc, 0x12001002u);
}

TEST_F(Interrupts, ResetToAnOddPcHalts) {
    m.PokeLong(0, 0x7000);
    m.PokeLong(4, 0x1001);
    EXPECT_EQ(CpuReset(), -1);
    EXPECT_EQ(CpuRun(100), kCpuRunHalted);
}

TEST_F(Interrupts, ResetIsRefusedWithoutMaps) {
    g_Cpu.supervisor.fetch = nullptr;
    EXPECT_EQ(CpuReset(), 1);
}

// The stacked PC is the line A opcode's own address, not the one after it. The nominal count keeps
// 34 while the elapsed count is rounded up to 36.
TEST_F(Interrupts, TrapVectorsAndCostOfLineA) {
    m.PokeCode(kCode, {0xA123});
    CpuRun(0);
    EXPECT_EQ(m.PeekLong(kStack - 4), kCode);
    EXPECT_EQ(g_Cpu.pc, HandlerOf(10));
    EXPECT_EQ(g_Cpu.elapsedCycles, 36);
    EXPECT_EQ(g_CpuNominalCycles, 34u);
}

}  // namespace
