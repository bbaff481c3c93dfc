// Through the whole machine: a 68000 program writes the blitter's registers and starts a blit.
#include <algorithm>
#include <vector>

#include "chips/blitter/blitter.h"
#include "chips/shifter/shifter.h"
#include "machine/devices.h"
#include "machine/rom_list.h"
#include "machine/snapshot/memory_snapshot.h"
#include "machine/snapshot/snapshot_file_layout.h"
#include "machine/run_loop.h"
#include "machine/tests/machine_fixture.h"

namespace {

constexpr uint32_t kJob = 0xF00, kResult = 0x3000;

uint32_t PaletteWord(uint32_t colour) { return ShifterRegReadWord(0xFF8240 + 2 * colour, nullptr, 0); }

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

// A snapshot saved while a blit runs after the machine was set to an ST (as the options page sets
// it, with the STE's blit held) loads with nothing of the blit running; the same file with cycles
// owed no blit has is refused, the part's field and value named, and the blit goes on as it was.
TEST_F(BlitterMachineTest, SnapshotOfARunningBlitRunsNothingOnAnStAndADamagedOneIsRefused) {
    static const bool registered = (RegisterSnapshotChunks(), true);
    ASSERT_TRUE(registered);
    g_Machine = 1;
    RunJob(3, 5);
    ASSERT_TRUE(BlitterHoldsBus());
    g_Machine = 0;
    std::vector<uint8_t> saved;
    ASSERT_TRUE(g_Snapshot.SaveToBytes(saved)) << g_Snapshot.LastError();
    g_Machine = 1;

    std::vector<ChunkSpan> chunks;
    std::string problem;
    ASSERT_TRUE(ParseChunkLayout(saved, chunks, problem)) << problem;
    const auto blitter =
        std::find_if(chunks.begin(), chunks.end(), [](const ChunkSpan& c) { return TagText(c.tag) == "\"BLT!\""; });
    ASSERT_NE(blitter, chunks.end());
    std::vector<uint8_t> damaged = saved;
    const size_t owed = blitter->offset + 4 + 256;
    damaged[owed] = 1, damaged[owed + 1] = damaged[owed + 2] = 0, damaged[owed + 3] = 0x40;
    EXPECT_FALSE(g_Snapshot.LoadFromBytes(damaged));
    EXPECT_EQ(g_Snapshot.LastError().rfind("The snapshot's \"BLT!\" part holds cycles owed of 1073741825, more than "
                                           "the 1073741824 a blit can take. The snapshot was not loaded; the machine "
                                           "was left as it was.",
                                           0),
              0u)
        << g_Snapshot.LastError();
    EXPECT_TRUE(BlitterHoldsBus()) << "the machine as it was";

    ASSERT_TRUE(g_Snapshot.LoadFromBytes(saved)) << g_Snapshot.LastError();
    EXPECT_EQ(g_Machine, 0);
    EXPECT_FALSE(BlitterHoldsBus());
    const std::vector<uint8_t> ram(g_StRamHost + 0x100000, g_StRamHost + 0x140000);
    for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(RunLoopPass());
    EXPECT_FALSE(BlitterHoldsBus());
    EXPECT_TRUE(std::equal(ram.begin(), ram.end(), g_StRamHost + 0x100000)) << "no line of the blit ran";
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

// The blitter's writes into the I/O page are the registers' writes: the palette from the halftone
// (a colour a line) and from RAM, and the MFP's mask and vector registers.
TEST_F(BlitterMachineTest, BlitsWriteThePaletteAndTheMfp) {
    g_Machine = 1;
    RunJob(4);
    ASSERT_EQ(StRamReadWord(kResult + 2), 0x600D);
    for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(PaletteWord(k), 0x111 * k) << "HOP 1, colour " << k;
    RunJob(5);
    ASSERT_EQ(StRamReadWord(kResult + 2), 0x600D);
    for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(PaletteWord(k), 0xFFF - 0x111 * k) << "HOP 2, colour " << k;
    RunJob(6);
    ASSERT_EQ(StRamReadWord(kResult + 2), 0x600D);
    EXPECT_EQ(g_MfpRegs[0x13], 0xA5) << "IMRA";
    EXPECT_EQ(g_MfpRegs[0x15], 0x5A) << "IMRB";
    EXPECT_EQ(g_MfpRegs[0x17], 0x48) << "VR";
}

// Its own BUSY written set (and everything else) on each line while it runs starts nothing: the
// blit runs its three lines and ends.
TEST_F(BlitterMachineTest, BlitIntoItsOwnControlByteStartsNothing) {
    g_Machine = 1;
    RunJob(7);
    ASSERT_EQ(StRamReadWord(kResult + 2), 0x600D);
    EXPECT_EQ(StRamReadByte(kResult), 0x73) << "BUSY clear; HOG and smudge as written; the line number 3 on";
    EXPECT_EQ(g_BlitterRegs[kBltYCount + 1], 0);
    EXPECT_FALSE(BlitterHoldsBus());
}

TEST_F(BlitterMachineTest, ProgramRunsOnInTheCodeABlitCopiedOverIt) {
    g_Machine = 1;
    RunJob(8);
    EXPECT_EQ(StRamReadWord(kResult + 2), 0x600D);
}

// A page without a device: the CPU would take a bus error; the blitter reads all ones, writes
// nothing, and neither it nor the CPU takes an exception, in the write or over many slices.
TEST_F(BlitterMachineTest, BusErrorAddressesReadAllOnesAndTakeNoException) {
    g_Machine = 1;
    RunJob(9);
    EXPECT_EQ(StRamReadWord(kResult + 2), 0x600D);
    for (uint32_t a = 0x2000; a < 0x2008; a += 2) EXPECT_EQ(StRamReadWord(a), 0xFFFF) << std::hex << a;
    RunJob(10);
    EXPECT_EQ(StRamReadWord(kResult + 2), 0x600D);
    EXPECT_EQ(StRamReadByte(kResult), 0x00) << "BUSY clear, 4000 lines on from line 0";
}

// Sixteen colours written into colour 0 by one blit line, a line of the picture (512 cycles)
// each: in the picture's order they follow one another, each from the line it was written on.
TEST_F(BlitterMachineTest, ColoursABlitWritesShowFromWhereTheyAreWritten) {
    g_Machine = 1;
    RunJob(11, 8);
    ASSERT_EQ(StRamReadWord(kResult + 2), 0x600D);
    const uint16_t* frame = GetFrameBuffer();
    std::vector<uint16_t> runs;  // the colours in the picture's order, each run once
    std::vector<int32_t> runLine;
    for (int32_t y = 0; y < kFrameHeight; ++y) {
        for (int32_t x = 0; x < kFrameWidth; ++x) {
            const uint16_t c = frame[y * kFrameWidth + x];
            if (!runs.empty() && runs.back() == c) continue;
            runs.push_back(c);
            runLine.push_back(y);
        }
    }
    const auto first = std::find(runs.begin(), runs.end(), ShownColour(0x111));
    ASSERT_NE(first, runs.end());
    ASSERT_EQ(runs.end() - first, 15) << "each colour once, and the last stays";
    for (uint32_t k = 1; k < 16; ++k) EXPECT_EQ(first[k - 1], ShownColour(0x111 * k)) << "colour " << k;
    const int32_t firstLine = runLine[first - runs.begin()];
    EXPECT_EQ(runLine.back() - firstLine, 14) << "a colour a line";
}

}  // namespace
