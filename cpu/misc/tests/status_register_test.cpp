// MOVE from/to SR and CCR, MOVE USP, NOP, RESET, STOP, RTE, RTR, TRAPV.
#include "cpu/tests/handler_fixture.h"

namespace {

using namespace handler_test;

class StatusRegisterCycles : public ::testing::TestWithParam<CycleCase> {};
TEST_P(StatusRegisterCycles, ChargedNominalAndCredit) { ExpectCycles(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Table, StatusRegisterCycles,
    ::testing::Values(CycleCase{"MOVE SR,D0", {0x40C0}, 6, 6, true}, CycleCase{"MOVE SR,-(A0)", {0x40E0}, 14, 14, true},
                      CycleCase{"MOVE SR,(xxx).L", {0x40F9, 0x0000, 0x2000}, 20, 20, false},
                      CycleCase{"MOVE D0,CCR", {0x44C0}, 12, 12, false},
                      CycleCase{"MOVE #imm,CCR", {0x44FC, 0x001F}, 16, 16, false},
                      CycleCase{"MOVE d8(PC,D0),CCR", {0x44FB, 0x0000}, 22, 22, true},
                      CycleCase{"MOVE (A0),SR never touches the credit", {0x46D0}, 16, 16, true},
                      CycleCase{"MOVE A0,USP", {0x4E60}, 4, 4, false}, CycleCase{"MOVE USP,A0", {0x4E68}, 4, 4, false},
                      CycleCase{"NOP", {0x4E71}, 4, 4, false}, CycleCase{"TRAPV, V clear", {0x4E76}, 4, 4, false}));

// In user mode every privileged instruction takes vector 8 with its own address stacked,
// before any extension word or operand access; 34 cycles, the credit left as it was.
class Privileged : public ::testing::TestWithParam<std::vector<uint16_t>> {};

TEST_P(Privileged, InUserModeIsAViolationWithNoAccess) {
    TestMachine m(TestMachine::kWithIo);
    Load(m, GetParam(), 0x0000);
    g_Cpu.a[0] = TestMachine::kIoLow;
    g_Cpu.d[0] = 0x2700;
    g_CpuPairingCredit = 4;
    EXPECT_EQ(Step(), 36);
    EXPECT_TRUE(TestMachine::ioLog.empty());
    EXPECT_EQ(g_Cpu.pc, HandlerOf(8));
    EXPECT_EQ(g_Cpu.a[7], kStack - 6);
    EXPECT_EQ(g_Cpu.otherSp, kUserStack);
    EXPECT_EQ(m.PeekLong(kStack - 4), kCode);
    EXPECT_EQ(g_CpuPairingCredit, 4u);
    EXPECT_EQ(g_CpuNominalCycles, 34u);
}

INSTANTIATE_TEST_SUITE_P(Opcodes, Privileged,
                         ::testing::Values(std::vector<uint16_t>{0x46D0},          // MOVE (A0),SR
                                           std::vector<uint16_t>{0x46FC, 0x2700},  // MOVE #,SR
                                           std::vector<uint16_t>{0x4E60},          // MOVE A0,USP
                                           std::vector<uint16_t>{0x4E68},          // MOVE USP,A0
                                           std::vector<uint16_t>{0x4E70},          // RESET
                                           std::vector<uint16_t>{0x4E72, 0x2700},  // STOP
                                           std::vector<uint16_t>{0x4E73}));        // RTE

TEST_F(HandlerTest, MoveFromSrInUserModeExecutes) {
    Load({0x40C0}, 0x001F);  // MOVE SR,D0
    g_Cpu.d[0] = 0xFFFFFFFF;
    Step();
    EXPECT_EQ(g_Cpu.d[0], 0xFFFF001Fu);
}

TEST_F(HandlerIoTest, MoveFromSrToMemoryWritesWithoutReading) {
    Load({0x40D0}, 0x2715);  // MOVE SR,(A0)
    g_Cpu.a[0] = TestMachine::kIoLow;
    Step();
    ASSERT_EQ(TestMachine::ioLog.size(), 1u);
    EXPECT_TRUE(TestMachine::ioLog[0].write);
    EXPECT_EQ(TestMachine::ioLog[0].value, 0x2715u);
}

TEST_F(HandlerTest, MoveToSrDropsUnusedBits) {
    Load({0x46FC, 0xA7FF});  // MOVE #$A7FF,SR
    Step();
    EXPECT_EQ(g_Cpu.sr, 0xA71Fu);
}

TEST_F(HandlerTest, MoveToCcrKeepsTheSystemByte) {
    Load({0x44FC, 0xFFFF});  // MOVE #$FFFF,CCR
    Step();
    EXPECT_EQ(g_Cpu.sr, 0x271Fu);
}

// Dropping S exchanges the stacks and maps; the lowered mask lets a pending level 2 in before
// the next instruction.
TEST_F(HandlerTest, MoveToSrEntersUserModeAndTakesAPendingInterrupt) {
    Load({0x46FC, 0x0000, 0x7001});  // MOVE #0,SR ; MOVEQ #1,D0
    CpuRaiseIrq(2, -1);
    CpuRun(100);
    EXPECT_EQ(g_Cpu.d[0], 0u);
    EXPECT_EQ(g_Cpu.otherSp, kUserStack);
    EXPECT_EQ(m.PeekLong(kStack - 4), kCode + 4);
    EXPECT_EQ(m.PeekWord(kStack - 6), 0x0000u);
    EXPECT_EQ(g_Cpu.sr & 0x2700, 0x2200);
}

TEST_F(HandlerTest, MoveUspReachesTheUserStackPointer) {
    Load({0x4E61, 0x4E6A});  // MOVE A1,USP ; MOVE USP,A2
    g_Cpu.a[1] = 0x1234;
    Step();
    EXPECT_EQ(g_Cpu.otherSp, 0x1234u);
    Step();
    EXPECT_EQ(g_Cpu.a[2], 0x1234u);
}

int g_resetCalls;
void CountReset() { ++g_resetCalls; }

TEST_F(HandlerTest, ResetWithCallbackCallsItAndKeepsTheRegisters) {
    Load({0x4E70});
    g_Cpu.resetCallback = CountReset;
    g_resetCalls = 0;
    g_Cpu.d[3] = 0x12345678;
    g_Cpu.sr = 0x2715;
    EXPECT_EQ(CpuRun(0), kCpuRunNormal);
    EXPECT_EQ(g_resetCalls, 1);
    EXPECT_EQ(g_Cpu.elapsedCycles, 132);
    EXPECT_EQ(g_Cpu.d[3], 0x12345678u);
    EXPECT_EQ(g_Cpu.sr, 0x2715u);
    EXPECT_EQ(g_Cpu.pc, kCode + 2);
}

TEST_F(HandlerTest, ResetWithoutCallbackEndsTheRunAtTheReset) {
    Load({0x7001, 0x4E70});  // MOVEQ #1,D0 ; RESET
    g_Cpu.resetCallback = nullptr;
    EXPECT_EQ(CpuRun(1000), kCode + 2);
    EXPECT_EQ(g_Cpu.pc, kCode + 2);
    EXPECT_EQ(g_Cpu.elapsedCycles, 4);
    EXPECT_EQ(CpuRun(1000), kCode + 2);
    EXPECT_EQ(g_Cpu.elapsedCycles, 4);
}

TEST_F(HandlerTest, StopConsumesTheSliceAndStops) {
    Load({0x4E72, 0x2300, 0x7001});  // STOP #$2300 ; MOVEQ #1,D0
    EXPECT_EQ(CpuRun(400), kCpuRunNormal);
    EXPECT_EQ(g_Cpu.elapsedCycles, 400);
    EXPECT_EQ(g_Cpu.pendingIrq & kCpuStopped, kCpuStopped);
    EXPECT_EQ(g_Cpu.sr, 0x2300u);
    EXPECT_EQ(g_Cpu.pc, kCode + 4);
    CpuRun(100);
    EXPECT_EQ(g_Cpu.elapsedCycles, 500);
    EXPECT_EQ(g_Cpu.d[0], 0u);
}

TEST_F(HandlerTest, StopTakesAPendingInterruptAboveTheNewMaskAtTheSliceEnd) {
    Load({0x4E72, 0x2300});
    CpuRaiseIrq(6, -1);
    CpuRaiseIrq(2, -1);
    CpuRun(400);
    EXPECT_EQ(g_Cpu.pendingIrq & kCpuStopped, 0);
    EXPECT_EQ(g_Cpu.pc, HandlerOf(30));
    EXPECT_EQ(m.PeekLong(kStack - 4), kCode + 4);
    EXPECT_EQ(g_Cpu.pendingIrq & 0x04, 0x04);  // level 2 still pending
    EXPECT_EQ(g_Cpu.elapsedCycles, 400 + 56);
}

// RTE to user mode pops the supervisor stack, which stays in the other stack pointer, and ends
// the run with only the executed cycles counted.
TEST_F(HandlerTest, RteToUserModeEndsTheRun) {
    Load({0x7001, 0x4E73});  // MOVEQ #1,D0 ; RTE
    m.PokeWord(kStack, 0x0011);
    m.PokeLong(kStack + 2, 0x3000);
    EXPECT_EQ(CpuRun(1000), kCpuRunNormal);
    EXPECT_EQ(g_Cpu.elapsedCycles, 4 + 20);
    EXPECT_EQ(g_Cpu.pc, 0x3000u);
    EXPECT_EQ(g_Cpu.sr, 0x0011u);
    EXPECT_EQ(g_Cpu.a[7], kUserStack);
    EXPECT_EQ(g_Cpu.otherSp, kStack + 6);
}

TEST_F(HandlerTest, RtrRestoresCcrAndPc) {
    Load({0x4E77});
    m.PokeWord(kStack, 0xFF0A);
    m.PokeLong(kStack + 2, 0x3000);
    EXPECT_EQ(Step(), 20);
    EXPECT_EQ(g_Cpu.sr, 0x270Au);
    EXPECT_EQ(g_Cpu.pc, 0x3000u);
    EXPECT_EQ(g_Cpu.a[7], kStack + 6);
}

// An odd stack pointer faults on the first read and nothing of the frame is installed: the
// fault frame goes to the supervisor stack, the user stack pointer and the CCR stay as they were.
class OddStackReturn : public ::testing::TestWithParam<uint16_t> {};

TEST_P(OddStackReturn, InstallsNothing) {
    TestMachine m;
    Load(m, {GetParam()}, 0x0005);
    g_Cpu.a[7] = kUserStack + 1;
    EXPECT_EQ(Step(), 56);
    EXPECT_EQ(g_Cpu.pc, HandlerOf(3));
    EXPECT_EQ(g_Cpu.otherSp, kUserStack + 1);
    EXPECT_EQ(g_Cpu.a[7], kStack - 14);
    EXPECT_EQ(m.PeekWord(kStack - 6), 0x0005u);
}

INSTANTIATE_TEST_SUITE_P(Opcodes, OddStackReturn, ::testing::Values(0x4E75 /* RTS */, 0x4E77 /* RTR */));

TEST_F(HandlerTest, TrapvTrapsOnlyWithV) {
    Load({0x4E76}, 0x2702);
    EXPECT_EQ(Step(), 40);
    EXPECT_EQ(g_Cpu.pc, HandlerOf(7));
    EXPECT_EQ(m.PeekLong(kStack - 4), kCode + 2);
    EXPECT_EQ(g_CpuNominalCycles, 38u);
}

}  // namespace
