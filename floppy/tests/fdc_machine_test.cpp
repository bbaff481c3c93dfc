// The whole machine: a 68000 program reads sectors of an image made by Pellow by DMA, checks the
// boot sector, and writes one back, waiting on the FDC interrupt line each time; the written
// sector is then found in the image file after the eject.
#include "floppy/drive/disk_drive.h"
#include "machine/rom_list.h"
#include "machine/run_loop.h"
#include "machine/tests/machine_fixture.h"
#include "floppy/msa_codec.h"
#include "floppy/tests/temp_folder.h"

namespace {

constexpr uint32_t kResult = 0x1000;
constexpr uint32_t kStatus = 0x1010;
constexpr uint32_t kSectors = 0x10000;

size_t SectorOffset(int track, int side, int sector) {
    return ((static_cast<size_t>(track) * 2 + side) * 10 + sector - 1) * 512;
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
    g_RunState = kRunStopped;
    SetRunState(kRunRunning);

    int frames = 0;
    while (StRamReadLong(kResult) == 0 && frames < 400) {
        ASSERT_TRUE(RunLoopPass());
        ++frames;
    }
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

}  // namespace
