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
constexpr size_t kVersion5Words = 28, kVersion6Words = 34;

std::vector<uint8_t> Save(CFileDiskDrive& drive) {
    SnapshotStream file;
    EXPECT_TRUE(drive.SaveState(file));
    return file.bytes();
}

void PutU32(std::vector<uint8_t>& body, size_t index, uint32_t value) {
    for (int i = 0; i < 4; ++i) body[index * 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

bool Load(CFileDiskDrive& drive, std::vector<uint8_t> body) {
    SnapshotStream file(std::move(body));
    return drive.LoadState(file);
}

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
    EXPECT_EQ(body.size(), kVersion6Words * 4 + 512);

    CFileDiskDrive resumed;  // the image is not part of the snapshot: the same one is inserted
    g_Drive = &resumed;
    ASSERT_TRUE(resumed.InsertDisk(path));
    fake.portA = 0;
    std::fill(fake.ram.begin() + 0x40000, fake.ram.begin() + 0x40600, 0);
    ASSERT_TRUE(Load(resumed, body));
    EXPECT_EQ(fake.portA, 0xFE);
    EXPECT_EQ(resumed.SectorsLeft, 2);
    EXPECT_EQ(resumed.ContinueCommand, 0x80);
    EXPECT_EQ(resumed.SectorRegister, 2);
    EXPECT_EQ(resumed.SectorBytes, 512);
    EXPECT_EQ(0, std::memcmp(resumed.SectorBuffer, drive.SectorBuffer, 512));
    EXPECT_EQ(Save(resumed), body);

    // Both drives finish alike.
    const int start = position;
    while (resumed.TimerState == kTimerCommand) Advance(512);
    g_Drive = &drive;
    position = start;
    const std::vector<uint8_t> ram = fake.ram;
    while (drive.TimerState == kTimerCommand) Advance(512);
    EXPECT_EQ(resumed.SectorRegister, 3);
    EXPECT_EQ(resumed.DmaAddress, drive.DmaAddress);
    EXPECT_EQ(resumed.StatusRegister, 0x80);
    EXPECT_EQ(drive.StatusRegister, 0x80);
    EXPECT_EQ(fake.ram, ram);
}

TEST_F(DriveState, OlderVersionsEndEarlierAndKeepTheRest) {
    std::vector<uint8_t> body = Save(drive);
    drive.TimerState = kTimerMotorRunDown;
    drive.LastCycle = 1234;
    fake.portA = 0x55;
    PutU32(body, kVersion, 1);
    PutU32(body, kTrack, 17);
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
    const uint8_t stxBlock[] = {3, 0, 0, 0, 9, 9, 9};
    body.insert(body.end(), stxBlock, stxBlock + sizeof stxBlock);
    EXPECT_TRUE(Load(drive, body)) << "the STX library's block is skipped";

    drive.RotationCycles = 5000;
    drive.DmaFifoBytes = 6;
    body = Save(drive);
    PutU32(body, kVersion, 4);
    body.resize(body.size() - (kVersion6Words - kSectorBytes - 1) * 4 - 6);
    ASSERT_TRUE(Load(drive, body));
    EXPECT_EQ(drive.RotationCycles, 0) << "the disk's place starts at its index pulse";
    EXPECT_EQ(drive.DmaFifoBytes, 0);
}

TEST_F(DriveState, RefusedBodiesChangeNothing) {
    InsertPatternDisk();
    Command(0x00);
    const std::vector<uint8_t> good = Save(drive);
    std::vector<std::vector<uint8_t>> bad;
    bad.push_back(std::vector<uint8_t>(good.begin(), good.end() - 1));  // truncated buffer
    bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 40));
    bad.push_back({});
    auto with = [&](size_t index, uint32_t value) {
        std::vector<uint8_t> body = good;
        PutU32(body, index, value);
        return body;
    };
    bad.push_back(with(kVersion, 0));
    bad.push_back(with(kSectorBytes, kSectorBufferBytes + 1));
    bad.push_back(with(kSectorBytes, 0xFFFFFFFF));
    bad.push_back(with(kTimerState, 3));
    bad.push_back(with(kLastCycle, 160256));
    bad.push_back(with(kTrack, 0x7FFFFFFF));
    bad.push_back(with(kDmaToDisk, 2));
    bad.push_back(with(19, 0x7FFFFFFF));  // the countdown that wins
    bad.push_back(with(kRotation, kIndexCycles));
    bad.push_back(with(kRotation, 0xFFFFFFFF));
    std::vector<uint8_t> fifo = with(kFifoBytes, kDmaBurstBytes);
    fifo.resize(fifo.size() + kDmaBurstBytes);
    bad.push_back(fifo);
    bad.push_back(with(kRegSelect, 5));
    bad.push_back(with(kRegSelect, 0xFFFFFFFF));
    bad.push_back(with(kNotSelected, 2));
    bad.push_back(with(kIrqHeld, 2));
    bad.push_back(with(kIrqOnIndex, 0x80000000));
    bad.push_back(with(kDiskChange, kDiskChangeCycles + 1));
    bad.push_back(with(kDiskChange, 0xFFFFFFFF));
    std::vector<uint8_t> stx = with(kStxFlag, 1);
    PutU32(stx, kStxFlag + 1, 0x10000);  // a library block longer than the body
    bad.push_back(stx);
    for (size_t i = 0; i < bad.size(); ++i) {
        EXPECT_FALSE(Load(drive, bad[i])) << "body " << i;
        EXPECT_EQ(Save(drive), good) << "body " << i;
    }
}

TEST_F(DriveState, SectorBufferOfTheLargestLengthLoads) {
    std::vector<uint8_t> body = Save(drive);
    PutU32(body, kSectorBytes, kSectorBufferBytes);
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
    WriteReg(kSelTrack, 4);
    WriteReg(kSelSector, 5);
    WriteReg(kSelData, 6);
    WriteReg(kSelCount, 7);
    FdcWriteWord(kDmaMode, static_cast<uint32_t>(c.mode), nullptr, 0);
    const std::vector<uint8_t> body = Save(drive);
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
    FdcWriteWord(kDmaMode, static_cast<uint32_t>(c.otherMode), nullptr, 0);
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
    body.resize(kVersion5Words * 4);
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
    EXPECT_TRUE(std::equal(now.end() - 8, now.end(), before.end() - 8)) << "the jitter's seed and the pulse";
    EXPECT_EQ(FdcReadWord(kFdcAccess, nullptr, 0), static_cast<uint32_t>(drive.StatusAsRead()));
}

}  // namespace
