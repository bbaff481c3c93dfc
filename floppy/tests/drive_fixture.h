#pragma once

// The drive on a fake machine: 4 MB of RAM in host word order, the MFP's register image, port A,
// the write-protect setting, and records of the run ends, noises and messages. The drive is
// g_Drive while a test runs, reached through the register front end as the 68000 reaches it.

#include "floppy/drive/disk_drive.h"
#include "floppy/drive/drive_link.h"
#include "floppy/drive/fdc_registers.h"
#include "floppy/drive/file_disk_drive.h"
#include "floppy/tests/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct FakeMachine {
    std::vector<uint8_t> ram = std::vector<uint8_t>(kDriveRamBytes);
    uint32_t ramBytes = 0x100000;
    uint8_t mfp[256] = {};
    uint8_t portA = 0xFF;  // bit 0 high: side 0
    int32_t writeProtected = 0;
    int runEnds = 0;
    std::vector<DriveNoise> noises;
    std::vector<std::string> messages;  // "caption: text"

    uint8_t StByte(uint32_t address) const { return ram[address ^ 1]; }
    void SetStByte(uint32_t address, uint8_t value) { ram[address ^ 1] = value; }
    bool IrqLinePulled() const { return !(mfp[0x01] & 0x20); }
    bool IrqPending() const { return (mfp[0x0D] & 0x80) != 0; }
};

constexpr uint32_t kFdcAccess = 0xFF8604;
constexpr uint32_t kDmaMode = 0xFF8606;

// Mode words: controller selected, register by A1/A0, sector count by bit 4, direction bit 8.
constexpr int kSelStatus = 0x80, kSelTrack = 0x82, kSelSector = 0x84, kSelData = 0x86, kSelCount = 0x90;
constexpr int kToDisk = 0x100;

class DriveTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override { g_Drive = nullptr; }

    void WriteReg(int mode, int value) {
        FdcWriteWord(kDmaMode, static_cast<uint32_t>(mode), nullptr, 0);
        FdcWriteWord(kFdcAccess, static_cast<uint32_t>(value), nullptr, 0);
    }
    int ReadReg(int mode) {
        FdcWriteWord(kDmaMode, static_cast<uint32_t>(mode), nullptr, 0);
        return static_cast<int>(FdcReadWord(kFdcAccess, nullptr, 0));
    }
    void Command(int command, int directionBits = 0) { WriteReg(kSelStatus | directionBits, command); }
    void SetDmaAddress(uint32_t address);
    // Moves the frame position on by `cycles`, updating g_Drive every `step` cycles as the
    // scheduler does at least once a line.
    void Advance(int64_t cycles, int step = 512);
    // Advances until g_Drive's running command (and a multi-sector read's further sectors) completes;
    // the cycles it took.
    int64_t RunCommand();
    // An ST image of 2 sides, 80 tracks, 9 sectors (the shared blank disk's boot sector) whose other
    // bytes are DiskPattern(offset); inserted, with the controller's track and sector registers set.
    std::string InsertPatternDisk(const std::string& name = "pattern.st");
    // The same, and the time for the drive's sensor to see it in (the write-protect line clear).
    std::string InsertSettledPatternDisk();
    // The status as TOS reads it at a vertical blank: the DMA mode selecting it, then the word.
    int StatusAtNextVbl() {
        Advance(kFrameCycles);
        return ReadReg(kSelStatus);
    }

    FakeMachine fake;
    CFileDiskDrive drive;
    int position = 0;
    TempFolder temp;
};

uint8_t DiskPattern(size_t offset);
// The image offset of a sector of a 2-sided, 9-sector disk.
size_t PatternOffset(int track, int side, int sector);
