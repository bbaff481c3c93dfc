// The real floppy drive against a simulated driver and disk: requests, the worker, the track
// cache, completions and the motor, the driver checks and their messages.
#include "floppy/drive/drive_link.h"
#include "floppy/raw/tests/fake_raw_port.h"
#include "floppy/tests/track_bytes.h"
#include "board/snapshot_stream.h"
#include "floppy/raw/raw_disk_drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Machine {
    std::vector<uint8_t> ram = std::vector<uint8_t>(kDriveRamBytes);
    uint32_t ramBytes = 0x100000;
    uint8_t mfp[256] = {};
    uint8_t portA = 0xFF;  // bit 0 high: side 0
    int32_t writeProtected = 0;
    std::vector<std::string> messages;

    uint8_t StByte(uint32_t address) const { return ram[address ^ 1]; }
};

Machine* g_Machine = nullptr;
void Nothing() {}
void NoNoise(DriveNoise) {}
void Message(const std::string& text, const std::string& caption) {
    g_Machine->messages.push_back(caption + ": " + text);
}

constexpr int kIrqLine = 0x20;  // GPIP
constexpr int kChannel = 0x80;  // IERB, IPRB
constexpr auto kWorkerLimit = std::chrono::seconds(60);

class RawDrive : public ::testing::Test {
public:
    void SetUp() override {
        g_Machine = &machine;
        machine.mfp[0x01] = 0xFF;
        machine.mfp[0x09] = 0xFF;
        DriveConnect({machine.ram.data(), &machine.ramBytes, machine.mfp, &machine.portA, &machine.writeProtected,
                      Nothing, NoNoise, Message});
    }

    CRawDiskDrive& Start() {
        drive = std::make_unique<CRawDiskDrive>(port);
        EXPECT_TRUE(drive->Init());
        return *drive;
    }

    void TearDown() override { port.LetSeeksGo(); }  // a worker held in the driver ends with the test

