#pragma once

// What the drive reaches of the machine around it, set once at start-up (machine/floppy_wiring.cpp)
// or by a test. Until it is connected the drive works on storage of its own and calls nothing.

#include <cstdint>
#include <string>

enum class DriveNoise { kMotorOn, kMotorOff, kSeekShort, kSeekLong };

struct DriveMachineLink {
    uint8_t* ram;                   // the 4 MB of ST RAM, 68000 words in host byte order
    const uint32_t* ramBytes;       // RAM the machine has, in bytes
    uint8_t* mfpRegs;               // the MFP's 256-byte register image: GPIP, IERB, IPRB
    uint8_t* ymPortA;               // YM2149 register 14: bit 0 low selects side 1
    const int32_t* writeProtected;  // setting "FloppyAProtected"
    void (*endCpuRun)();            // ends the CPU's run after the current instruction
    void (*playNoise)(DriveNoise noise);
    void (*showMessage)(const std::string& text, const std::string& caption);
};

void DriveConnect(const DriveMachineLink& link);
const DriveMachineLink& DriveLink();

constexpr uint32_t kDriveRamBytes = 0x400000;
constexpr const char* kDriveMessageCaption = "Kovra Floppy";

// Where byte i of `count` bytes held as ST memory holds them lies: each pair swapped, and the last
// byte of an odd count, whose pair is not there, last as it is.
template <typename Index>
constexpr Index DriveMemoryOrderIndex(Index i, Index count) {
    return (i ^ 1) < count ? i ^ 1 : i;
}

// Copies `count` bytes held as ST memory holds them to ST memory from start on, never into the
// first 8 bytes (the ROM's) nor past the machine's RAM; false when nothing lands.
bool DriveCopyToStMemory(uint32_t start, const uint8_t* bytes, uint32_t count);

// The FDC interrupt on the MFP (board/mfp_lines.h): GPIP bit 5 is the line (active low), IERB/IPRB
// bit 7 its channel. Pulling a released line is a request, unless `request` is false.
void DriveReleaseIrqLine();
void DrivePullIrqLine(bool request = true);
void DriveClearIrqPending();
