// Through the whole machine: a 68000 program writes the blitter's registers and starts a blit.
#include "machine/rom_list.h"
#include "machine/run_loop.h"
#include "machine/tests/machine_fixture.h"

namespace {

constexpr uint32_t kJob = 0xF00, kResult = 0x3000;

class BlitterMachineTest : public MachineTest {
protected:
    // Runs the image with the given job until it has reported, at most `frames` frames.
    void RunJob(uint16_t job, int frames = 5) {
        ASSERT_TRUE(LoadTosImage(KOVRA_BLIT_TOS));
        PowerOnMachine();
        StRamWriteByte(kJob, static_cast<uint8_t>(job >> 8));
        StRamWriteByte(kJob + 1, static_cast<uint8_t>(job));
        g_RunState = kRunStopped;
        SetRunState(kRunRunning);
        for (int frame = 0; frame < frames && StRamReadWord(kResult + 2) == 0; ++frame) ASSERT_TRUE(RunLoopPass());
    }
};

TEST_F(BlitterMachineTest, ProgramCopiesFourWordsOnAnSte) {
    g_Machine = 1;
    RunJob(0);
    EXPECT_EQ(StRamReadWord(kResult + 2), 0x600D);
    EXPECT_EQ(StRamReadByte(kResult), 0x01) << "BUSY clear when the write is done, the line number one on";
    EXPECT_EQ(StRamReadLong(0x2000), 0x12345678u);
    EXPECT_EQ(StRamReadLong(0x2004), 0x9ABCDEF0u);
    EXPECT_EQ(StRamReadWord(0x2008), 0);
    EXPECT_EQ(g_BlitterRegs[0x35], 0x08) << "destination address after the line's Y increment";
}

TEST_F(BlitterMachineTest, BlitterPageIsABusErrorOnAnSt) {
    g_Machine = 0;
    RunJob(0);
    EXPECT_EQ(StRamReadWord(kResult + 2), 0xBAD0);
    EXPECT_EQ(StRamReadLong(0x2000), 0u);
}

TEST_F(BlitterMachineTest, LargestBlitChargesItsSaturatedCostAndTheMachineGoesOn) {
    g_Machine = 1;
    RunJob(1, 1);
    EXPECT_EQ(StRamReadWord(0x2000), 0x1234) << "the blit is done";
    EXPECT_EQ(StRamReadWord(kResult + 2), 0) << "the program goes on once the blit's time has passed";
    // 2^30 cycles went inside one write; the frame end since then moved the count back by one
    // frame, and every pass moves it back by one more.
    const int32_t elapsed = g_Cpu.elapsedCycles;
    EXPECT_GT(elapsed, (1 << 30) - 2 * 160256);
    EXPECT_LT(elapsed, (1 << 30));
    ASSERT_TRUE(RunLoopPass());
    EXPECT_EQ(g_Cpu.elapsedCycles, elapsed - 160256);
}

}  // namespace
