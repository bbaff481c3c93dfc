// The MFP inside the whole machine: its interrupts reach the 68000 at level 6 with the vector
// from VR, the scheduler takes its channels in order, Timer B counts display lines, and a timer
// interrupts a running program at its exact cycle.
#include <vector>

#include "machine/tests/machine_fixture.h"
#include "chips/mfp/mfp.h"

namespace {

void Mfp(uint32_t offset, uint32_t value, int32_t cycle = 0) { MfpWriteByte(0xFFFA00 | offset, value, nullptr, cycle); }

void PokeWord(uint32_t address, uint16_t value) {
    StRamWriteByte(address, static_cast<uint8_t>(value >> 8));
    StRamWriteByte(address + 1, static_cast<uint8_t>(value));
}
void PokeLong(uint32_t address, uint32_t value) {
    PokeWord(address, static_cast<uint16_t>(value >> 16));
    PokeWord(address + 2, static_cast<uint16_t>(value));
}

class MfpMachineTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        MfpReset();
        for (MfpTimer& t : g_MfpTimers) t.hitZero = 0;
    }
};

TEST_F(MfpMachineTest, ATimerInterruptIsLevelSixWithTheVectorFromVr) {
    PokeLong(0x4D * 4, 0x2000);  // vector $40 + channel 13 (Timer A)
    g_Cpu.pc = 0x1000;
    g_Cpu.sr = 0x2300;
    Mfp(kMfpVr, 0x48);
    Mfp(kMfpImra, 0x20);
    Mfp(kMfpTadr, 1);
    Mfp(kMfpTacr, 1);
    MfpCatchUp(16);
    g_Cpu.elapsedCycles = 16;
    g_NextHbl = g_NextVbl = g_IkbdNextCatchUp = 100000;
    ASSERT_EQ(ScheduleNextSlice(), 0);
    EXPECT_EQ(g_EventKind, kEventTimerA);
    EXPECT_EQ(g_Cpu.pendingIrq, 1 << 6);
    EXPECT_EQ(g_Cpu.irqVector[5], 0x4D);
    EXPECT_EQ(g_MfpRegs[kMfpIpra] & 0x20, 0);
    EXPECT_EQ(g_MfpRegs[kMfpIsra] & 0x20, 0x20) << "software end of interrupt";
    CpuServiceIrq();
    EXPECT_EQ(g_Cpu.pc, 0x2000u);
    EXPECT_EQ((g_Cpu.sr >> 8) & 7, 6);
}

// Everything pending at once, automatic end of interrupt: one raise per call, the CPU takes it.
TEST_F(MfpMachineTest, ChannelsAreRaisedInTheSchedulersOrder) {
    g_Cpu.sr = 0x2300;
    Mfp(kMfpVr, 0x40);
    Mfp(kMfpImra, 0xFF);
    Mfp(kMfpImrb, 0xFF);
    for (int timer = kTimerA; timer <= kTimerD; ++timer) Mfp(kMfpTadr + 2 * timer, 1);
    Mfp(kMfpTacr, 1);
    Mfp(kMfpTbcr, 1);
    Mfp(kMfpTcdcr, 0x11);
    MfpCatchUp(16);
    g_MfpRegs[kMfpIprb] |= 0xC0;  // floppy controller and ACIA
    g_Cpu.elapsedCycles = 16;
    g_NextHbl = g_NextVbl = g_IkbdNextCatchUp = 100000;
    std::vector<int32_t> kinds;
    while (ScheduleNextSlice() == 0) {
        kinds.push_back(g_EventKind);
        g_Cpu.pendingIrq = 0;
    }
    const std::vector<int32_t> expected = {kEventFdc,  kEventTimerB, kEventTimerA,
                                           kEventAcia, kEventTimerC, kEventTimerD};
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(g_MfpRegs[kMfpIsra] | g_MfpRegs[kMfpIsrb], 0);
}

// Timer B in event-count mode ticks at the end of every display line, 63 to 262 at 50 Hz.
TEST_F(MfpMachineTest, TimerBCountsDisplayLines) {
    g_ShifterRegs[0x0A] = 2;  // 50 Hz: the top border stays closed
    Mfp(kMfpTbdr, 100);
    Mfp(kMfpTbcr, 8);
    std::vector<int32_t> linesEnded;
    for (;;) {
        const int32_t n = ScheduleNextSlice();
        if (n == -1) break;
        if (n > 0) g_Cpu.elapsedCycles += n;
        if (g_MfpRegs[kMfpIpra] & 0x01) {
            linesEnded.push_back(g_Line - 1);
            g_MfpRegs[kMfpIpra] = 0;
        }
    }
    EXPECT_EQ(linesEnded, (std::vector<int32_t>{162, 262}));
    EXPECT_EQ(g_MfpTimers[kTimerB].counter, 100);
}

// NOPs with the timer started at cycle 0: the scheduler raises Timer A at the first 4-cycle
// position at or after each expiry (prescale 50, data 10: 1,631.9 cycles a period).
TEST_F(MfpMachineTest, ARunningProgramIsInterruptedAtTheExactCycle) {
    for (uint32_t a = 0x1000; a < 0x3000; a += 2) PokeWord(a, 0x4E71);
    PokeWord(0x2FFE, 0x4E73);  // RTE
    PokeLong(0x4D * 4, 0x2F00);
    g_Cpu.pc = 0x1000;
    g_Cpu.sr = 0x2500;  // VBL and HBL held back
    Mfp(kMfpVr, 0x40);
    Mfp(kMfpImra, 0x20);
    Mfp(kMfpTadr, 10);
    Mfp(kMfpTacr, 4);
    std::vector<int32_t> raisedAt;
    while (raisedAt.size() < 3) {
        const int32_t n = ScheduleNextSlice();
        ASSERT_NE(n, -1);
        if (n == 0) {
            if (g_EventKind == kEventTimerA) raisedAt.push_back(g_Cpu.elapsedCycles);
            continue;
        }
        ASSERT_EQ(CpuRun(n), kCpuRunNormal);
        MfpCatchUp(g_Cpu.elapsedCycles);
    }
    EXPECT_EQ(raisedAt, (std::vector<int32_t>{1632, 3264, 4896}));
}

// The program reads the counter through the I/O page (4 wait cycles) while the timer runs.
TEST_F(MfpMachineTest, TheDataRegisterThroughTheIoPage) {
    Mfp(kMfpTadr, 200);
    Mfp(kMfpTacr, 1);
    g_Cpu.elapsedCycles = 1000;
    g_CpuRequestedCycles = 1000;  // as Bus() leaves the budget: the access comes after the wait
    const Access a = Bus(Op::kReadByte, 0xFFFA1F);
    g_CpuRequestedCycles = 0;
    EXPECT_EQ(a.waits, 4);
    EXPECT_EQ(a.value, 124u) << "76.9 ticks at cycle 1004";
    EXPECT_TRUE(Bus(Op::kWriteWord, 0xFFFA40, 0).busError);
}

}  // namespace
