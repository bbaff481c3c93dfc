// The $FF86 register page: DMA address bytes, the DMA mode, the register select, the hard-disk
// bus with nothing on it and the command decoding.
#include "floppy/tests/drive_fixture.h"

namespace {

using FdcRegisters = DriveTest;

// A word write keeps only its low byte and a word read gives $FF as the high byte. The bytes at
// $FF8609, $FF860B and $FF860D are the high, middle and low parts: $12, then $56 from $AB56 and
// $34 from $1234, make $125634.
TEST_F(FdcRegisters, DmaAddressBytesReadBackAloneAndAsWords) {
    FdcWriteByte(0xFF8609, 0x12, nullptr, 0);
    EXPECT_EQ(FdcReadWord(0xFF8608, nullptr, 0), 0xFF12u);
    EXPECT_EQ(FdcReadByte(0xFF8608, nullptr, 0), 0xFFFFu);
    FdcWriteWord(0xFF860C, 0x1234, nullptr, 0);
    FdcWriteWord(0xFF860A, 0xAB56, nullptr, 0);
    EXPECT_EQ(drive.DmaAddress, 0x125634);
    EXPECT_EQ(FdcReadByte(0xFF8609, nullptr, 0), 0x12u);
    EXPECT_EQ(FdcReadByte(0xFF860B, nullptr, 0), 0x56u);
    EXPECT_EQ(FdcReadByte(0xFF860D, nullptr, 0), 0x34u);
    EXPECT_EQ(FdcReadWord(0xFF860C, nullptr, 0), 0xFF34u);
    EXPECT_EQ(FdcReadWord(0xFF8606, nullptr, 0), 0xFFFFu) << "the DMA status is not emulated";
    EXPECT_EQ(FdcReadWord(0xFF8600, nullptr, 0), 0xFFFFu);
}

TEST_F(FdcRegisters, ByteWritesOutsideTheDmaAddressChangeNothing) {
    drive.TrackRegister = 7;
    // With the track register selected, a byte write that wrongly got through to the access word
    // would show up as a changed track.
    FdcWriteWord(kDmaMode, kSelTrack, nullptr, 0);
    FdcWriteByte(0xFF8605, 0x33, nullptr, 0);
    FdcWriteByte(0xFF8604, 0x33, nullptr, 0);
    // Taken as a mode, this zero would change the register select, which must stay at 1.
    FdcWriteByte(0xFF8607, 0x00, nullptr, 0);
    EXPECT_EQ(drive.TrackRegister, 7);
    EXPECT_EQ(g_FdcRegSelect, 1);
}

TEST_F(FdcRegisters, ModeSelectsTheRegisterThatTheAccessWordReaches) {
    InsertSettledPatternDisk();
    WriteReg(kSelCount | 0x08, 7);
    EXPECT_EQ(drive.DmaSectorCount, 7) << "the DMA chip's own register, whichever device is selected";
    WriteReg(kSelCount, 3);
    EXPECT_EQ(drive.DmaSectorCount, 3);
    // The sector and track registers keep the low eight bits, so $1FF becomes $FF and $155 becomes
    // $55, while the data register keeps the whole word $1234.
    WriteReg(kSelSector, 0x1FF);
    EXPECT_EQ(drive.SectorRegister, 0xFF);
    WriteReg(kSelTrack, 0x155);
    EXPECT_EQ(drive.TrackRegister, 0x55);
    WriteReg(kSelData, 0x1234);
    EXPECT_EQ(drive.DataRegister, 0x1234);
    EXPECT_EQ(ReadReg(kSelTrack), 0x55);
    EXPECT_EQ(ReadReg(kSelSector), 0xFF);
    EXPECT_EQ(ReadReg(kSelData), 0x1234);
    EXPECT_EQ(ReadReg(kSelCount), 3);
    drive.StatusRegister = 0xA4;
    EXPECT_EQ(ReadReg(kSelStatus), 0xA4);
    EXPECT_EQ(ReadReg(kSelCount | 0x08), 3);
}

TEST_F(FdcRegisters, ModeBitsSetTheDmaDirectionAndSwitch) {
    // Sets bits 8, 7 and 6 together; the second write clears them. Bit 7 selects the controller,
    // so `g_FdcNotSelected` moves against it.
    FdcWriteWord(kDmaMode, 0x1C0, nullptr, 0);
    EXPECT_EQ(drive.DmaToDisk, 1);
    EXPECT_EQ(drive.DmaDisabled, 1);
    EXPECT_EQ(g_FdcNotSelected, 0);
    FdcWriteWord(kDmaMode, 0x000, nullptr, 0);
    EXPECT_EQ(drive.DmaToDisk, 0);
    EXPECT_EQ(drive.DmaDisabled, 0);
    EXPECT_EQ(g_FdcNotSelected, 1);
}

// Modes that leave the floppy controller unselected: the hard-disk bus (bit 3), or bit 7 clear.
TEST_F(FdcRegisters, TheHardDiskBusWithNothingOnItLeavesTheMachineAsItWas) {
    // The first five modes have bit 3 set, four of them with bit 7 as well; the last three have
    // neither bit.
    const int modes[] = {0x88, 0x8A, 0x8E, 0x188, 0x08, 0x00, 0x02, 0x06};
    InsertSettledPatternDisk();
    for (const int mode : modes) {
        // Both states are needed: a line wrongly released shows only if it began pulled, and one
        // wrongly pulled only if it began released.
        for (const bool pulled : {false, true}) {
            SCOPED_TRACE(testing::Message() << std::hex << "mode " << mode << (pulled ? ", line pulled" : ""));
            // Each register gets a value of its own, so that a stray write or the start of a
            // command shows in the checks below.
            WriteReg(kSelCount, 0xFFFF);
            SetDmaAddress(0x2000);
            WriteReg(kSelTrack, 4);
            WriteReg(kSelSector, 5);
            WriteReg(kSelData, 6);
            drive.StatusRegister = 0xA0;
            // Fills 16 bytes before the DMA address and 272 from it on with the low byte of their
            // address, so that a transfer there would be noticed against the copy of the RAM.
            for (uint32_t a = 0x1FF0; a < 0x2110; ++a) fake.SetStByte(a, static_cast<uint8_t>(a));
            const std::vector<uint8_t> ram = fake.ram;
            // Bit 5 is low while the line is pulled, so $DF is the pulled state and $FF the
            // released one; $80 at $0D is the pending request that goes with it.
            fake.mfp[0x01] = pulled ? 0xDF : 0xFF;
            fake.mfp[0x0D] = pulled ? 0x80 : 0x00;

            WriteReg(mode, 0x80);  // a command byte; the controller would take it for a read
            WriteReg(mode, 0x00);
            EXPECT_EQ(FdcReadWord(kFdcAccess, nullptr, 0), 0xFFFFu) << "nothing answers";

            EXPECT_TRUE(fake.ram == ram) << "ST memory untouched";
            EXPECT_EQ(drive.TrackRegister, 4);
            EXPECT_EQ(drive.SectorRegister, 5);
            EXPECT_EQ(drive.DataRegister, 6);
            EXPECT_EQ(drive.StatusRegister, 0xA0);
            EXPECT_EQ(drive.DmaAddress, 0x2000);
            EXPECT_EQ(drive.DmaSectorCount, 0xFFFF);
            EXPECT_EQ(drive.TimerState, kTimerIdle) << "no command started";
            EXPECT_EQ(fake.IrqLinePulled(), pulled);
            EXPECT_EQ(fake.IrqPending(), pulled);
            EXPECT_EQ(fake.runEnds, 0);
        }
    }
}

// What each command byte starts, from track 5 with the data register at 9.
struct CommandCase {
    int command;
    int kind;        // the completion kind, or 0 when nothing runs
    int seekTarget;  // for the seeks
};

TEST_F(FdcRegisters, CommandBitsFourToSevenChooseTheOperation) {
    const CommandCase cases[] = {
        {0x00, kKindRestore, 0},
        {0x1B, kKindSeek, 9},
        {0x20, kKindSeek, 6},
        {0x3F, kKindSeek, 6},
        {0x40, kKindSeek, 6},
        {0x5F, kKindSeek, 6},
        {0x60, kKindSeek, 4},
        {0x7F, kKindSeek, 4},
        {0x80, kKindReadSector, 0},
        {0x90, kKindReadSector, 0},
        {0xA0, kKindWriteSector, 0},
        {0xB0, kKindWriteSector, 0},
        {0xC0, kKindReadAddress, 0},
        {0xD8, kKindForcedInterrupt, 0},
        {0xE0, kKindReadTrack, 0},
        {0xF0, kKindWriteTrack, 0},
    };
    // No command is run to its end, so each round puts back what the one before changed. With
    // `StepIn` true, $20 steps from 5 to 6 as $40 does, $60 steps out to 4, and $1B seeks to the 9
    // in the data register.
    for (const CommandCase& c : cases) {
        drive.TrackRegister = 5;
        drive.DataRegister = 9;
        drive.StepIn = true;
        drive.TimerState = kTimerIdle;
        drive.CommandKind = 0;
        // A target that no command can produce, so that one left unset does not pass for a match.
        drive.SeekTarget = -5;
        Command(c.command);
        EXPECT_EQ(drive.CommandKind, c.kind) << std::hex << c.command;
        if (c.kind == kKindSeek) {
            EXPECT_EQ(drive.SeekTarget, c.seekTarget) << std::hex << c.command;
        }
        EXPECT_EQ(drive.TimerState, c.kind ? kTimerCommand : kTimerIdle) << std::hex << c.command;
    }
}

// The track goes from 3 to 10, and the step moves on inwards to 11. The seek to 2 turns the
// direction, so the next step gives 1. The seek to 1 is then no move at all, and the last step
// still goes outwards to 0; had it reset the direction to inwards, the result would be 2.
TEST_F(FdcRegisters, StepFollowsTheDirectionOfTheLastSeekThatMoved) {
    drive.TrackRegister = 3;
    WriteReg(kSelData, 10);
    Command(0x13);
    RunCommand();
    EXPECT_EQ(drive.TrackRegister, 10);
    Command(0x23);
    RunCommand();
    EXPECT_EQ(drive.TrackRegister, 11);
    WriteReg(kSelData, 2);
    Command(0x13);
    RunCommand();
    Command(0x23);
    RunCommand();
    EXPECT_EQ(drive.TrackRegister, 1);
    WriteReg(kSelData, 1);
    Command(0x13);
    RunCommand();
    Command(0x23);
    RunCommand();
    EXPECT_EQ(drive.TrackRegister, 0) << "a seek that does not move keeps the direction";
}

// A plain TEST without the fixture, since the fixture supplies a drive and here `g_Drive` must be
// null while the page is read and written.
TEST(FdcRegistersWithoutDrive, PageReadsAllOnesAndIgnoresWrites) {
    g_Drive = nullptr;
    FdcWriteWord(kDmaMode, 0x80, nullptr, 0);
    FdcWriteWord(kFdcAccess, 0x80, nullptr, 0);
    FdcWriteByte(0xFF8609, 1, nullptr, 0);
    EXPECT_EQ(FdcReadWord(kFdcAccess, nullptr, 0), 0xFFFFu);
    EXPECT_EQ(FdcReadByte(0xFF8609, nullptr, 0), 0xFFFFu);
}

}  // namespace
