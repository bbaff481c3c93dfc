// Read track and read address on the image drive: one revolution from index pulse to index pulse
// in the ST's format, the ID fields in the order they pass the head, record not found where a track
// has none, the DMA's 16-byte bursts, snapshots in the middle of either, and the reset that ends
// them.
#include "floppy/tests/ccitt_crc.h"
#include "floppy/tests/track_bytes.h"
#include "floppy/tests/drive_fixture.h"

#include "board/snapshot_stream.h"

#include <string>
#include <vector>

namespace {

constexpr int kReadTrack = 0xE0, kReadAddress = 0xC0, kRestore = 0x00, kRead = 0x80;
constexpr uint8_t kUntouched = 0xEE;
// Where an ID field of the ST's format lies: 60 gap bytes, then 614 bytes a sector, the ID's first
// $A1 after a sync run of 12, its CRC's end 10 bytes later; a byte each 256 cycles.
constexpr int kTrackStart = 60, kSectorSpan = 614, kByteCycles = 256;
int IdMarkCycle(int sector) { return (kTrackStart + (sector - 1) * kSectorSpan + 12) * kByteCycles; }
int IdEndCycle(int sector) { return (kTrackStart + (sector - 1) * kSectorSpan + 22) * kByteCycles; }

class TrackCommands : public DriveTest {
public:
    // An ST image of 2 sides and 80 tracks of `perTrack` sectors whose bytes are DiskPattern(offset).
    std::string InsertDisk(int perTrack) {
        sectors_ = perTrack;
        const int total = 80 * 2 * perTrack;
        std::vector<uint8_t> bytes(static_cast<size_t>(total) * 512);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = DiskPattern(i);
        const uint8_t bootSector[] = {static_cast<uint8_t>(total), static_cast<uint8_t>(total >> 8)};
        bytes[19] = bootSector[0];
        bytes[20] = bootSector[1];
        bytes[24] = static_cast<uint8_t>(perTrack);
        bytes[25] = 0;
        bytes[26] = 2;
        bytes[27] = 0;
        const std::string path = temp.Write("disk.st", bytes);
        EXPECT_TRUE(drive.InsertDisk(path));
        return path;
    }
    std::vector<uint8_t> SectorData(int track, int side, int sector) const {
        const size_t offset = ((static_cast<size_t>(track) * 2 + side) * sectors_ + sector - 1) * 512;
        std::vector<uint8_t> data(512);
        for (size_t i = 0; i < data.size(); ++i) data[i] = DiskPattern(offset + i);
        return data;
    }
    // The sector whose ID field's mark is the next to reach the head at `place` in the turn.
    int NextSector(int place) const {
        for (int sector = 1; sector <= sectors_; ++sector)
            if (IdMarkCycle(sector) >= place) return sector;
        return 1;
    }
    // The motor spun up by a restore.
    void SpinUp() {
        Command(kRestore);
        RunCommand();
    }
    // A DMA transfer set up as TOS does: the direction toggled (which empties the FIFO), the
    // address, the sector count; the memory behind it marked.
    void StartDma(uint32_t address, int count) {
        WriteReg(kSelCount | kToDisk, count);
        WriteReg(kSelCount, count);
        SetDmaAddress(address);
        for (uint32_t a = address; a < address + 0x2000 && a < kDriveRamBytes; ++a) fake.SetStByte(a, kUntouched);
        fake.mfp[0x0D] = 0;
    }
    std::vector<uint8_t> StBytes(uint32_t address, size_t count) const {
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < count; ++i) bytes.push_back(fake.StByte(address + static_cast<uint32_t>(i)));
        return bytes;
    }

private:
    int sectors_ = 9;
};

TEST_F(TrackCommands, ReadTrackDeliversOneRevolutionFromIndexPulseToIndexPulse) {
    const struct {
        int sectors;
        int command;
        int settle;  // the E flag's wait before the index pulse is looked for
    } cases[] = {{9, kReadTrack, 0}, {10, kReadTrack | 0x04, kSettleCycles}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sectors);
        InsertDisk(c.sectors);
        SpinUp();
        WriteReg(kSelTrack, 3);
        fake.portA = 0xFE;  // side 1
        StartDma(0x10000, 13);
        const int place = (drive.RotationCycles + c.settle) % kIndexCycles;
        Command(c.command);
        EXPECT_EQ(ReadReg(kSelStatus), 0xA1) << "busy, the motor spun up";
        EXPECT_EQ(RunCommand(), c.settle + (kIndexCycles - place) % kIndexCycles + kIndexCycles);
        EXPECT_EQ(drive.RotationCycles, 0) << "it ends at the index pulse";
        EXPECT_TRUE(fake.IrqPending());
        EXPECT_EQ(ReadReg(kSelStatus), 0x80);

        // 6,250 bytes: 390 bursts land, 10 wait in the FIFO.
        EXPECT_EQ(drive.DmaAddress, 0x10000 + 6240);
        EXPECT_EQ(fake.StByte(0x10000 + 6240), kUntouched);
        const std::vector<uint8_t> track = StBytes(0x10000, 6240);
        EXPECT_EQ(Slice(track, 0, 60), std::vector<uint8_t>(60, 0x4E)) << "from the index pulse on";
        const std::vector<size_t> ids = MarkOffsets(track, 0xFE);
        const std::vector<size_t> data = MarkOffsets(track, 0xFB);
        ASSERT_EQ(ids.size(), static_cast<size_t>(c.sectors));
        ASSERT_EQ(data.size(), static_cast<size_t>(c.sectors));
        for (int s = 1; s <= c.sectors; ++s) {
            const size_t id = ids[static_cast<size_t>(s - 1)];
            const size_t field = data[static_cast<size_t>(s - 1)];
            EXPECT_EQ(id * kByteCycles, static_cast<size_t>(IdMarkCycle(s)));
            EXPECT_EQ(Slice(track, id + 4, 6), IdField(3, 1, s));
            EXPECT_EQ(CcittCrc(Slice(track, field, 518)), 0);
            EXPECT_EQ(Slice(track, field + 4, 512), SectorData(3, 1, s));
        }
    }
}

