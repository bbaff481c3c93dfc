// The WD1772 commands of the file-image drive: status while running and at completion, the
// sector transfer by DMA in both directions, record not found, write protection, multi-sector
// reads, read address, forced interrupts and write track, and the interrupt on GPIP bit 5.
#include "floppy/tests/drive_fixture.h"

namespace {

using DriveCommands = DriveTest;

// The low two bits of restore and seek are the step rate. Bit 3 is clear in all four, which asks
// for the motor's spin-up; adding 8, as in 0x88, skips it.
constexpr int kRestore = 0x03, kSeek = 0x13, kRead = 0x80, kWrite = 0xA0;

// The ASSERT leaves only this helper at the first wrong byte, so a bad sector gives one failure
// instead of 512 and the calling test goes on.
void ExpectSectorAt(const FakeMachine& fake, uint32_t address, int track, int side, int sector) {
    const size_t offset = PatternOffset(track, side, sector);
    for (uint32_t i = 0; i < 512; ++i) ASSERT_EQ(fake.StByte(address + i), DiskPattern(offset + i)) << "byte " << i;
}

// The status is a sum of bits: 0x80 motor on, 0x20 spun up, 0x04 head on track 0, 0x01 busy. The
// first seek thus starts as 0x85 and ends as 0xA0, spun up and away from track 0.
TEST_F(DriveCommands, RestoreAndSeekReportTrackZeroAndBusyWhileRunning) {
    InsertSettledPatternDisk();
    drive.TrackRegister = 0;
    WriteReg(kSelData, 5);
    Command(kSeek);
    EXPECT_EQ(ReadReg(kSelStatus), 0x85) << "busy, motor on, head on track 0";
    RunCommand();
    EXPECT_EQ(ReadReg(kSelStatus), 0xA0);
    EXPECT_EQ(drive.TrackRegister, 5);
    Command(kRestore);
    EXPECT_EQ(ReadReg(kSelStatus), 0xA1) << "motor already spun up";
    RunCommand();
    EXPECT_EQ(ReadReg(kSelStatus), 0xA4);
    EXPECT_EQ(drive.TrackRegister, 0);
    WriteReg(kSelData, 0);
    // A seek from track 0 to track 0 still goes through a busy phase: 0xA5, then 0xA4.
    Command(kSeek);
    EXPECT_EQ(ReadReg(kSelStatus), 0xA5);
    RunCommand();
    EXPECT_EQ(ReadReg(kSelStatus), 0xA4);
}

TEST_F(DriveCommands, SeekTargetsStopAtTheDrivesLastTrackAndTrackZero) {
    InsertSettledPatternDisk();
    WriteReg(kSelData, 0xFFFF);
    Command(kSeek);
    RunCommand();
    EXPECT_EQ(drive.TrackRegister, kDriveLastTrack);
    Command(0x43);  // step in
    RunCommand();
    EXPECT_EQ(drive.TrackRegister, kDriveLastTrack);
    // The track register serves as the head's position: after this write a single step out reports
    // track 0, though the last seek ended at kDriveLastTrack.
    WriteReg(kSelTrack, 0);
    Command(0x63);  // step out
    RunCommand();
    EXPECT_EQ(drive.TrackRegister, 0);
    EXPECT_EQ(ReadReg(kSelStatus), 0xA4);
}

TEST_F(DriveCommands, ReadSectorCopiesItToStMemoryAtTheDmaAddress) {
    InsertPatternDisk();
    drive.TrackRegister = 3;
    WriteReg(kSelSector, 4);
    // Port A's bit 0 selects the side and is active low, so clearing it gives side 1.
    fake.portA = 0xFE;  // side 1
    SetDmaAddress(0x10000);
    Command(kRead);
    // The data is in memory as soon as the command is written; the address, the interrupt and the
    // final status follow when the countdown ends.
    ExpectSectorAt(fake, 0x10000, 3, 1, 4);
    EXPECT_EQ(drive.DmaAddress, 0x10000) << "advanced at completion";
    EXPECT_EQ(fake.runEnds, 1);
    RunCommand();
    // The line is looked at before the status register, because reading the status releases it.
    EXPECT_TRUE(fake.IrqLinePulled());
    EXPECT_TRUE(fake.IrqPending());
    EXPECT_EQ(ReadReg(kSelStatus), 0x80);
    EXPECT_EQ(drive.DmaAddress, 0x10200);
}

// ST memory is held with the bytes of each pair swapped, and an odd start splits those pairs.
// Sector byte 0 must still be seen at 0x20001 and byte 1 at 0x20002.
TEST_F(DriveCommands, ReadAtAnOddDmaAddressKeepsTheByteOrder) {
    InsertPatternDisk();
    drive.TrackRegister = 1;
    WriteReg(kSelSector, 2);
    SetDmaAddress(0x20001);
    Command(kRead);
    ExpectSectorAt(fake, 0x20001, 1, 0, 2);
}

// A read that cannot be carried out: status 0x90 after the read time plus 6,400,000 cycles.
struct ReadFailure {
    const char* what;
    // `mode` is the DMA mode given along with the command; 0 is an ordinary read.
    int track, sector, mode;
};

TEST_F(DriveCommands, ReadsThatFailReportRecordNotFoundAndLeaveMemoryAlone) {
    InsertPatternDisk();
    const ReadFailure cases[] = {
        {"sector 0", 2, 0, 0},          {"sector 10 of 9", 2, 10, 0}, {"track 80 of 80", 80, 1, 0},
        {"DMA to disk", 2, 1, kToDisk}, {"DMA off", 2, 1, 0x40},
    };
    WriteReg(kSelSector, 1);
    Command(kRead);  // a sector in the buffer: the failed reads below take its read time
    RunCommand();
    for (const ReadFailure& c : cases) {
        Command(0xD0);  // idle, motor running down
        std::fill(fake.ram.begin(), fake.ram.begin() + 0x40000, 0xEE);
        drive.TrackRegister = c.track;
        WriteReg(kSelSector, c.sector);
        SetDmaAddress(0x30000);
        // Clears the interrupt pending register, so that a bit found after the command can only
        // come from this case.
        fake.mfp[0x0D] = 0;
        Command(0x88, c.mode);  // motor on: no spin-up
        // The sector's read time lies between 160,000 and 168,000 cycles, depending on the disk's
        // rotation, hence a range and not one value.
        EXPECT_GE(drive.Countdown, 6400000 + 160000) << c.what;
        EXPECT_LE(drive.Countdown, 6400000 + 168000) << c.what;
        EXPECT_EQ(fake.StByte(0x30000), 0xEE) << c.what;
        EXPECT_EQ(fake.StByte(0x301FF), 0xEE) << c.what;
        RunCommand();
        // 0x90 is motor on (0x80) plus record not found (0x10).
        EXPECT_EQ(drive.StatusRegister, 0x90) << c.what;
        EXPECT_EQ(drive.DmaAddress, 0x30000) << c.what;
        EXPECT_TRUE(fake.IrqLinePulled()) << c.what;
        EXPECT_FALSE(fake.IrqPending()) << "an error completion sets no pending bit: " << c.what;
    }
}

// The limits apply to each byte, not to the transfer as a whole. Read to address 0, sector bytes 0
// to 7 are dropped and byte 8 lands at 8; started 100 bytes before the end of RAM, bytes 0 to 99
// land. Neither counts as an error in the status.
TEST_F(DriveCommands, ReadTransfersNothingBelowAddress8NorPastTheEndOfRam) {
    InsertPatternDisk();
    drive.TrackRegister = 0;
    WriteReg(kSelSector, 2);
    for (uint32_t a = 0; a < 8; ++a) fake.SetStByte(a, 0xEE);
    SetDmaAddress(0);
    Command(kRead);
    EXPECT_EQ(fake.StByte(7), 0xEE);
    EXPECT_EQ(fake.StByte(8), DiskPattern(PatternOffset(0, 0, 2) + 8));
    RunCommand();
    EXPECT_EQ(drive.StatusRegister, 0x80);

    fake.SetStByte(fake.ramBytes, 0xEE);
    SetDmaAddress(fake.ramBytes - 100);
    Command(kRead);
    EXPECT_EQ(fake.StByte(fake.ramBytes - 1), DiskPattern(PatternOffset(0, 0, 2) + 99));
    EXPECT_EQ(fake.StByte(fake.ramBytes), 0xEE);
    RunCommand();
    EXPECT_EQ(drive.StatusRegister, 0x80);
}

TEST_F(DriveCommands, MultiSectorReadReadsTheSectorCountAndRaisesOnce) {
    InsertPatternDisk();
    drive.TrackRegister = 6;
    WriteReg(kSelSector, 1);
    WriteReg(kSelCount, 3);
    SetDmaAddress(0x40000);
    Command(0x90);
    int raised = 0;
    // Small steps, with the pending bit cleared whenever it is seen, so that an interrupt after
    // each sector would be counted as three.
    while (drive.TimerState == kTimerCommand) {
        Advance(512);
        if (fake.IrqPending()) {
            ++raised;
            fake.mfp[0x0D] = 0;
        }
    }
    EXPECT_EQ(raised, 1);
    // The register stays on the last sector read instead of moving one past it.
    EXPECT_EQ(drive.SectorRegister, 3);
    EXPECT_EQ(drive.DmaAddress, 0x40000 + 1536);
    EXPECT_EQ(drive.DmaSectorCount, 3) << "never counted down";
    for (int sector = 1; sector <= 3; ++sector) ExpectSectorAt(fake, 0x40000 + 512 * (sector - 1), 6, 0, sector);
}

TEST_F(DriveCommands, MultiSectorReadStopsAtTheEndOfTheTrack) {
    InsertPatternDisk();
    drive.TrackRegister = 6;
    WriteReg(kSelSector, 8);
    WriteReg(kSelCount, 4);
    SetDmaAddress(0x40000);
    Command(0x90);
    RunCommand();
    // Sectors 8 and 9 are read, which moves the address by 1024; sector 10 is not on the track, so
    // the command ends with record not found before the count of 4 is met.
    EXPECT_EQ(drive.SectorRegister, 10);
    EXPECT_EQ(drive.StatusRegister, 0x90);
    EXPECT_EQ(drive.DmaAddress, 0x40000 + 1024);
    EXPECT_FALSE(fake.IrqPending());
}

TEST_F(DriveCommands, WriteSectorStoresStMemoryInTheImageAtOnce) {
    InsertPatternDisk();
    drive.TrackRegister = 10;
    WriteReg(kSelSector, 9);
    fake.portA = 0xFE;
    SetDmaAddress(0x50000);
    Command(kRead);  // a read first: the transfer advances the DMA address by the buffered bytes
    RunCommand();
    for (uint32_t i = 0; i < 512; ++i) fake.SetStByte(0x50000 + i, static_cast<uint8_t>(i * 3));
    // Set again because the read has moved the address on to 0x50200.
    SetDmaAddress(0x50000);
    Command(kWrite, kToDisk);
    // Checked before RunCommand: the image and the Dirty flag change when the command is written,
    // not when it completes.
    const size_t offset = PatternOffset(10, 1, 9);
    for (size_t i = 0; i < 512; ++i) ASSERT_EQ(drive.ImageData[offset + i], static_cast<uint8_t>(i * 3));
    EXPECT_TRUE(drive.Dirty);
    EXPECT_GE(drive.Countdown, 160000);
    EXPECT_LE(drive.Countdown, 168000);
    RunCommand();
    EXPECT_EQ(drive.StatusRegister, 0x80);
    EXPECT_EQ(drive.DmaAddress, 0x50200);
    EXPECT_TRUE(fake.IrqPending());
}

// Unlike a read, a write to a missing sector of an existing track ends with plain 0x80 and leaves
// Dirty unset. Only a track outside the image gives record not found.
TEST_F(DriveCommands, WriteOfASectorTheTrackLacksSucceedsAndWritesNothing) {
    InsertPatternDisk();
    const std::vector<uint8_t> before = drive.ImageData;
    drive.TrackRegister = 2;
    WriteReg(kSelSector, 0);
    Command(kWrite, kToDisk);
    RunCommand();
    EXPECT_EQ(drive.StatusRegister, 0x80);
    EXPECT_EQ(drive.ImageData, before);
    EXPECT_FALSE(drive.Dirty);

    drive.TrackRegister = 80;
    WriteReg(kSelSector, 1);
    Command(kWrite, kToDisk);
    RunCommand();
    EXPECT_EQ(drive.StatusRegister, 0x90) << "track outside the image";
}

TEST_F(DriveCommands, WriteProtectionRefusesWritesAndFormats) {
    InsertPatternDisk();
    const std::vector<uint8_t> before = drive.ImageData;
    fake.writeProtected = 1;
    drive.TrackRegister = 2;
    WriteReg(kSelSector, 1);
    Command(0xA8, kToDisk);
    // Exactly 6,400,000: a refused write adds no sector time.
    EXPECT_EQ(drive.Countdown, 6400000);
    RunCommand();
    // 0xC0 is motor on (0x80) plus write protected (0x40).
    EXPECT_EQ(drive.StatusRegister, 0xC0);
    EXPECT_FALSE(fake.IrqPending());
    EXPECT_EQ(drive.ImageData, before);

    Command(0xF0, kToDisk);
    EXPECT_EQ(drive.StatusRegister, 0xA0);
    // RunCommand returns the cycles until completion, here 6,400,000 + 1,440,000 = 7,840,000. The
    // status does not show the write-protect bit for this command.
    EXPECT_EQ(RunCommand(), 6400000 + 9 * 160000);
    EXPECT_EQ(drive.StatusRegister, 0xA0);
    EXPECT_FALSE(fake.IrqPending());
    EXPECT_EQ(drive.ImageData, before) << "formatting changes nothing";
}

TEST_F(DriveCommands, ReadAddressCompletesWithoutErrorAndRaises) {
    InsertPatternDisk();
    Command(0xC8);
    EXPECT_EQ(drive.StatusRegister, 0x85);
    RunCommand();
    EXPECT_EQ(drive.StatusRegister, 0x80);
    EXPECT_TRUE(fake.IrqPending());
}

TEST_F(DriveCommands, ForcedInterrupts) {
    Command(0xD8);  // immediate: completes at the next update
    EXPECT_EQ(fake.runEnds, 1);
    EXPECT_FALSE(fake.IrqLinePulled());
    Advance(4);
    EXPECT_EQ(drive.StatusRegister, 0xA0);
    EXPECT_TRUE(fake.IrqPending());
    EXPECT_TRUE(fake.IrqLinePulled());

    // Cleared so that the later checks show whether 0xD0 sets the bit itself.
    fake.mfp[0x0D] = 0;
    Command(0xD0);  // plain: stops at once, the motor runs down
    EXPECT_EQ(fake.runEnds, 1) << "the CPU's run goes on";
    EXPECT_EQ(drive.StatusRegister, 0xA0);
    EXPECT_EQ(drive.TimerState, kTimerMotorRunDown);
    EXPECT_GE(drive.Countdown, 14400000);
    EXPECT_LE(drive.Countdown, 14560000);
    EXPECT_TRUE(fake.IrqLinePulled()) << "the immediate interrupt's request stays until a status read";
    EXPECT_FALSE(fake.IrqPending());
    // Releases the line still held by 0xD8; otherwise the check below would see the old request.
    ReadReg(kSelStatus);
    Command(0xD0);
    // Two index periods are long enough for an interrupt tied to the index pulse to show up.
    Advance(kIndexCycles * 2);
    EXPECT_FALSE(fake.IrqLinePulled()) << "no interrupt of its own";
    EXPECT_FALSE(fake.IrqPending());
}

TEST_F(DriveCommands, InterruptLineAndPendingBitFollowTheCommand) {
    // Bit 5 clear means pulled, as the line is active low.
    fake.mfp[0x01] = 0xDF;  // pulled by an earlier completion
    Command(kRestore);
    EXPECT_FALSE(fake.IrqLinePulled()) << "released when a command is written";
    RunCommand();
    EXPECT_TRUE(fake.IrqLinePulled());
    EXPECT_TRUE(fake.IrqPending());

    fake.mfp[0x0D] = 0;
    // Clears bit 7, the enable bit of the controller's channel. The input line still shows the
    // request, but a disabled channel does not latch it as pending.
    fake.mfp[0x09] = 0x7F;  // the channel disabled
    Command(kRestore);
    RunCommand();
    EXPECT_TRUE(fake.IrqLinePulled());
    EXPECT_FALSE(fake.IrqPending());
}

}  // namespace
