// Through the whole STE machine: a 68000 program double-buffers the DMA sound, writing the next
// buffer's start and end while the current one plays.
#include "machine/rom_list.h"
#include "machine/run_loop.h"
#include "machine/tests/machine_fixture.h"

namespace {

constexpr uint32_t kEvents = 0x3000, kOutside = 0x3002, kFirstOutside = 0x3004;

using DmaSoundMachineTest = MachineTest;

TEST_F(DmaSoundMachineTest, ADoubleBufferedPlayerStaysInsideItsBuffers) {
    g_Machine = 1;
    ASSERT_TRUE(LoadTosImage(KOVRA_DMA_SOUND_TOS));
    PowerOnMachine();
    g_RunState = kRunStopped;
    SetRunState(kRunRunning);
    constexpr int32_t kFrames = 10;
    for (int32_t frame = 0; frame < kFrames; ++frame) ASSERT_TRUE(RunLoopPass());
    // 10 frames of 160,256 cycles hold 39 buffers of 40,960 cycles.
    EXPECT_GE(StRamReadWord(kEvents), 38) << "a Timer A event at each buffer's end";
    EXPECT_EQ(StRamReadWord(kOutside), 0) << "first outside: " << std::hex << StRamReadLong(kFirstOutside);
}

}  // namespace
