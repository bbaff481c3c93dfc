/*
 * Keeps the one link through which the drive reaches RAM, the MFP and the host's callbacks. Until
 * DriveConnect replaces it, it points at private buffers and functions that do nothing, so drive
 * code runs without a machine.
 */
#include "floppy/drive/drive_link.h"

#include <algorithm>

#include "board/mfp_lines.h"

namespace {

uint8_t g_OwnRam[kDriveRamBytes];
uint32_t g_OwnRamBytes = kDriveRamBytes;
uint8_t g_OwnMfpRegs[256];
uint8_t g_OwnPortA = 0xFF;
int32_t g_OwnWriteProtected = 0;

void Nothing() {}
void NoNoise(DriveNoise) {}
void NoMessage(const std::string&, const std::string&) {}

DriveMachineLink g_DriveLink = {g_OwnRam, &g_OwnRamBytes, g_OwnMfpRegs, &g_OwnPortA, &g_OwnWriteProtected,
                                Nothing,  NoNoise,        NoMessage};

}  // namespace

void DriveConnect(const DriveMachineLink& link) { g_DriveLink = link; }
const DriveMachineLink& DriveLink() { return g_DriveLink; }

bool DriveCopyToStMemory(uint32_t start, const uint8_t* bytes, uint32_t count) {
    const uint32_t ramBytes = std::min(*g_DriveLink.ramBytes, kDriveRamBytes);
    // The lowest eight bytes are never written: a 16-byte copy to 4 drops its first four bytes and
    // fills 8 to 19.
    const uint32_t first = std::max<uint32_t>(start, 8);
    // Summed in 64 bits so a start near the top of the range cannot wrap to a low address.
    const uint32_t end = static_cast<uint32_t>(std::min<int64_t>(int64_t{start} + count, ramBytes));
    if (first >= end) return false;
    for (uint32_t address = first; address < end; ++address)
        g_DriveLink.ram[address ^ 1] = bytes[DriveMemoryOrderIndex(address - start, count)];
    return true;
}

void DriveReleaseIrqLine() { MfpReleaseLine(g_DriveLink.mfpRegs, kMfpLineFdc); }
void DrivePullIrqLine(bool request) { MfpPullLine(g_DriveLink.mfpRegs, kMfpLineFdc, request); }
void DriveClearIrqPending() { MfpClearPending(g_DriveLink.mfpRegs, kMfpLineFdc.channel); }