    // Applies what the worker hands back, at the frame position as it stands, until `done`: the
    // worker runs in real time and no emulated time passes while it works, so how long it takes
    // changes nothing the test sees (the real-time limit only bounds the wait).
    template <typename Done>
    void ApplyUntil(Done done) {
        const auto limit = std::chrono::steady_clock::now() + kWorkerLimit;
        for (drive->Update(position); !done(); drive->Update(position)) {
            ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the worker never finished";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Until the running command has completed.
    void Complete() {
        ApplyUntil([this] { return !(drive->StatusRegister & 0x01); });
    }
    void Advance(int cycles) {
        position = (position + cycles) % 160256;
        drive->Update(position);
    }
    // Moves the frame on by `cycles`, a line at a time.
    void Run(int cycles) {
        for (; cycles > 0; cycles -= 512) Advance(std::min(cycles, 512));
    }
    void Read(int track, int sector, int side, int count, uint32_t dma) {
        drive->TrackRegister = track;
        drive->SectorRegister = sector;
        drive->DmaAddress = static_cast<int>(dma);
        drive->DmaSectorCount = count;
        machine.portA = side ? 0xFE : 0xFF;
        drive->CmdReadSector(count > 1 ? 0x90 : 0x80);
        Complete();
    }
    bool SectorAt(uint32_t address, int track, int side, int sector) const {
        for (int i = 0; i < 512; ++i)
            if (machine.StByte(address + i) != FakeRawPort::DiskByte(track, side, sector, i)) return false;
        return true;
    }

    Machine machine;
    FakeRawPort port;
    std::unique_ptr<CRawDiskDrive> drive;
    int position = 0;
};

TEST_F(RawDrive, ReadsOfOneTrackAndSideReadTheDiskOnce) {
    Start();
    Read(5, 3, 0, 1, 0x10000);
    EXPECT_EQ(drive->StatusRegister, 0x80);
    EXPECT_TRUE(SectorAt(0x10000, 5, 0, 3));
    Read(5, 7, 0, 1, 0x20000);
    EXPECT_TRUE(SectorAt(0x20000, 5, 0, 7));
    EXPECT_EQ(port.Reads(5, 0), 1);
    Read(5, 7, 1, 1, 0x30000);
    EXPECT_TRUE(SectorAt(0x30000, 5, 1, 7));
    EXPECT_EQ(port.Reads(5, 1), 1) << "the other side is read again";
    EXPECT_EQ(drive->DmaAddress, 0x30200);
}

TEST_F(RawDrive, CompletionRaisesAndPullsTheLine) {
    Start();
    Read(0, 1, 0, 1, 0x10000);
    EXPECT_TRUE(machine.mfp[0x0D] & kChannel);
    EXPECT_FALSE(machine.mfp[0x01] & kIrqLine);
    machine.mfp[0x09] = 0;  // channel disabled: the line is pulled, nothing pending
    machine.mfp[0x0D] = 0;
    Read(0, 2, 0, 1, 0x10000);
    EXPECT_FALSE(machine.mfp[0x0D] & kChannel);
    EXPECT_FALSE(machine.mfp[0x01] & kIrqLine);
}

TEST_F(RawDrive, SectorElevenOfATenSectorDiskIsNotFound) {
    Start();
    machine.ram[0x10000 ^ 1] = 0x5A;
    Read(2, 11, 0, 1, 0x10000);
    EXPECT_EQ(drive->StatusRegister, 0x90);
    EXPECT_EQ(machine.StByte(0x10000), 0x5A) << "nothing copied";
    EXPECT_EQ(drive->DmaAddress, 0x10000);
}

TEST_F(RawDrive, AMultiSectorReadCopiesEachSectorInTurn) {
    Start();
    Read(1, 2, 0, 3, 0x40000);
    EXPECT_EQ(drive->StatusRegister, 0x80);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(SectorAt(0x40000 + 512 * i, 1, 0, 2 + i)) << i;
    EXPECT_EQ(drive->DmaAddress, 0x40000 + 1536);
    EXPECT_EQ(drive->SectorRegister, 5);
}

TEST_F(RawDrive, AReadLongerThanARingSlotFailsWithoutOverrunningIt) {
    Start();
    Read(1, 1, 0, 40, 0x40000);
    EXPECT_EQ(drive->StatusRegister & 0x10, 0x10);
}

TEST_F(RawDrive, OnlySectorsBeforeTheFailureCountAsRead) {
    port.failAfterSectors = 4;  // sectors 1-4 delivered, the read stopped at sector 5
    Start();
    Read(3, 4, 0, 1, 0x10000);
    EXPECT_EQ(drive->StatusRegister, 0x80);
    EXPECT_TRUE(SectorAt(0x10000, 3, 0, 4));
    Read(3, 5, 0, 1, 0x10000);
    EXPECT_EQ(drive->StatusRegister, 0x90) << "the sector reached was not read";
}

TEST_F(RawDrive, TheStatusStaysUntilTheMotorStops) {
    Start();
    Read(0, 1, 0, 1, 0x10000);
    for (int done = 0; done < 14400000 - 1000; done += 512) Advance(std::min(512, 14400000 - 1000 - done));
    EXPECT_EQ(drive->StatusRegister, 0x80);
    Advance(512), Advance(512);
    EXPECT_EQ(drive->StatusRegister, 0);
    EXPECT_FALSE(drive->MotorFlag);
    EXPECT_FALSE(machine.mfp[0x0D] & kChannel);
}

TEST_F(RawDrive, SeeksRestoresAndForcedInterrupts) {
    port.seekWorks = false;  // a refused seek completes like any other
    Start();
    drive->TrackRegister = 10;
    drive->CmdSeek(500, 0x10);
    Complete();
    EXPECT_EQ(drive->TrackRegister, kRawLastCylinder);
    EXPECT_EQ(drive->StatusRegister, 0xA0);
    drive->CmdSeek(-3, 0x10);
    Complete();
    EXPECT_EQ(drive->TrackRegister, 0);
    EXPECT_EQ(drive->StatusRegister, 0xA4);
    drive->TrackRegister = 7;
    drive->CmdRestore(0x00);
    EXPECT_EQ(drive->StatusRegister, 0x81 | 0x20) << "busy, motor already on";
    Complete();
    EXPECT_EQ(drive->TrackRegister, 0);
    EXPECT_EQ(drive->StatusRegister, 0xA4);
    drive->CmdForceInterrupt(0xD0);
    Complete();
    EXPECT_EQ(drive->StatusRegister, 0xA0);
}

// Only the immediate condition interrupts: the driver gives no index pulses.
TEST_F(RawDrive, AForcedInterruptInterruptsOnlyWhenItAsksToAtOnce) {
    Start();
    const struct {
        int command;
        bool interrupts;
    } cases[] = {{0xD0, false}, {0xD4, false}, {0xD8, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        machine.mfp[0x01] = 0xFF;
        machine.mfp[0x0D] = 0;
        drive->IrqHeld = false;
        drive->CmdForceInterrupt(c.command);
        Complete();
        EXPECT_EQ(drive->StatusRegister, 0xA0);
        EXPECT_EQ(!(machine.mfp[0x01] & kIrqLine), c.interrupts);
        EXPECT_EQ((machine.mfp[0x0D] & kChannel) != 0, c.interrupts);
        EXPECT_EQ(drive->IrqHeld, c.interrupts) << "the immediate interrupt holds the line";
    }
}

// The driver tells of a disk taken out or changed by failing a request: the write-protect line is
// set for a moment, as the drive's sensor sets it, and the cached track is read again.
TEST_F(RawDrive, ADiskChangeTheDriverReportsSetsTheWriteProtectLineAndDropsTheCachedTrack) {
    Start();
    Read(3, 1, 0, 1, 0x10000);
    ASSERT_EQ(port.Reads(3, 0), 1);
    EXPECT_EQ(drive->StatusAsRead(), 0x80);
    port.seekWorks = false;
    drive->CmdSeek(4, 0x10);
    Complete();
    EXPECT_EQ(drive->StatusAsRead(), 0xA0) << "a failure that is no disk change";
    port.lastError = kRawErrorMediaChanged;
    drive->CmdSeek(5, 0x10);
    Complete();
    EXPECT_EQ(drive->StatusAsRead(), 0xE0) << "the seek done, the line set";
    port.seekWorks = true;
    Read(3, 1, 0, 1, 0x10000);
    EXPECT_EQ(port.Reads(3, 0), 2) << "the track is read from the new disk";
    EXPECT_EQ(drive->StatusAsRead(), 0x80) << "a read's status does not carry the line";
    Run(kRawMotorCycles);
    EXPECT_EQ(drive->StatusAsRead(), 0x40) << "the motor stopped: the line shows again";
    Run(kDiskChangeCycles - 1);
    EXPECT_EQ(drive->StatusAsRead(), 0x40) << "the line shows for half a second of type I status";
    Run(1);
    EXPECT_EQ(drive->StatusAsRead(), 0) << "half a second later the line is clear";

    port.failAfterSectors = 0;
    port.lastError = kRawErrorNotReady;  // no disk in the drive
    Read(6, 1, 0, 1, 0x10000);
    EXPECT_EQ(drive->StatusAsRead(), 0x90);
    drive->CmdForceInterrupt(0xD0);
    Complete();
    EXPECT_EQ(drive->StatusAsRead(), 0xE0);
    port.failAfterSectors = -1;
    Read(6, 1, 0, 1, 0x10000);
    EXPECT_EQ(port.Reads(6, 0), 2) << "the failed track was not kept";
}

std::vector<uint8_t> StBytes(const Machine& machine, uint32_t address, size_t count) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) bytes.push_back(machine.StByte(address + static_cast<uint32_t>(i)));
    return bytes;
}

// Six bytes a command through the DMA's 16-byte bursts: one and two read addresses land nothing,
// three land 16 bytes; twelve land 64, the IDs of sectors 1 to 10, then 1 again as the disk turns.
TEST_F(RawDrive, ReadAddressGivesTheIdFieldsOfTheSectorsReadInTurn) {
    Start();
    drive->TrackRegister = 5;
    machine.portA = 0xFE;  // side 1
    const uint32_t start = 0x20000;
    drive->DmaAddress = static_cast<int>(start);
    const int landedAfter[12] = {0, 0, 16, 16, 16, 32, 32, 48, 48, 48, 64, 64};
    for (int turn = 0; turn < 12; ++turn) {
        SCOPED_TRACE(turn);
        drive->SectorRegister = 0;
        machine.mfp[0x01] = 0xFF;  // the line released, as the command's write releases it
        machine.mfp[0x0D] = 0;
        drive->CmdReadAddress(0xC0);
        Complete();
        EXPECT_EQ(drive->StatusRegister, 0x80);
        EXPECT_EQ(drive->SectorRegister, 5) << "the track number";
        EXPECT_EQ(drive->DmaAddress, static_cast<int>(start) + landedAfter[turn]);
        EXPECT_TRUE(machine.mfp[0x0D] & kChannel);
    }
    std::vector<uint8_t> ids;
    for (int sector : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1}) {
        const std::vector<uint8_t> id = IdField(5, 1, sector);
        ids.insert(ids.end(), id.begin(), id.end());
    }
    ids.resize(64);
    EXPECT_EQ(StBytes(machine, start, 64), ids);
    EXPECT_EQ(port.Reads(5, 1), 1) << "the track is read once";
}

