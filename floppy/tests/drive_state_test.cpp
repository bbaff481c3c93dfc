// The "FDC!" body: a round trip in the middle of a multi-sector read, older versions, and bodies
// that are refused without changing anything.
#include "floppy/tests/drive_fixture.h"

#include "board/snapshot_stream.h"

#include <cstring>

namespace {

using DriveState = DriveTest;

// Value positions in a version 5 body (0-based u32 index); with the sector buffer empty the disk's
// place in its turn and the FIFO's byte count follow it.
constexpr size_t kVersion = 0, kTrack = 4, kDmaToDisk = 12, kStxFlag = 17, kLastCycle = 18, kTimerState = 23,
                 kSectorBytes = 25, kRotation = 26, kFifoBytes = 27;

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
    EXPECT_EQ(body.size(), 28u * 4 + 512);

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
    body.resize(body.size() - 2 * 4 - 6);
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

}  // namespace