TEST_F(TrackCommands, ReadTrackStopsAtTheSectorCountAndTheEndOfRam) {
    const struct {
        uint32_t address;
        int count;
        uint32_t landed;
        int lastSector;  // whose data the last byte that lands is of
    } cases[] = {{0x10000, 2, 1024, 2}, {0x10000, 0, 512, 1}, {0x100000 - 256, 13, 256, 1}};
    InsertDisk(9);
    SpinUp();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        StartDma(c.address, c.count);
        Command(kReadTrack);
        RunCommand();
        EXPECT_EQ(StBytes(c.address, 60), std::vector<uint8_t>(60, 0x4E));
        EXPECT_EQ(StBytes(c.address + 60, 12), std::vector<uint8_t>(12, 0x00));
        const uint32_t dataStart = static_cast<uint32_t>(kTrackStart + (c.lastSector - 1) * kSectorSpan + 60);
        EXPECT_EQ(fake.StByte(c.address + c.landed - 1), SectorData(0, 0, c.lastSector)[c.landed - 1 - dataStart]);
        EXPECT_EQ(fake.StByte(c.address + c.landed), kUntouched);
        EXPECT_EQ(ReadReg(kSelStatus), 0x80);
    }
}

TEST_F(TrackCommands, ReadAddressStepsThroughTheSectorsAsTheDiskTurns) {
    InsertDisk(9);
    SpinUp();
    WriteReg(kSelTrack, 7);
    WriteReg(kSelSector, 1);
    StartDma(0x20000, 1);
    int sector = NextSector(drive.RotationCycles);
    int expected = IdEndCycle(sector) - drive.RotationCycles;
    if (IdMarkCycle(sector) < drive.RotationCycles) expected += kIndexCycles;
    std::vector<uint8_t> fields;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        Command(kReadAddress);
        EXPECT_EQ(RunCommand(), expected);
        EXPECT_EQ(drive.SectorRegister, 7) << "the ID field's track number";
        EXPECT_TRUE(fake.IrqPending());
        fake.mfp[0x0D] = 0;
        EXPECT_EQ(ReadReg(kSelStatus), 0x80);
        const std::vector<uint8_t> id = IdField(7, 0, sector);
        fields.insert(fields.end(), id.begin(), id.end());
        const int next = sector % 9 + 1;
        expected = IdEndCycle(next) - IdEndCycle(sector) + (next == 1 ? kIndexCycles : 0);
        sector = next;
    }
    // 60 bytes: three bursts have landed.
    EXPECT_EQ(drive.DmaAddress, 0x20000 + 48);
    EXPECT_EQ(StBytes(0x20000, 48), Slice(fields, 0, 48));
    EXPECT_EQ(fake.StByte(0x20000 + 48), kUntouched);
}

TEST_F(TrackCommands, SixIdBytesWaitInTheFifoUntilABurstFills) {
    InsertDisk(9);
    SpinUp();
    WriteReg(kSelTrack, 2);
    StartDma(0x30000, 1);
    std::vector<uint8_t> fields;
    const uint32_t addressAfter[] = {0x30000, 0x30000, 0x30010};
    for (uint32_t address : addressAfter) {
        const std::vector<uint8_t> id = IdField(2, 0, NextSector(drive.RotationCycles));
        fields.insert(fields.end(), id.begin(), id.end());
        Command(kReadAddress);
        RunCommand();
        EXPECT_EQ(drive.DmaAddress, address);
    }
    EXPECT_EQ(StBytes(0x30000, 16), Slice(fields, 0, 16)) << "one burst: two fields and four bytes of the third";
    EXPECT_EQ(fake.StByte(0x30010), kUntouched);

    // A sector read now follows the two bytes left; a direction change empties the FIFO.
    WriteReg(kSelSector, 5);
    Command(kRead);
    RunCommand();
    std::vector<uint8_t> expected = Slice(fields, 16, 2);
    const std::vector<uint8_t> sector5 = SectorData(2, 0, 5);
    expected.insert(expected.end(), sector5.begin(), sector5.end() - 2);
    EXPECT_EQ(StBytes(0x30010, 512), expected);
    EXPECT_EQ(drive.DmaAddress, 0x30210);
    StartDma(0x40000, 1);
    Command(kRead);
    RunCommand();
    EXPECT_EQ(StBytes(0x40000, 512), sector5);
}