// Where the sectors begin and what they hold; every sector the fake disk has, in order.
TEST_F(RawDrive, ReadTrackGivesTheTrackOfTheSectorsRead) {
    const struct {
        const char* what;
        int deliveredSectors;  // -1: all ten
        int dmaCount;
        int bytes;     // what lands
        int idFields;  // in those bytes
    } cases[] = {
        {"a whole track", -1, 14, 6240, 10},  // 390 bursts; 10 bytes wait in the FIFO
        {"a track read up to its fifth sector", 4, 14, 6240, 4},
        {"a DMA count of two sectors", -1, 2, 1024, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        port.failAfterSectors = c.deliveredSectors;
        Start();
        std::fill(machine.ram.begin(), machine.ram.end(), 0xEE);
        drive->TrackRegister = 3;
        machine.portA = 0xFF;
        drive->DmaAddress = 0x30000;
        drive->DmaSectorCount = c.dmaCount;
        drive->CmdReadTrack(0xE0);
        Complete();
        EXPECT_EQ(drive->StatusRegister, 0x80);
        EXPECT_EQ(drive->DmaAddress, 0x30000 + c.bytes);
        EXPECT_EQ(machine.StByte(0x30000 + c.bytes), 0xEE) << "nothing past the bytes delivered";
        const std::vector<uint8_t> track = StBytes(machine, 0x30000, static_cast<size_t>(c.bytes));
        int found = 0;
        for (size_t i = 0; i + 4 + 6 <= track.size(); ++i) {
            if (track[i] != 0xA1 || track[i + 1] != 0xA1 || track[i + 2] != 0xA1 || track[i + 3] != 0xFE) continue;
            ++found;
            EXPECT_EQ(std::vector<uint8_t>(track.begin() + i + 4, track.begin() + i + 10), IdField(3, 0, found));
            const size_t data = i + 10 + 22 + 12 + 4;  // gap, sync, $A1 $A1 $A1 $FB
            if (data + 512 > track.size()) break;
            EXPECT_EQ(track[data - 1], 0xFB);
            for (int k = 0; k < 512; ++k)
                ASSERT_EQ(track[data + k], FakeRawPort::DiskByte(3, 0, found, k))
                    << "sector " << found << " byte " << k;
        }
        EXPECT_EQ(found, c.idFields) << "every sector read, in order";
        drive->Shutdown();
    }
}

// What read address and read track deliver may be any count of bytes: an odd count is taken whole
// in disk order, the bursts land from the request's DMA address, the rest waits in the FIFO and
// lands with the next command's bytes, and nothing lands past them. Each source is exactly its
// count long, as is the delivery's own buffer, so a byte read or written past one is the
// sanitizer's heap overflow.
TEST_F(RawDrive, AnOddCountOfTrackBytesLandsWholeInDiskOrderAndNothingPastIt) {
    const struct {
        int first, second;  // bytes delivered by two commands in turn
    } cases[] = {{37, 11}, {1, 31}, {15, 17}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << " then " << c.second);
        drive = std::make_unique<CRawDiskDrive>(port);
        std::fill(machine.ram.begin(), machine.ram.end(), 0xEE);
        const uint32_t start = 0x20000;
        uint8_t next = 1;  // the disk's bytes are 1, 2, 3, ... in order
        const auto deliver = [&](int count) {
            std::unique_ptr<uint8_t[]> bytes(new uint8_t[static_cast<size_t>(count)]);
            for (int i = 0; i < count; ++i) bytes[static_cast<size_t>(i)] = next++;
            RawRequest finished;
            finished.dmaAddress = drive->DmaAddress;
            RawDeliverThroughDma(*drive, finished, bytes.get(), count);
        };
        drive->DmaAddress = static_cast<int>(start);
        deliver(c.first);
        const int landed = c.first / 16 * 16;
        EXPECT_EQ(drive->DmaAddress, static_cast<int>(start) + landed);
        ASSERT_EQ(drive->DmaFifoBytes, c.first - landed);
        for (int i = 0; i < drive->DmaFifoBytes; ++i) EXPECT_EQ(drive->DmaFifo[i], landed + i + 1) << "waiting " << i;
        deliver(c.second);
        const int total = c.first + c.second;
        EXPECT_EQ(drive->DmaAddress, static_cast<int>(start) + total);
        EXPECT_EQ(drive->DmaFifoBytes, 0);
        std::vector<uint8_t> disk(static_cast<size_t>(total));
        for (int i = 0; i < total; ++i) disk[static_cast<size_t>(i)] = static_cast<uint8_t>(i + 1);
        EXPECT_EQ(StBytes(machine, start, static_cast<size_t>(total)), disk);
        EXPECT_EQ(machine.StByte(start + static_cast<uint32_t>(total)), 0xEE) << "nothing past the bytes delivered";
        EXPECT_EQ(machine.StByte(start - 1), 0xEE);
    }
}

