// HD6301 interrupts, TRAP, WAI and SLP, and the catch-up loop.
#include "chips/ikbd/tests/ikbd_fixture.h"

namespace {

using namespace ikbdtest;

TEST_F(Hd6301Fixture, UndefinedOpcodeTrapsWithItsOwnAddress) {
    SetVector(0xFFEE, 0xF800);
    Load({0x00}, 0xF123);
    for (uint8_t op : {0x00, 0x02, 0x03, 0x12, 0x13, 0x14, 0x15, 0x1C, 0x1D, 0x1E, 0x1F, 0x41, 0x42,
                       0x45, 0x4B, 0x4E, 0x51, 0x52, 0x55, 0x5B, 0x5E, 0x87, 0x8F, 0xC7, 0xCD, 0xCF}) {
        g_IkbdMemory[0xF123] = op;
        g_Hd6301.pc = 0xF123;
        g_Hd6301.sp = 0x00FF;
        g_Hd6301.ccr = 0xC0;
        EXPECT_EQ(Step(), 12) << std::hex << int(op);
        EXPECT_EQ(g_Hd6301.pc, 0xF800);
        EXPECT_EQ(g_IkbdMemory[0xFF], 0x23);
        EXPECT_EQ(g_IkbdMemory[0xFE], 0xF1);
        EXPECT_EQ(g_IkbdMemory[0xF9], 0xC0);  // CCR pushed last
        EXPECT_TRUE(g_Hd6301.ccr & kCcrI);
    }
}

TEST_F(Hd6301Fixture, HighestPendingSourceIsEnteredAndStaysPending) {
    SetVector(0xFFF0, 0xF900);
    SetVector(0xFFF2, 0xFA00);
    SetVector(0xFFF4, 0xFB00);
    g_Hd6301.ccr = 0xC0;
    g_Hd6301.sp = 0x00FF;
    g_Hd6301.pending = kIrqSerial | kIrqOverflow | kIrqCompare;
    EXPECT_EQ(Step(), 12);  // entered before any instruction
    EXPECT_EQ(g_Hd6301.pc, 0xFB00);
    EXPECT_EQ(g_Hd6301.pending, kIrqSerial | kIrqOverflow | kIrqCompare);
    EXPECT_EQ(g_IkbdMemory[0xFF], 0x00);  // the interrupted PC, $F000
    EXPECT_EQ(g_IkbdMemory[0xFE], 0xF0);
    // With I set nothing is entered.
    g_Hd6301.pc = 0xF000;
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(g_Hd6301.pc, 0xF001);
}

TEST_F(Hd6301Fixture, InterruptAfterCliIsEnteredInTheSameStep) {
    SetVector(0xFFF2, 0xFA00);
    Load({0x0E});  // CLI
    g_Hd6301.pending = kIrqOverflow;
    g_Hd6301.sp = 0x00FF;
    // 1 cycle for CLI plus 12 for the entry.
    EXPECT_EQ(Step(), 13);
    EXPECT_EQ(g_Hd6301.pc, 0xFA00);
    EXPECT_EQ(g_IkbdMemory[0xFF], 0x01);  // after the CLI
}

TEST_F(Hd6301Fixture, WaiWaitsAndReturnsAfterItself) {
    SetVector(0xFFF0, 0xF900);
    Load({0x3B}, 0xF900);  // RTI
    Load({0x0E, 0x3E, 0x01});
    g_Hd6301.sp = 0x00FF;
    Step();  // CLI
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Step(), 1);
        EXPECT_EQ(g_Hd6301.pc, 0xF001);
    }
    g_Hd6301.pending = kIrqSerial;
    EXPECT_EQ(Step(), 13);
    EXPECT_EQ(g_Hd6301.pc, 0xF900);
    g_Hd6301.pending = 0;
    Step();  // RTI
    EXPECT_EQ(g_Hd6301.pc, 0xF002);
}

TEST_F(Hd6301Fixture, WaiWithInterruptsMaskedEndsTheCatchUp) {
    Load({0x3E});
    g_FakeCycles = 8021;  // 1 ms
    IkbdCatchUp();
    const int32_t target = IkbdCyclesToUnits(8021);
    EXPECT_GE(g_IkbdTime, target);
    // 32 units are one processor cycle, so the catch-up stops less than a cycle past its target
    // even though WAI can't finish.
    EXPECT_LT(g_IkbdTime, target + 32);
    EXPECT_EQ(g_Hd6301.pc, 0xF000);
    g_FakeCycles += 8021;
    IkbdCatchUp();
    EXPECT_EQ(g_Hd6301.pc, 0xF000);
    EXPECT_LT(g_IkbdTime, IkbdCyclesToUnits(16042) + 32);
}

TEST_F(Hd6301Fixture, SleepLeavesOnAnyPendingSource) {
    Load({0x1A, 0x01});
    EXPECT_EQ(Step(), 4);
    EXPECT_EQ(g_Hd6301.pc, 0xF000);
    g_Hd6301.pending = kIrqCapture;  // I set: leaves, but enters nothing
    EXPECT_EQ(Step(), 4);
    EXPECT_EQ(g_Hd6301.pc, 0xF001);
}

TEST(IkbdTime, ConversionAndCatchUpResult) {
    EXPECT_EQ(IkbdCyclesToUnits(160256), kIkbdFrameUnits);
    EXPECT_EQ(IkbdCyclesToUnits(8021247), 32000000);
    // One cycle is about 3.99 units; the fraction is dropped.
    EXPECT_EQ(IkbdCyclesToUnits(1), 3);
    PowerUp();
    // Stop the serial timers: no idle line, transmitter idle.
    g_SerialEvents = 0;
    g_AciaFlags &= static_cast<uint8_t>(~kFlagSerialActive);
    EXPECT_EQ(IkbdCatchUp(), 626);
}

}  // namespace
