/*
 * Forwards register accesses, port A writes and time steps to the library's operation table, and
 * copies the interrupt line that each access or step record brings back into the MFP. PastiLoad
 * has to succeed first: the read, write, port A and time-step functions use the table unchecked,
 * while reset and insert test g_PastiLoaded themselves. The library calls back into the DMA, motor
 * and interrupt functions. The cycle counts in the records are the caller's; PastiClock derives a
 * running count from the frame position.
 */
#include "floppy/pasti/pasti.h"

#include "board/mfp_lines.h"
#include "floppy/drive/drive_link.h"
#include "floppy/drive/file_disk_drive.h"

#include <algorithm>
#include <vector>

bool g_PastiLoaded = false;
const PastiOperations* g_PastiFunctions = nullptr;
uint32_t g_PastiCycles = 0;
int32_t g_PastiLastCycle = 0;
uint8_t g_PastiLastTrack = 255;

namespace {

uint32_t NoProgramCounter() { return 0; }
int32_t NoFrameCycle() { return 0; }
PastiInitFunction NoLibrary() { return nullptr; }

// Until PastiConnect replaces these defaults, PastiLoad fails with its message, as for a missing
// library, instead of calling through a null pointer.
PastiMachineLink g_PastiLink = {NoProgramCounter, NoFrameCycle, NoLibrary};

// The image the library was last given: it may read it until it is given the next one.
std::vector<uint8_t> g_HeldImage;

// Gives callback slots 5 and 6 a function that can be called; slots 0 and 4 stay null.
void PASTI_CALL Nothing(int) {}

void ApplyIrqLine(const PastiIoRecord& record) { PastiIrqLine(static_cast<int>(record.irqLine)); }

PastiIoRecord IoRecord(uint32_t address, uint32_t cycles) {
    PastiIoRecord record = {};
    record.address = address;
    record.programCounter = g_PastiLink.programCounter();
    record.cycles = cycles;
    return record;
}

// A table without one of the operations Kovra calls counts as no library.
bool HasOperations(const PastiOperations* operations) {
    return operations != nullptr && operations->io != nullptr && operations->portA != nullptr &&
           operations->reset != nullptr && operations->insert != nullptr && operations->saveState != nullptr &&
           operations->loadState != nullptr && operations->status != nullptr;
}

PastiStatusRecord ReadStatus() {
    PastiStatusRecord status = {};
    g_PastiFunctions->status(&status);
    return status;
}

}  // namespace

void PastiConnect(const PastiMachineLink& link) { g_PastiLink = link; }

bool PastiLoad() {
    // Static, so the table outlives this call and a library that keeps the pointer can go on using
    // it.
    static const PastiCallbacks callbacks = {nullptr, PastiDmaWrite, PastiMotorSound, PastiIrqLine,
                                             nullptr, Nothing,       Nothing};
    PastiInitBlock block = {};
    block.size = sizeof(PastiInitBlock);  // 28 for the library's 32-bit Windows
    block.three = 3;
    block.two = 2;
    block.callbacks = &callbacks;
    block.one = 1;
    block.zero = 0;
    const PastiInitFunction init = g_PastiLink.loadLibrary();
    // The order matters: the operations are looked at only after init has answered nonzero, and
    // they are still null if it wrote none.
    g_PastiLoaded = init != nullptr && init(&block) != 0 && HasOperations(block.operations);
    g_PastiFunctions = g_PastiLoaded ? block.operations : nullptr;
    if (!g_PastiLoaded) DriveLink().showMessage(kPastiMissingText, kPastiMissingCaption);
    return g_PastiLoaded;
}

bool PastiIsLoaded() { return g_PastiLoaded; }

uint32_t PastiClock() {
    const int32_t position = g_PastiLink.frameCycle();
    if (position != g_PastiLastCycle) {
        g_PastiCycles += static_cast<uint32_t>(FrameCyclesBetween(g_PastiLastCycle, position));
        g_PastiLastCycle = position;
    }
    return g_PastiCycles;
}

void PastiReset() {
    if (g_PastiLoaded) g_PastiFunctions->reset(1);
    g_PastiCycles = 0;
}

