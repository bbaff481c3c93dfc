// MOVEM: walk order, register rules, cycles, access positions and faults.
#include "cpu/tests/handler_fixture.h"

namespace {

using namespace handler_test;

class MovemCycles : public ::testing::TestWithParam<CycleCase> {};
TEST_P(MovemCycles, BaseIsTheNominalCount) { ExpectCycles(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Table, MovemCycles,
    ::testing::Values(CycleCase{"MOVEM.W none,(A0)", {0x4890, 0x0000}, 8, 8, false},
                      CycleCase{"MOVEM.L D0-D1,(A0)", {0x48D0, 0x0003}, 8 + 16, 8, false},
                      CycleCase{"MOVEM.W D0,-(A0)", {0x48A0, 0x8000}, 8 + 4, 8, false},
                      CycleCase{"MOVEM.W D0,d8(A0,D0)", {0x48B0, 0x0001, 0x0000}, 14 + 4, 14, true},
                      CycleCase{"MOVEM.L D0,(xxx).L", {0x48F9, 0x0001, 0x0000, 0x2000}, 16 + 8, 16, false},
                      CycleCase{"MOVEM.W (A0)+,D0-D2", {0x4C98, 0x0007}, 12 + 12, 12, false},
                      CycleCase{"MOVEM.L d8(A0,D1),D0", {0x4CF0, 0x0001, 0x1000}, 18 + 8, 18, true},
                      CycleCase{"MOVEM.W d16(PC),D0", {0x4CBA, 0x0001, 0x0000}, 16 + 4, 16, false},
                      CycleCase{"MOVEM.L (xxx).W,D0/A1", {0x4CF8, 0x0201, 0x2000}, 16 + 16, 16, false}));

TEST_F(HandlerTest, PredecrementWalksFromA7DownToD0) {
    Load({0x48E7, 0xFFFE});  // MOVEM.L D0-D7/A0-A6,-(A7)
    for (unsigned i = 0; i < 15; ++i) g_Cpu.regs[i] = 0x1000 * (i + 1);
    EXPECT_EQ(Step(), 128);
    EXPECT_EQ(g_CpuNominalCycles, 8u);
    EXPECT_EQ(m.PeekLong(kStack - 4), g_Cpu.a[6]);
    EXPECT_EQ(m.PeekLong(kStack - 60), g_Cpu.d[0]);
    EXPECT_EQ(m.PeekLong(kStack - 32), g_Cpu.d[7]);
    EXPECT_EQ(g_Cpu.a[7], kStack - 60);
}

TEST_F(HandlerTest, PredecrementWritesAnAsItWasAtTheStart) {
    Load({0x48E0, 0x0080});  // MOVEM.L A0,-(A0)
    Step();
    EXPECT_EQ(m.PeekLong(kData - 4), kData);
    EXPECT_EQ(g_Cpu.a[0], kData - 4);
}

TEST_F(HandlerTest, EmptyMaskMovesNothingAndKeepsAn) {
    Load({0x4C98, 0x0000, 0x48A0, 0x0000});  // MOVEM.W (A0)+,none ; MOVEM.W none,-(A0)
    EXPECT_EQ(Step(), 12);
    EXPECT_EQ(g_Cpu.a[0], kData);
    EXPECT_EQ(Step(), 8);
    EXPECT_EQ(g_Cpu.a[0], kData);
}

TEST_F(HandlerTest, WordsAreSignExtendedIntoWholeRegisters) {
    m.PokeWord(kData, 0x8001);
    m.PokeWord(kData + 2, 0x7FFF);
    Load({0x4C98, 0x0201});  // MOVEM.W (A0)+,D0/A1
    g_Cpu.d[0] = 0x12345678;
    Step();
    EXPECT_EQ(g_Cpu.d[0], 0xFFFF8001u);
    EXPECT_EQ(g_Cpu.a[1], 0x00007FFFu);
    EXPECT_EQ(g_Cpu.a[0], kData + 4);
}

TEST_F(HandlerTest, PostincrementReplacesALoadedAn) {
    m.PokeLong(kData, 0x11111110);
    Load({0x4CD8, 0x0100});  // MOVEM.L (A0)+,A0
    Step();
    EXPECT_EQ(g_Cpu.a[0], kData + 4);
}

TEST_F(HandlerTest, OtherModesKeepALoadedAnAndItsAddresses) {
    m.PokeLong(kData, 0x3000);
    m.PokeLong(kData + 4, 0x4444);
    Load({0x4CD0, 0x0301});  // MOVEM.L (A0),D0/A0/A1
    Step();
    EXPECT_EQ(g_Cpu.d[0], 0x3000u);
    EXPECT_EQ(g_Cpu.a[0], 0x4444u);
    EXPECT_EQ(g_Cpu.a[1], 0u);  // read at kData + 8, not from the loaded A0
}

TEST_F(HandlerTest, PcRelativeDisplacementIsFromItsOwnWord) {
    Load({0x4CBA, 0x0001, 0x0010});  // MOVEM.W d16(PC),D0: the displacement word is at kCode + 4
    m.PokeWord(kCode + 4 + 0x10, 0x1234);
    Step();
    EXPECT_EQ(g_Cpu.d[0], 0x1234u);
}

// The previous instruction's store into the mask word is seen: the mask is not latched.
TEST_F(HandlerTest, MaskWrittenByThePreviousInstructionIsUsed) {
    Load({0x30BC, 0x0002, 0x4C90, 0x0001});  // MOVE.W #2,(A0) ; MOVEM.W (A0),D0 (mask at kCode+6)
    g_Cpu.a[0] = kCode + 6;
    Step();
    Step();
    EXPECT_EQ(g_Cpu.d[0], 0u);
    EXPECT_EQ(g_Cpu.d[1], 0x0002u);
}

// Upward walks access the k-th register 4(k-1) cycles in; -(An) writes it 4k cycles in.
TEST_F(HandlerIoTest, RegisterAccessPositions) {
    Load({0x4890, 0x0007, 0x48A0, 0x0003});  // MOVEM.W D0-D2,(A0) ; MOVEM.W A6/A7,-(A0)
    g_Cpu.a[0] = TestMachine::kIoLow + 0x100;
    Step();
    Step();
    ASSERT_EQ(TestMachine::ioLog.size(), 5u);
    EXPECT_EQ(TestMachine::ioLog[0].position, 0);
    EXPECT_EQ(TestMachine::ioLog[1].position, 4);
    EXPECT_EQ(TestMachine::ioLog[2].position, 8);
    EXPECT_EQ(TestMachine::ioLog[3].position, 20 + 4);
    EXPECT_EQ(TestMachine::ioLog[4].position, 20 + 8);
}

// The walk stops at the first faulting register: the ones before it are written, An is left.
TEST_F(HandlerTest, WalkStopsAtTheFirstFault) {
    Load({0x48D0, 0x0007});  // MOVEM.L D0-D2,(A0)
    g_Cpu.a[0] = TestMachine::kRamSize - 4;
    g_Cpu.d[0] = 0xAAAAAAAA;
    EXPECT_EQ(Step(), 8 + 56);
    EXPECT_EQ(m.PeekLong(TestMachine::kRamSize - 4), 0xAAAAAAAAu);
    EXPECT_EQ(g_Cpu.pc, HandlerOf(2));
    EXPECT_EQ(g_Cpu.a[7], kStack - 14);
    EXPECT_EQ(g_Cpu.a[0], TestMachine::kRamSize - 4);
}

TEST_F(HandlerTest, OddAddressFaultsOnTheFirstRegister) {
    Load({0x4CD8, 0x0003});  // MOVEM.L (A0)+,D0-D1
    g_Cpu.a[0] = kData + 1;
    g_Cpu.d[0] = 5;
    EXPECT_EQ(Step(), 56);
    EXPECT_EQ(g_Cpu.d[0], 5u);
    EXPECT_EQ(g_Cpu.a[0], kData + 1);
    EXPECT_EQ(g_Cpu.a[7], kStack - 14);
}

}  // namespace