TEST_F(RawDrive, TrackCommandsWithoutASectorReadEndWithRecordNotFound) {
    port.failAfterSectors = 0;
    Start();
    machine.ram[0x10000 ^ 1] = 0x5A;
    for (int command : {0xC0, 0xE0}) {
        SCOPED_TRACE(command);
        drive->DmaAddress = 0x10000;
        machine.mfp[0x01] = 0xFF;
        command == 0xC0 ? drive->CmdReadAddress(command) : drive->CmdReadTrack(command);
        Complete();
        EXPECT_EQ(drive->StatusRegister, 0x90);
        EXPECT_EQ(machine.StByte(0x10000), 0x5A) << "nothing copied";
        EXPECT_EQ(drive->DmaAddress, 0x10000);
        EXPECT_FALSE(machine.mfp[0x01] & kIrqLine) << "the line is pulled: the program waits no longer";
    }
}

TEST_F(RawDrive, WritesEndAsOnAProtectedDiskAndSnapshotsAreRefused) {
    Start();
    for (int command : {0xA0, 0xF0}) {
        SCOPED_TRACE(command);
        machine.mfp[0x01] = 0xFF;
        command == 0xA0 ? drive->CmdWriteSector(command) : drive->CmdWriteTrack(command);
        Complete();
        EXPECT_EQ(drive->StatusRegister, 0xC0);
        EXPECT_FALSE(machine.mfp[0x01] & kIrqLine);
    }
    SnapshotStream file;
    EXPECT_FALSE(drive->SaveState(file)) << "snapshots cannot be taken with the real drive";
    EXPECT_FALSE(drive->LoadState(file));
}

