// The "FDC!" body: a round trip in the middle of a multi-sector read, older versions, and bodies
// that are refused without changing anything.
#include "floppy/tests/drive_fixture.h"

#include "board/snapshot_stream.h"

#include <cstring>

namespace {

using DriveState = DriveTest;

// Value positions in a version 6 body (0-based u32 index); with the sector buffer empty the disk's
// place in its turn and the FIFO's byte count follow it, and with the FIFO empty the register
// select and what follows it.
constexpr size_t kVersion = 0, kTrack = 4, kDmaToDisk = 12, kStxFlag = 17, kLastCycle = 18, kTimerState = 23,
                 kSectorBytes = 25, kRotation = 26, kFifoBytes = 27, kRegSelect = 28, kNotSelected = 29, kIrqHeld = 30,
                 kIrqOnIndex = 31, kDiskChange = 33;
// Word counts with the sector buffer and the FIFO empty. Version 6 adds six words to version 5:
// the four at 28 to 31, the jitter's seed at 32 and the disk-change pulse at 33.
constexpr size_t kVersion5Words = 28, kVersion6Words = 34;

// Returns the bytes by value, so a body outlives its stream and later changes to the drive. The
// check is an EXPECT because googletest's ASSERT macros cannot be used in a function that returns
// a value.
std::vector<uint8_t> Save(CFileDiskDrive& drive) {
    SnapshotStream file;
    EXPECT_TRUE(drive.SaveState(file));
    return file.bytes();
}

// Overwrites one word in place, low byte first: the value 0x10000 at index 5 puts 00 00 01 00 into
// bytes 20 to 23. The index counts words, not bytes, and there is no bounds check, so the body
// must already hold (index + 1) * 4 bytes.
void PutU32(std::vector<uint8_t>& body, size_t index, uint32_t value) {
    for (int i = 0; i < 4; ++i) body[index * 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// Takes the body by value because the stream consumes it; the caller's copy stays whole for
// comparing with a later Save.
bool Load(CFileDiskDrive& drive, std::vector<uint8_t> body) {
    SnapshotStream file(std::move(body));
    return drive.LoadState(file);
}

// Loads the snapshot into a second drive, runs that one to the end, then winds the frame position
// back and runs the first to its end over the same memory. Whatever the snapshot failed to carry
// shows up as a difference between the two.
TEST_F(DriveState, SavedInTheMiddleOfAMultiSectorReadItResumes) {
    const std::string path = InsertPatternDisk();
    drive.TrackRegister = 4;
    WriteReg(kSelSector, 1);
    WriteReg(kSelCount, 3);
    SetDmaAddress(0x40000);
    fake.portA = 0xFE;
    Command(0x90);
    Advance(drive.Countdown + 2000);  // the first sector has completed, the second runs
    ASSERT_EQ(drive.SectorsLeft, 2);
    const std::vector<uint8_t> body = Save(drive);
    // 34 words and one sector, 136 + 512 = 648 bytes. The FIFO adds nothing, since 512 bytes are
    // exactly 32 bursts of 16.
    EXPECT_EQ(body.size(), kVersion6Words * 4 + 512);

    CFileDiskDrive resumed;  // the image is not part of the snapshot: the same one is inserted
    // Commands and the passing of time reach the drive that g_Drive points at, so it has to be
    // switched before the new drive is run.
    g_Drive = &resumed;
    ASSERT_TRUE(resumed.InsertDisk(path));
    // Port A and the memory of all three sectors (0x600 bytes) are cleared, so that $FE can come
    // back only through the load and the later sectors only through the resumed read.
    fake.portA = 0;
    std::fill(fake.ram.begin() + 0x40000, fake.ram.begin() + 0x40600, 0);
    ASSERT_TRUE(Load(resumed, body));
    EXPECT_EQ(fake.portA, 0xFE);
    EXPECT_EQ(resumed.SectorsLeft, 2);
    // The command that goes on is $90 without its multiple-sector bit $10; the sectors still to
    // come are counted in SectorsLeft instead.
    EXPECT_EQ(resumed.ContinueCommand, 0x80);
    EXPECT_EQ(resumed.SectorRegister, 2);
    EXPECT_EQ(resumed.SectorBytes, 512);
    EXPECT_EQ(0, std::memcmp(resumed.SectorBuffer, drive.SectorBuffer, 512));
    // Saving again must give identical bytes, which covers the saved fields that have no check of
    // their own here.
    EXPECT_EQ(Save(resumed), body);

    // Both drives finish alike.
    const int start = position;
    while (resumed.TimerState == kTimerCommand) Advance(512);
    g_Drive = &drive;
    // The first drive has stood still since the save, so it must go on from the frame position at
    // which the resumed one started.
    position = start;
    // Kept before the first drive runs, because that run writes into the same memory; the
    // comparison at the end shows that it changed nothing there.
    const std::vector<uint8_t> ram = fake.ram;
    while (drive.TimerState == kTimerCommand) Advance(512);
    EXPECT_EQ(resumed.SectorRegister, 3);
    EXPECT_EQ(resumed.DmaAddress, drive.DmaAddress);
    EXPECT_EQ(resumed.StatusRegister, 0x80);
    EXPECT_EQ(drive.StatusRegister, 0x80);
    EXPECT_EQ(fake.ram, ram);
}

TEST_F(DriveState, OlderVersionsEndEarlierAndKeepTheRest) {
    // Saved before the fields below are changed, so the values they are given exist in the drive
    // alone and survive only if the load leaves them be.
    std::vector<uint8_t> body = Save(drive);
    drive.TimerState = kTimerMotorRunDown;
    drive.LastCycle = 1234;
    fake.portA = 0x55;
    PutU32(body, kVersion, 1);
    PutU32(body, kTrack, 17);
    // A version 1 body stops after 16 words, short of the last cycle at 18 and the timer state at
    // 23. The track at 4 lies within it and is taken.
    body.resize(16 * 4);
    ASSERT_TRUE(Load(drive, body));
    EXPECT_EQ(drive.TrackRegister, 17);
    EXPECT_EQ(drive.TimerState, kTimerMotorRunDown);
    EXPECT_EQ(drive.LastCycle, 1234);
    EXPECT_EQ(fake.portA, 0x55);

    body = Save(drive);
    PutU32(body, kVersion, 3);
    PutU32(body, kStxFlag, 1);
    body.resize(18 * 4);
    // A length word of 3, low byte first, and then three bytes of content. The block follows the
    // flag directly, at the place where the last cycle stands when the flag is clear.
    const uint8_t stxBlock[] = {3, 0, 0, 0, 9, 9, 9};
    body.insert(body.end(), stxBlock, stxBlock + sizeof stxBlock);
    EXPECT_TRUE(Load(drive, body)) << "the STX library's block is skipped";

    drive.RotationCycles = 5000;
    drive.DmaFifoBytes = 6;
    body = Save(drive);
    PutU32(body, kVersion, 4);
    // Cut from the end so that the sector length is the last word left: 34 - 25 - 1 = 8 words and
    // the 6 FIFO bytes go, and 142 bytes become 104, which is 26 words.
    body.resize(body.size() - (kVersion6Words - kSectorBytes - 1) * 4 - 6);
    ASSERT_TRUE(Load(drive, body));
    // Unlike the fields a version 1 body lacks, these two are set to zero and not kept: the drive
    // still held 5000 and 6 when the load began.
    EXPECT_EQ(drive.RotationCycles, 0) << "the disk's place starts at its index pulse";
    EXPECT_EQ(drive.DmaFifoBytes, 0);
}

using Body = std::vector<uint8_t>;

// One way to spoil a good body and the refusal it must give. The spoiler is a plain function
// pointer, so the lambdas in the table cannot capture anything; the name becomes the test's suffix
// and so must be unique and a valid identifier.
struct RefusedCase {
    const char* name;
    void (*spoil)(Body&);
    const char* reason;  // after "The snapshot's "FDC!" part "
};

// A version 6 body of 34 values, its sector buffer and FIFO empty, the STX flag clear.
const RefusedCase kRefused[] = {
    {"Empty", [](Body& b) { b.clear(); }, "ends in its version word (0 of its 4 bytes)."},
    {"VersionZero", [](Body& b) { PutU32(b, kVersion, 0); },
     "is of version 0, older than the versions 1 to 6 this version of Kovra reads."},
    {"VersionSeven", [](Body& b) { PutU32(b, kVersion, 7); },
     "is of version 7, newer than the versions 1 to 6 this version of Kovra reads."},
    {"CutBeforeTheDmaAddress", [](Body& b) { b.resize(40); }, "ends in its DMA address (0 of its 4 bytes)."},
    {"OneByteShort", [](Body& b) { b.pop_back(); }, "ends in its disk-change pulse (3 of its 4 bytes)."},
    {"CountdownFarPastAnyDelay", [](Body& b) { PutU32(b, 1, 0x7FFFFFFF); },
     "holds the countdown 2147483647, outside -64000000 to 64000000."},
    {"TrackBeyondAByte", [](Body& b) { PutU32(b, kTrack, 0x7FFFFFFF); },
     "holds the track register 2147483647, outside -1 to 255."},
    {"SectorRegisterBeyondAWord", [](Body& b) { PutU32(b, 5, 0x10000); },
     "holds the sector register $10000, outside $0000 to $FFFF."},
    {"StatusBeyondAByte", [](Body& b) { PutU32(b, 7, 0x100); }, "holds the status register $100, outside $00 to $FF."},
    {"DmaAddressBeyond24Bits", [](Body& b) { PutU32(b, 10, 0x1000000); },
     "holds the DMA address $1000000, outside $000000 to $FFFFFF."},
    {"DmaDirection2", [](Body& b) { PutU32(b, kDmaToDisk, 2); }, "holds the DMA direction 2, outside 0 to 1."},
    {"DmaOffBitAllOnes", [](Body& b) { PutU32(b, 13, 0xFFFFFFFF); },
     "holds the DMA off bit 4294967295, outside 0 to 1."},
    {"LastCyclePastTheFrame", [](Body& b) { PutU32(b, kLastCycle, 160256); },
     "holds the last update's frame cycle 160256, outside 0 to 160255."},
    {"TheCountdownThatWins", [](Body& b) { PutU32(b, 19, 0x7FFFFFFF); },
     "holds the countdown 2147483647, outside -64000000 to 64000000."},
    {"TimerState3", [](Body& b) { PutU32(b, kTimerState, 3); }, "holds the timer state 3, outside 0 to 2."},
    {"SectorBufferLongerThanTheBuffer", [](Body& b) { PutU32(b, kSectorBytes, kSectorBufferBytes + 1); },
     "holds the sector buffer's length 16385, outside 0 to 16384."},
    {"SectorBufferLengthAllOnes", [](Body& b) { PutU32(b, kSectorBytes, 0xFFFFFFFF); },
     "holds the sector buffer's length 4294967295, outside 0 to 16384."},
    {"SectorBufferPastTheBody", [](Body& b) { PutU32(b, kSectorBytes, 64); },
     "ends in its sector buffer (32 of its 64 bytes)."},
    {"PlaceInTheTurnOfAWholeTurn", [](Body& b) { PutU32(b, kRotation, kIndexCycles); },
     "holds the place in the disk's turn 1600000, outside 0 to 1599999."},
    {"PlaceInTheTurnAllOnes", [](Body& b) { PutU32(b, kRotation, 0xFFFFFFFF); },
     "holds the place in the disk's turn 4294967295, outside 0 to 1599999."},
    {"FifoOfAWholeBurst",
     [](Body& b) {
         PutU32(b, kFifoBytes, kDmaBurstBytes);
         // The body grows by the 16 bytes it now claims, so the count itself is what gets refused
         // and not a lack of bytes. A full burst leaves the FIFO at once, hence the limit of 15.
         b.resize(b.size() + kDmaBurstBytes);
     },
     "holds the FIFO's byte count 16, outside 0 to 15."},
    {"CutInTheFifo",
     [](Body& b) {
         PutU32(b, kFifoBytes, 15);
         // Keeps words 0 to 27 and three bytes of the FIFO: 28 * 4 + 3 = 115 bytes.
         b.resize((kFifoBytes + 1) * 4 + 3);
     },
     "ends in its FIFO (3 of its 15 bytes)."},
    {"CutBeforeTheRegisterSelect", [](Body& b) { b.resize(kVersion5Words * 4); },
     "ends in its $FF8604 register select (0 of its 4 bytes)."},
    {"RegisterSelect5", [](Body& b) { PutU32(b, kRegSelect, 5); },
     "holds the $FF8604 register select 5, outside 0 to 4."},
    {"RegisterSelectAllOnes", [](Body& b) { PutU32(b, kRegSelect, 0xFFFFFFFF); },
     "holds the $FF8604 register select 4294967295, outside 0 to 4."},
    {"DeselectFlag2", [](Body& b) { PutU32(b, kNotSelected, 2); },
     "holds the controller's deselect flag 2, outside 0 to 1."},
    {"HoldFlag2", [](Body& b) { PutU32(b, kIrqHeld, 2); },
     "holds the immediate interrupt's hold flag 2, outside 0 to 1."},
    {"IndexFlagWithTheTopBit", [](Body& b) { PutU32(b, kIrqOnIndex, 0x80000000); },
     "holds the index pulse interrupt flag 2147483648, outside 0 to 1."},
    {"PulseLongerThanADiskTakes", [](Body& b) { PutU32(b, kDiskChange, kDiskChangeCycles + 1); },
     "holds the disk-change pulse 4000001, outside 0 to 4000000."},
    {"PulseAllOnes", [](Body& b) { PutU32(b, kDiskChange, 0xFFFFFFFF); },
     "holds the disk-change pulse 4294967295, outside 0 to 4000000."},
    {"StxBlockLongerThanTheBody",
     [](Body& b) {
         PutU32(b, kStxFlag, 1);
         // With the flag set, the word after it is read as the block's length. 19 words are used
         // up by then, which leaves 136 - 76 = 60 bytes for a block of 65536, a length still under
         // the limit.
         PutU32(b, kStxFlag + 1, 0x10000);
     },
     "ends in its STX library block (60 of its 65536 bytes)."},
    {"StxBlockLongerThanALibrarysState",
     [](Body& b) {
         PutU32(b, kStxFlag, 1);
         // The body is too short for this length as well, but the message must name the limit: the
         // length is checked against it before the bytes are counted.
         PutU32(b, kStxFlag + 1, 0x7FFFFFFF);
     },
     "holds an STX library block of 2147483647 bytes, more than the 4194304 it may have."},
};

// Found by googletest through the argument's namespace, so it must stay beside the type; without
// it a failure would print the case as raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class DriveRefusal : public DriveTest, public ::testing::WithParamInterface<RefusedCase> {};

// Each refusal names the field and its value, and nothing of the body is applied.
TEST_P(DriveRefusal, NamesTheFieldAndItsValueAndChangesNothing) {
    InsertPatternDisk();
    // A running restore and a mode other than the power-on one give the drive state to lose, so a
    // load that reset it before failing would be noticed.
    Command(0x00);
    FdcWriteWord(kDmaMode, kSelCount, nullptr, 0);
    const Body good = Save(drive);
    // The spoilers write at fixed word positions, which are right only while the sector buffer and
    // the FIFO are empty; any other size stops the test here.
    ASSERT_EQ(good.size(), kVersion6Words * 4);
    Body bad = good;
    GetParam().spoil(bad);
    SnapshotStream file(bad);
    file.setPartName("\"FDC!\"");
    EXPECT_FALSE(drive.LoadState(file));
    EXPECT_EQ(file.problem(), std::string("The snapshot's \"FDC!\" part ") + GetParam().reason);
    EXPECT_EQ(Save(drive), good);
}

INSTANTIATE_TEST_SUITE_P(Bodies, DriveRefusal, ::testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST_F(DriveState, SectorBufferOfTheLargestLengthLoads) {
    std::vector<uint8_t> body = Save(drive);
    PutU32(body, kSectorBytes, kSectorBufferBytes);
    // The bytes go in right behind the length word, at byte 26 * 4 = 104, and push the rotation
    // and all after it back. 16384 is the largest length accepted; the table above has 16385
    // refused.
    body.insert(body.begin() + (kSectorBytes + 1) * 4, kSectorBufferBytes, 0xAB);
    ASSERT_TRUE(Load(drive, body));
    EXPECT_EQ(drive.SectorBytes, kSectorBufferBytes);
    EXPECT_EQ(drive.SectorBuffer[kSectorBufferBytes - 1], 0xAB);
}

// A program's DMA mode, saved, then loaded into a drive whose mode reaches another register (or
// the other device): $FF8604 answers and takes $F0 as it did in the drive that saved.
struct SelectionCase {
    const char* name;
    int mode;       // the program's
    int otherMode;  // the loading drive's before the load
    uint32_t answer;
    bool commandStarts;  // $F0 is a Write Track
};

// The answers 4 to 7 are the values the test writes into the four registers, and $A4 is the status
// a restore leaves. $FFFF means that no controller register is reached. In the last row the sector
// count select wins over the hard disk bit.
const SelectionCase kSelections[] = {
    {"StatusAndCommand", kSelStatus, kSelCount, 0xA4, true},
    {"Track", kSelTrack, kSelStatus, 4, false},
    {"Sector", kSelSector, kSelStatus, 5, false},
    {"Data", kSelData, kSelStatus, 6, false},
    {"SectorCount", kSelCount, kSelStatus, 7, false},
    {"HardDiskBus", 0x88, kSelStatus, 0xFFFF, false},
    {"ControllerNotSelected", 0x00, kSelStatus, 0xFFFF, false},
    {"SectorCountWithTheHardDiskBus", kSelCount | 0x08, 0x88, 7, false},
};

void PrintTo(const SelectionCase& c, std::ostream* out) { *out << c.name; }

class DriveSelection : public DriveTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(DriveSelection, TheLoadedModeReachesTheRegisterTheProgramSelected) {
    const SelectionCase& c = GetParam();
    const std::string path = InsertSettledPatternDisk();
    Command(0x00);
    RunCommand();  // a restore: status $A4, the motor running down
    // Four different values, so an answer tells which register was reached. They are written after
    // the restore, which would set the track register back to 0.
    WriteReg(kSelTrack, 4);
    WriteReg(kSelSector, 5);
    WriteReg(kSelData, 6);
    WriteReg(kSelCount, 7);
    // The mode is written last, so that the snapshot holds this one and not a select left by the
    // register writes above.
    FdcWriteWord(kDmaMode, static_cast<uint32_t>(c.mode), nullptr, 0);
    const std::vector<uint8_t> body = Save(drive);
    // The interrupt state and the count of ended runs belong to the fake machine, not to the
    // snapshot. They are noted here because the read and the write below may change them.
    uint8_t mfp[sizeof fake.mfp];
    std::memcpy(mfp, fake.mfp, sizeof mfp);
    const int runEnds = fake.runEnds;

    // The machine that saved goes on.
    EXPECT_EQ(FdcReadWord(kFdcAccess, nullptr, 0), c.answer);
    FdcWriteWord(kFdcAccess, 0xF0, nullptr, 0);
    const std::vector<uint8_t> after = Save(drive);
    EXPECT_EQ(drive.TimerState == kTimerCommand && drive.CommandKind == kKindWriteTrack, c.commandStarts);
    uint8_t mfpAfter[sizeof fake.mfp];
    std::memcpy(mfpAfter, fake.mfp, sizeof mfpAfter);
    const int runEndsAfter = fake.runEnds;

    // A fresh one, its mode another, loads what it saved.
    CFileDiskDrive loaded;
    g_Drive = &loaded;
    ASSERT_TRUE(loaded.InsertDisk(path));
    // Set before the load, so the right answer afterwards can come only from the mode in the
    // snapshot.
    FdcWriteWord(kDmaMode, static_cast<uint32_t>(c.otherMode), nullptr, 0);
    // Puts the fake machine back to the moment of the save, so both halves of the test start
    // alike.
    std::memcpy(fake.mfp, mfp, sizeof mfp);
    fake.runEnds = runEnds;
    ASSERT_TRUE(Load(loaded, body));
    EXPECT_EQ(Save(loaded), body);
    EXPECT_EQ(FdcReadWord(kFdcAccess, nullptr, 0), c.answer);
    FdcWriteWord(kFdcAccess, 0xF0, nullptr, 0);
    EXPECT_EQ(Save(loaded), after);
    EXPECT_EQ(0, std::memcmp(fake.mfp, mfpAfter, sizeof mfpAfter)) << "the interrupt line";
    EXPECT_EQ(fake.runEnds, runEndsAfter);
}

INSTANTIATE_TEST_SUITE_P(Modes, DriveSelection, ::testing::ValuesIn(kSelections),
                         [](const testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

// What version 6 added: the DMA mode's select, the forced interrupt's conditions, the jitter and
// the sensor's pulse come back as they were saved.
TEST_F(DriveState, TheForcedInterruptsConditionsTheJitterAndTheSensorsPulseComeBack) {
    InsertPatternDisk();
    // Uses up about a quarter of the 4000000-cycle disk-change pulse, so the saved value is
    // neither zero nor the full length.
    Advance(1000000);
    Command(0xDC);  // at once and at every index pulse
    Advance(512);
    const std::vector<uint8_t> body = Save(drive);
    const int pulse = drive.DiskChangeCycles;
    ASSERT_GT(pulse, 0);
    ASSERT_LT(pulse, kDiskChangeCycles);

    CFileDiskDrive loaded;
    g_Drive = &loaded;
    Command(0x00);  // the jitter moves on, and the line is released
    ASSERT_TRUE(Load(loaded, body));
    EXPECT_TRUE(loaded.IrqHeld);
    EXPECT_TRUE(loaded.IrqOnIndex);
    EXPECT_EQ(loaded.DiskChangeCycles, pulse);
    EXPECT_EQ(Save(loaded), body);

    // Both drives then run the same command to the same end.
    const int savedAt = position;
    g_Drive = &drive;
    Command(0x00);
    const int64_t took = RunCommand();
    g_Drive = &loaded;
    // The second run must start at the frame position of the first. Equal durations then depend on
    // the jitter's generator having been restored, since each command draws from it.
    position = savedAt;
    Command(0x00);
    EXPECT_EQ(RunCommand(), took);
}

// A version 5 body leaves $FF8604 reaching the controller's status and command register, as at
// power-on, and no forced interrupt's condition; the jitter and the sensor go on as they were.
TEST_F(DriveState, AVersionFiveBodyLoadsWithThePowerOnSelection) {
    InsertPatternDisk();
    WriteReg(kSelTrack, 9);
    std::vector<uint8_t> body = Save(drive);
    PutU32(body, kVersion, 5);
    // Drops the last six words, from the register select to the pulse.
    body.resize(kVersion5Words * 4);
    // From here each field is moved away from what the load should leave, except the pulse, whose
    // 1234 has to survive.
    FdcWriteWord(kDmaMode, kSelCount | 0x08, nullptr, 0);
    drive.IrqHeld = true;
    drive.IrqOnIndex = true;
    drive.DiskChangeCycles = 1234;
    drive.TrackRegister = 0;
    const std::vector<uint8_t> before = Save(drive);
    ASSERT_TRUE(Load(drive, body));
    EXPECT_EQ(drive.TrackRegister, 9);
    EXPECT_EQ(g_FdcRegSelect, 0);
    EXPECT_EQ(g_FdcNotSelected, 0);
    EXPECT_FALSE(drive.IrqHeld);
    EXPECT_FALSE(drive.IrqOnIndex);
    EXPECT_EQ(drive.DiskChangeCycles, 1234);
    const std::vector<uint8_t> now = Save(drive);
    // The last 8 bytes are words 32 and 33, compared with the save taken just before the load.
    EXPECT_TRUE(std::equal(now.end() - 8, now.end(), before.end() - 8)) << "the jitter's seed and the pulse";
    EXPECT_EQ(FdcReadWord(kFdcAccess, nullptr, 0), static_cast<uint32_t>(drive.StatusAsRead()));
}

}  // namespace