// The buffer holds the ID field or the track: a sector written after them still moves the DMA
// address by its 512 bytes, as does one written before any read.
TEST_F(TrackCommands, AWriteAfterEitherCommandMovesTheDmaAddressByItsSector) {
    for (int before : {kReadTrack, kReadAddress, 0}) {
        SCOPED_TRACE(before);
        InsertDisk(9);
        if (before != 0) {
            SpinUp();
            StartDma(0x10000, 13);
            Command(before);
            RunCommand();
        }
        WriteReg(kSelSector, 1);
        SetDmaAddress(0x20000);
        Command(0xA0, kToDisk);
        RunCommand();
        EXPECT_EQ(ReadReg(kSelStatus), 0x80);
        EXPECT_EQ(drive.DmaAddress, 0x20200);
        drive.EjectDisk();
    }
}

TEST_F(TrackCommands, RecordNotFoundWhereTheTrackHasNoIdField) {
    const struct {
        const char* what;
        bool disk;
        int track;
        int command;
    } cases[] = {
        {"read address, no disk", false, 0, kReadAddress},
        {"read address, a track past the image", true, 82, kReadAddress},
        {"read track, no disk", false, 0, kReadTrack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drive.EjectDisk();
        if (c.disk) InsertDisk(9);
        SpinUp();
        WriteReg(kSelTrack, c.track);
        WriteReg(kSelSector, 1);
        StartDma(0x10000, 13);
        Command(c.command);
        EXPECT_EQ(RunCommand(), kErrorCycles);
        EXPECT_EQ(ReadReg(kSelStatus), 0x90);
        EXPECT_FALSE(fake.IrqPending()) << "an error makes no request";
        EXPECT_EQ(drive.SectorRegister, 1);
        EXPECT_EQ(drive.DmaAddress, 0x10000);
        EXPECT_EQ(drive.DmaFifoBytes, 0);
    }
}

std::vector<uint8_t> Save(CDiskDrive& drive) {
    SnapshotStream file;
    EXPECT_TRUE(drive.SaveState(file));
    return file.bytes();
}

TEST_F(TrackCommands, SavedInTheMiddleOfEitherCommandItResumes) {
    for (int command : {kReadTrack, kReadAddress}) {
        SCOPED_TRACE(command);
        const std::string path = InsertDisk(9);
        SpinUp();
        WriteReg(kSelTrack, 4);
        StartDma(0x10000, 13);
        for (int i = 0; i < 2; ++i) {  // twelve bytes in the FIFO
            Command(kReadAddress);
            RunCommand();
        }
        Command(command);
        Advance(drive.Countdown / 2);
        const std::vector<uint8_t> body = Save(drive);
        const std::vector<uint8_t> ramThen = fake.ram;
        const int positionThen = position;
        const int64_t cycles = RunCommand();
        const std::vector<uint8_t> ram = fake.ram;
        EXPECT_EQ(drive.StatusRegister, 0x80);
        EXPECT_NE(ram, ramThen) << "its bytes landed";

        CFileDiskDrive resumed;  // the image is not part of the snapshot: the same one is inserted
        g_Drive = &resumed;
        ASSERT_TRUE(resumed.InsertDisk(path));
        fake.ram = ramThen;
        position = positionThen;
        SnapshotStream file{std::vector<uint8_t>(body)};
        ASSERT_TRUE(resumed.LoadState(file));
        EXPECT_EQ(Save(resumed), body);
        EXPECT_EQ(RunCommand(), cycles);
        EXPECT_EQ(fake.ram, ram);
        EXPECT_EQ(resumed.DmaAddress, drive.DmaAddress);
        EXPECT_EQ(resumed.DmaFifoBytes, drive.DmaFifoBytes);
        EXPECT_EQ(resumed.SectorRegister, drive.SectorRegister);
        EXPECT_EQ(resumed.StatusRegister, 0x80);
        g_Drive = &drive;
        drive.EjectDisk();
    }
}

TEST_F(TrackCommands, AResetEndsEitherCommandWithNothingDelivered) {
    for (int command : {kReadTrack, kReadAddress}) {
        SCOPED_TRACE(command);
        InsertDisk(9);
        SpinUp();
        StartDma(0x10000, 13);
        Command(command);
        Advance(1000);
        FdcReset();
        Advance(2 * kIndexCycles);
        EXPECT_EQ(drive.TimerState, kTimerMotorRunDown);
        EXPECT_EQ(ReadReg(kSelStatus), 0x80);
        EXPECT_FALSE(fake.IrqLinePulled());
        EXPECT_FALSE(fake.IrqPending());
        EXPECT_EQ(drive.DmaAddress, 0x10000);
        EXPECT_EQ(drive.DmaFifoBytes, 0);
        EXPECT_EQ(fake.StByte(0x10000), kUntouched);
        drive.EjectDisk();
    }
}

}  // namespace