TEST_F(RawDrive, APostThatReplacesAnUntakenRequestFailsIt) {
    port.HoldSeeks();
    Start();
    drive->CmdSeek(3, 0x10);  // the worker is busy with it until the seeks go
    ASSERT_TRUE(port.SeekHeld(kWorkerLimit)) << "the worker never took the seek";
    drive->CmdSeek(4, 0x10);  // waits in the slot
    drive->CmdSeek(5, 0x10);  // replaces it
    machine.mfp[0x0D] = 0;
    drive->Update(position);
    EXPECT_EQ(drive->StatusRegister, 0x10) << "the replaced seek completes as failed";
    EXPECT_TRUE(machine.mfp[0x0D] & kChannel);
    // Every posted command completes; the last one gives the state.
    port.LetSeeksGo();
    ApplyUntil([this] { return drive->TrackRegister == 5; });
    EXPECT_EQ(drive->StatusRegister, 0xA0);
}

struct OpenCase {
    const char* name;
    uint32_t version;
    bool controlOpens, driveOpens, resetWorks;
    std::string message;  // empty: the drive starts
};

class RawDriverChecks : public RawDrive, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(RawDriverChecks, FailOrStartWithTheirMessage) {
    const OpenCase& c = GetParam();
    port.version = c.version;
    port.controlOpens = c.controlOpens;
    port.driveOpens = c.driveOpens;
    port.resetWorks = c.resetWorks;
    drive = std::make_unique<CRawDiskDrive>(port);
    EXPECT_EQ(drive->Init(), c.message.empty());
    if (c.message.empty()) EXPECT_TRUE(machine.messages.empty());
    else EXPECT_EQ(machine.messages, std::vector<std::string>({std::string(kRawMessageCaption) + ": " + c.message}));
    drive->Shutdown();
    EXPECT_EQ(port.OpenDevices(), 0) << "every device closed";
}

const std::string kPage = std::string("\n") + kRawDriverPageText;
INSTANTIATE_TEST_SUITE_P(
    Cases, RawDriverChecks,
    ::testing::Values(OpenCase{"current", 0x01000109, true, true, true, ""},
                      OpenCase{"no_driver", 0x01000109, false, true, true, kRawNotInstalledText + kPage},
                      OpenCase{"version_0", 0, true, true, true, kRawNotInstalledText + kPage},
                      OpenCase{"too_old", 0x01000108, true, true, true, kRawIncompatibleText + kPage},
                      OpenCase{"no_drive", 0x01000109, true, false, true, kRawNoAccessText},
                      OpenCase{"no_reset", 0x01000109, true, true, false, kRawResetFailedText}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return info.param.name; });

TEST_F(RawDrive, ShutdownStopsTheWorkerAndClosesTheDevice) {
    Start();
    drive->CmdSeek(3, 0x10);
    drive->Shutdown();
    EXPECT_EQ(port.OpenDevices(), 0);
    drive->Shutdown();  // twice is harmless
}

}  // namespace
