// The whole machine: a 68000 program reads sectors of an image made by Pellow by DMA, checks the
// boot sector, and writes one back, waiting on the FDC interrupt line each time; the written
// sector is then found in the image file after the eject. With its flag set the program then
// starts the largest blit there is.
#include "chips/blitter/blitter_interface.h"
#include "floppy/drive/disk_drive.h"
#include "machine/rom_list.h"
#include "machine/run_loop.h"
#include "machine/tests/machine_fixture.h"
#include "floppy/msa_codec.h"
#include "floppy/tests/temp_folder.h"

namespace {

constexpr uint32_t kResult = 0x1000;
constexpr uint32_t kBusError = 0x1008;
constexpr uint32_t kStatus = 0x1010;
constexpr uint32_t kSectors = 0x10000;
constexpr size_t kLongBlitFlag = 0x3FC;  // the image's long `longblit`

size_t SectorOffset(int track, int side, int sector) {
    return ((static_cast<size_t>(track) * 2 + side) * 10 + sector - 1) * 512;
}

// Runs the machine, already powered on, until the program has a result (at most 400 frames);
// returns the frames it took.
int RunToResult() {
    g_RunState = kRunStopped;
    SetRunState(kRunRunning);
    int frames = 0;
    while (StRamReadLong(kResult) == 0 && frames < 400) {
        if (!RunLoopPass()) break;
        ++frames;
    }
    return frames;
}

DiskImage Decoded(const std::string& path) {
    DiskImage image;
    std::string message;
    const std::vector<uint8_t> file = ReadBytes(path);
    EXPECT_TRUE(DecodeMsa(file.data(), file.size(), image, message)) << message;
    return image;
}

TEST_F(MachineTest, ProgramReadsAndWritesSectorsThroughTheWholeMachine) {
    ASSERT_TRUE(DriveCreate());
    TempFolder temp;
    const std::string disk = temp.Write("pellow.msa", ReadBytes(Fixture("pellow_disk.msa")));
    const DiskImage original = Decoded(disk);
    ASSERT_EQ(original.sectorsPerTrack, 10);
    ASSERT_TRUE(DriveInsertDisk(disk));
    ASSERT_TRUE(LoadTosImage(KOVRA_FDC_PROGRAM));
    PowerOnMachine();
    const int frames = RunToResult();
    std::string statuses;
    for (uint32_t i = 0; i < 6; ++i) statuses += " " + std::to_string(StRamReadByte(kStatus + i));
    ASSERT_EQ(StRamReadLong(kResult), 1u) << "statuses:" << statuses;
    EXPECT_EQ(statuses, " 164 128 160 128 128 0");
    // The spin-up alone is 50 to 60 frames; the rest of the commands take a few more.
    EXPECT_GE(frames, 50);
    EXPECT_LE(frames, 75);

    const size_t track2 = SectorOffset(2, 0, 3);
    for (uint32_t i = 0; i < 1024; ++i)
        ASSERT_EQ(StRamReadByte(kSectors + i), original.data[track2 + i]) << "byte " << i;
    EXPECT_TRUE(g_Drive->Dirty);
    EXPECT_NE(g_MfpRegs[0x01] & 0x20, 0) << "the status read after the last completion released the line";
    EXPECT_NE(g_MfpRegs[kMfpIprb] & 0x80, 0) << "the channel stays pending";

    DriveEjectDisk();
    const DiskImage written = Decoded(disk);
    const size_t sector5 = SectorOffset(2, 0, 5);
    for (size_t k = 0; k < 256; ++k) {
        const uint16_t word = static_cast<uint16_t>(0x1234 + k * 0x0101);
        ASSERT_EQ(written.data[sector5 + 2 * k], word >> 8) << k;
        ASSERT_EQ(written.data[sector5 + 2 * k + 1], word & 0xFF) << k;
    }
    const size_t size = static_cast<size_t>(original.size);
    for (size_t i = 0; i < size; ++i) {
        if (i < sector5 || i >= sector5 + 512) {
            ASSERT_EQ(written.data[i], original.data[i]) << "byte " << i;
        }
    }
}

struct LongBlitCase {
    const char* name;
    int32_t machine;
    bool flag;
    bool blitRuns;
    uint32_t busError;
};

// The ST has no blitter: its first register takes a bus error, which the program notes.
const LongBlitCase kLongBlitCases[] = {
    {"StFlagClear", 0, false, false, 0},
    {"StFlagSet", 0, true, false, 1},
    {"SteFlagClear", 1, false, false, 0},
    {"SteFlagSet", 1, true, true, 0},
};

class LongBlitTest : public MachineTest, public ::testing::WithParamInterface<LongBlitCase> {};

TEST_P(LongBlitTest, ProgramStartsTheLongBlitOnlyWhenItsFlagIsSet) {
    const LongBlitCase& c = GetParam();
    ASSERT_TRUE(DriveCreate());
    TempFolder temp;
    std::vector<uint8_t> program = ReadBytes(KOVRA_FDC_PROGRAM);
    ASSERT_GT(program.size(), kLongBlitFlag + 4);
    program[kLongBlitFlag + 3] = c.flag ? 1 : 0;
    const std::string rom = temp.Write("program.img", program);
    ASSERT_TRUE(DriveInsertDisk(temp.Write("pellow.msa", ReadBytes(Fixture("pellow_disk.msa")))));
    g_Drive->DiskChangeCycles = 0;  // in the drive long since: the restore sees no change pulse
    ASSERT_TRUE(LoadTosImage(rom.c_str()));
    g_Machine = c.machine;
    PowerOnMachine();
    RunToResult();
    for (int frame = 0; frame < 2; ++frame) ASSERT_TRUE(RunLoopPass());
    EXPECT_EQ(StRamReadLong(kResult), 1u);
    EXPECT_EQ(BlitterHoldsBus(), c.blitRuns);
    EXPECT_EQ(StRamReadLong(kBusError), c.busError);
    EXPECT_GE(g_Cpu.pc, 0xFC0000u) << "the CPU stays in the program";
    DriveEjectDisk();
    BlitterReset();
}

INSTANTIATE_TEST_SUITE_P(FdcProgram, LongBlitTest, ::testing::ValuesIn(kLongBlitCases),
                         [](const ::testing::TestParamInfo<LongBlitCase>& info) { return info.param.name; });

}  // namespace
