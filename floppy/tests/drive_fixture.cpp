/*
 * Wires a drive to fake machine memory and runs it by hand. SetUp gives DriveConnect pointers into
 * the fixture's FakeMachine and plain callbacks that reach the same object through g_Fake, so it
 * has to run before a command does. Advance then feeds wrapped frame positions to g_Drive, and
 * RunCommand repeats that until the command timer ends.
 */
#include "floppy/tests/drive_fixture.h"

#include <algorithm>

namespace {

FakeMachine* g_Fake = nullptr;

void EndRun() { ++g_Fake->runEnds; }
void Noise(DriveNoise noise) { g_Fake->noises.push_back(noise); }
void Message(const std::string& text, const std::string& caption) { g_Fake->messages.push_back(caption + ": " + text); }

}  // namespace

void DriveTest::SetUp() {
    g_Fake = &fake;
    fake.mfp[0x01] = 0xFF;
    fake.mfp[0x09] = 0xFF;  // every channel enabled, as the I/O reset leaves them
    DriveConnect(
        {fake.ram.data(), &fake.ramBytes, fake.mfp, &fake.portA, &fake.writeProtected, EndRun, Noise, Message});
    g_Drive = &drive;
    g_FdcRegSelect = 0;
    g_FdcNotSelected = 0;
}

void DriveTest::SetDmaAddress(uint32_t address) {
    FdcWriteByte(0xFF8609, address >> 16, nullptr, 0);
    FdcWriteByte(0xFF860B, address >> 8, nullptr, 0);
    FdcWriteByte(0xFF860D, address, nullptr, 0);
}

void DriveTest::Advance(int64_t cycles, int step) {
    while (cycles > 0) {
        const int now = static_cast<int>(std::min<int64_t>(cycles, step));
        position = (position + now) % kFrameCycles;
        cycles -= now;
        g_Drive->Update(position);
    }
}

int64_t DriveTest::RunCommand() {
    int64_t cycles = 0;
    while (g_Drive->TimerState == kTimerCommand) {
        // A countdown of zero or less still counts as one cycle: Advance(0) would never call
        // Update, and this loop would not end.
        const int64_t due = std::max(g_Drive->Countdown, 1);
        Advance(due, 100000);
        cycles += due;
    }
    return cycles;
}

// 512 * 7 is a multiple of 256, so the first term alone would fill every sector alike; adding 13
// per sector makes the one at offset 10240 start with 20 * 13 & 0xFF = 4.
uint8_t DiskPattern(size_t offset) { return static_cast<uint8_t>((offset * 7 + offset / 512 * 13) & 0xFF); }

size_t PatternOffset(int track, int side, int sector) {
    return ((static_cast<size_t>(track) * 2 + side) * 9 + sector - 1) * 512;
}

std::string DriveTest::InsertPatternDisk(const std::string& name) {
    std::vector<uint8_t> bytes = ReadBytes(FLOPPY_BLANK_DISK);
    for (size_t i = 512; i < bytes.size(); ++i) bytes[i] = DiskPattern(i);
    const std::string path = temp.Write(name, bytes);
    EXPECT_TRUE(drive.InsertDisk(path));
    return path;
}

std::string DriveTest::InsertSettledPatternDisk() {
    const std::string path = InsertPatternDisk();
    Advance(kDiskChangeCycles);
    EXPECT_FALSE(drive.WriteProtectLine());
    return path;
}
