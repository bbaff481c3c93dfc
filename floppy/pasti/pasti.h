#pragma once

// STX images through the outside library: loading it, handing it the image, forwarding the floppy
// page, port A, resets and time steps to it while an STX image is inserted, turning its interrupt
// line into the MFP's and keeping its state in snapshots. RAM, the MFP image, drive noise and
// messages come through the drive's link (drive_link.h); the rest of the machine through PastiConnect.

#include "floppy/pasti/pasti_abi.h"

#include <cstdint>
#include <vector>

class SnapshotStream;

struct PastiMachineLink {
    uint32_t (*programCounter)();
    int32_t (*frameCycle)();  // the CPU's cycle position in the frame
    // "pastiInit" of the library, loading it when needed; null when it cannot be loaded.
    PastiInitFunction (*loadLibrary)();
};
void PastiConnect(const PastiMachineLink& link);

constexpr const char* kPastiMissingText = "Unable to load Pasti.dll ( STX image disk file support).";
constexpr const char* kPastiMissingCaption = "PASTI.DLL !";

extern bool g_PastiLoaded;
extern const PastiOperations* g_PastiFunctions;
extern uint32_t g_PastiCycles;
extern int32_t g_PastiLastCycle;
extern uint8_t g_PastiLastTrack;

bool PastiLoad();
bool PastiIsLoaded();
uint32_t PastiClock();
void PastiReset();
// Hands the image to the library; its bytes are kept until the next insert, as the library may
// still read them after an eject.
bool PastiInsertImage(const uint8_t* data, uint32_t size);
uint32_t PastiIoRead(uint32_t address, uint32_t cycles);
void PastiIoWrite(uint32_t address, uint32_t value, uint32_t cycles);
void PastiHbl(uint32_t cycles);
void PastiPortAWrite(uint32_t value, uint32_t cycles);
// The block of the "FDC!" body behind its STX flag: a 32-bit length and that many bytes.
// Loading reads the whole block first (false, the stream failed with the reason, when the body
// cannot hold it or it is longer than a library's state can be) and applies it once
// the rest of the body has been checked; without the library the block is dropped.
void PastiSaveState(SnapshotStream& file);
bool PastiReadState(SnapshotStream& file, std::vector<uint8_t>& state);
void PastiApplyState(std::vector<uint8_t>& state);

// The callbacks the library receives.
int PASTI_CALL PastiDmaWrite(PastiDmaRecord* record);
void PASTI_CALL PastiMotorSound(int on);
void PASTI_CALL PastiIrqLine(int asserted);

// A test seam the program never calls (it keeps a loaded library to its end): the glue back to
// its state at program start, no library, no image held, its clock at 0, for each test case.
void PastiForget();
