// End to end: the tiny TOS image counts VBLs. Checks the ROM load, the cold reset, VBL
// delivery, STOP's wake-up and the frame-end rebase through the real run loop.
#include "machine/rom_list.h"
#include "machine/run_loop.h"
#include "machine/tests/machine_fixture.h"

namespace {

constexpr uint32_t kCounter = 0x1000;

TEST_F(MachineTest, TinyTosCountsOneVblPerFrame) {
    ASSERT_TRUE(LoadTosImage(KOVRA_TINY_TOS));
    EXPECT_EQ(g_FetchMap[1].low, 0xFC0000u);
    PowerOnMachine();
    EXPECT_EQ(g_Cpu.pc, 0xFC0030u);
    g_RunState = kRunStopped;
    SetRunState(kRunRunning);
    const int32_t firstFrame = g_FrameCount;
    constexpr int32_t kFrames = 100;
    for (int32_t i = 0; i < kFrames; ++i) ASSERT_TRUE(RunLoopPass());
    EXPECT_EQ(g_RunState, kRunRunning);
    EXPECT_EQ(g_FrameCount - firstFrame, kFrames);
    EXPECT_EQ(StRamReadLong(kCounter), static_cast<uint32_t>(kFrames));
    EXPECT_GE(g_Cpu.elapsedCycles, 0);
    EXPECT_LT(g_Cpu.elapsedCycles, 200) << "rebased at every frame end";
    EXPECT_EQ(StRamReadLong(0x70), 0xFC0050u) << "the VBL vector the image set";
    EXPECT_EQ(g_Cpu.sr & 0x0700, 0x0300);
}

}  // namespace