bool PastiInsertImage(const uint8_t* data, uint32_t size) {
    if (!g_PastiLoaded) return false;
    // Copied before the library is touched, while g_HeldImage keeps the previous image alive
    // through the reset and the insert.
    std::vector<uint8_t> image(data, data + size);
    g_PastiFunctions->reset(1);
    g_PastiCycles = 0;
    static const char kExtension[] = ".stx";
    PastiImageRecord record = {};
    record.kind = 2;
    record.version = 3;
    record.extension = kExtension;
    record.image = image.data();
    record.size = size;
    record.sizeAgain = size;
    const bool accepted = g_PastiFunctions->insert(0, 1, 1, 0, &record) != 0;
    // Swapping moves no bytes, so the pointer in record.image stays valid. It happens for a
    // refused image too.
    g_HeldImage.swap(image);  // the previous image is released only now
    return accepted;
}

uint32_t PastiIoRead(uint32_t address, uint32_t cycles) {
    PastiIoRecord record = IoRecord(address, cycles);
    g_PastiFunctions->io(kPastiRead, &record);
    ApplyIrqLine(record);
    return record.data;
}

void PastiIoWrite(uint32_t address, uint32_t value, uint32_t cycles) {
    PastiIoRecord record = IoRecord(address, cycles);
    record.data = value;
    g_PastiFunctions->io(kPastiWrite, &record);
    ApplyIrqLine(record);
}

void PastiHbl(uint32_t cycles) {
    PastiIoRecord record = IoRecord(0, cycles);
    g_PastiFunctions->io(kPastiTimeStep, &record);
    ApplyIrqLine(record);
    // The drive's track is known only from the status, so a seek is noticed by comparing it after
    // each step. The remembered track starts at 255, so the first step plays the noise even for
    // track 0.
    const uint8_t track = ReadStatus().bytes[kPastiStatusTrackByte];
    if (track != g_PastiLastTrack) {
        DriveLink().playNoise(DriveNoise::kSeekShort);
        g_PastiLastTrack = track;
    }
}

void PastiPortAWrite(uint32_t value, uint32_t cycles) { g_PastiFunctions->portA(value, cycles); }

// The start address is rounded down to even and an odd last byte is dropped. Bytes 12 34 for $1001
// go to $1000: ram[$1000] gets 34 and ram[$1001] gets 12. The 64-bit sums keep an address near the
// top of 32 bits from wrapping to low RAM.
int PASTI_CALL PastiDmaWrite(PastiDmaRecord* record) {
    const DriveMachineLink& link = DriveLink();
    const uint64_t ramBytes = std::min<uint64_t>(*link.ramBytes, kDriveRamBytes);
    const uint64_t words = record->byteCount / 2;
    // Word by word, each in ST memory's byte order; nothing at or past the end of RAM, no wrap.
    for (uint64_t i = 0; i < words; ++i) {
        const uint64_t address = (uint64_t{record->stAddress} & ~uint64_t{1}) + 2 * i;
        if (address + 2 > ramBytes) break;
        link.ram[address] = record->bytes[2 * i + 1];
        link.ram[address + 1] = record->bytes[2 * i];
    }
    return 1;
}

void PASTI_CALL PastiMotorSound(int on) { DriveLink().playNoise(on ? DriveNoise::kMotorOn : DriveNoise::kMotorOff); }

// Reached from the library in the middle of an operation and from ApplyIrqLine after it, so the
// record's value has the last word.
void PASTI_CALL PastiIrqLine(int asserted) {
    if (asserted) MfpPullLine(DriveLink().mfpRegs, kMfpLineFdc);
    else MfpReleaseLine(DriveLink().mfpRegs, kMfpLineFdc);
}

void PastiForget() {
    g_PastiLoaded = false;
    g_PastiFunctions = nullptr;
    g_PastiCycles = 0;
    g_PastiLastCycle = 0;
    g_PastiLastTrack = 255;
    // Swapping with an empty vector frees the memory, which clear() need not do.
    std::vector<uint8_t>().swap(g_HeldImage);
}
