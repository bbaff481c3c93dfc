// Through the whole machine: a 68000 program writes the blitter's registers and starts a blit.
#include <algorithm>
#include <vector>

#include "chips/blitter/blitter.h"
#include "machine/devices.h"
#include "machine/rom_list.h"
#include "machine/snapshot/memory_snapshot.h"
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
        for (uint32_t a = 0x40000; a < 0xC0000; ++a) StRamWriteByte(a, static_cast<uint8_t>(a * 0x9E3779B1u >> 11));
        g_RunState = kRunStopped;
        SetRunState(kRunRunning);
        RunFrames(frames);
    }
    static void RunFrames(int frames) {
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

// The lines a frame holds of a blit whose saturated cost is spread over 65535 lines.
constexpr int32_t kSaturatedLineCycles = 16384;

// The 68000 waits for the blit; the frames go on, each with its share of the blit's lines, the
// VBL made pending for the CPU to take once the blit has ended.
TEST_F(BlitterMachineTest, LargestBlitHoldsTheBusWhileTheFramesGoOn) {
    g_Machine = 1;
    RunJob(1, 1);
    ASSERT_TRUE(BlitterHoldsBus());
    EXPECT_EQ(StRamReadByte(0x2000), 0x12) << "the first lines are done";
    for (int frame = 0; frame < 20; ++frame) {
        const int32_t count = g_FrameCount;
        const uint32_t linesLeft = g_BlitterRegs[kBltYCount] << 8 | g_BlitterRegs[kBltYCount + 1];
        ASSERT_TRUE(RunLoopPass());
        EXPECT_EQ(g_FrameCount, count + 1);
        const uint32_t done = linesLeft - (g_BlitterRegs[kBltYCount] << 8 | g_BlitterRegs[kBltYCount + 1]);
        EXPECT_GE(done, static_cast<uint32_t>(kFrameCycles / kSaturatedLineCycles) - 1) << "frame " << frame;
        EXPECT_LE(done, static_cast<uint32_t>(kFrameCycles / kSaturatedLineCycles) + 1) << "frame " << frame;
        EXPECT_LT(g_Cpu.elapsedCycles, kSaturatedLineCycles) << "the clock follows the frames";
        EXPECT_TRUE(g_Cpu.pendingIrq & (1 << 4)) << "the VBL waits for the CPU";
        EXPECT_EQ(g_BlitterRegs[kBltControl] & kBltBusy, kBltBusy);
        EXPECT_EQ(StRamReadWord(kResult + 2), 0) << "the program waits";
    }
}

// Saved between two frames of a blit, loaded back after the blit has ended: the blit goes on from
// where it was and ends as the one that ran through, in memory, registers and time.
TEST_F(BlitterMachineTest, SnapshotInTheMiddleOfABlitResumesIt) {
    static const bool registered = (RegisterSnapshotChunks(), true);
    ASSERT_TRUE(registered);
    g_Machine = 1;
    RunJob(3, 5);
    ASSERT_TRUE(BlitterHoldsBus());
    std::vector<uint8_t> saved;
    ASSERT_TRUE(g_Snapshot.SaveToBytes(saved)) << g_Snapshot.LastError();
    RunFrames(40);
    ASSERT_EQ(StRamReadWord(kResult + 2), 0x600D) << "the blit ended and the program went on";
    EXPECT_EQ(StRamReadByte(kResult), 0x00) << "BUSY clear, 64 lines on from line 0";
    const std::vector<uint8_t> ranThrough(g_StRamHost, g_StRamHost + kStRamBytes);
    const std::vector<uint8_t> regs(g_BlitterRegs, g_BlitterRegs + 256);
    const int32_t frameCount = g_FrameCount, cycles = g_Cpu.elapsedCycles;

    ASSERT_TRUE(g_Snapshot.LoadFromBytes(saved)) << g_Snapshot.LastError();
    EXPECT_TRUE(BlitterHoldsBus());
    EXPECT_EQ(StRamReadWord(kResult + 2), 0);
    RunFrames(40);
    EXPECT_EQ(StRamReadWord(kResult + 2), 0x600D);
    EXPECT_TRUE(std::equal(ranThrough.begin(), ranThrough.end(), g_StRamHost)) << "RAM";
    EXPECT_TRUE(std::equal(regs.begin(), regs.end(), g_BlitterRegs)) << "registers";
    EXPECT_EQ(g_FrameCount, frameCount);
    EXPECT_EQ(g_Cpu.elapsedCycles, cycles);
}

// A blit over memory goes on frame after frame through the screen, which shows it.
TEST_F(BlitterMachineTest, LargestBlitOverMemoryIsSeenOnTheScreenAsItGoes) {
    g_Machine = 1;
    RunJob(2, 1);
    ASSERT_TRUE(BlitterHoldsBus());
    const uint16_t* frame = GetFrameBuffer();
    const std::vector<uint16_t> first(frame, frame + 200 * 800);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(RunLoopPass());
    EXPECT_TRUE(BlitterHoldsBus());
    EXPECT_EQ(StRamReadWord(0x100000), 0xFFFF) << "the screen is filled";
    EXPECT_EQ(StRamReadWord(0x80000), 0xFFFF);
    EXPECT_FALSE(std::equal(first.begin(), first.end(), frame)) << "the frames show it";
}

}  // namespace
