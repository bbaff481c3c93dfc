/*
 * Plays one fuzz input against a file-image drive: a byte with the number of steps, three bytes
 * for each step, and the rest as the disk image. RunDriveSession writes the image to a file,
 * inserts it, and has a Session turn the steps into register accesses and elapsed time. It then
 * ejects the disk and aborts when changes written back do not load again as the drive held them.
 * The emulated machine is shared by all sessions of the process, so its registers and settings are
 * put back before each one.
 */
#include "floppy/fuzz/drive_session.h"

#include "board/timing.h"
#include "floppy/drive/drive_link.h"
#include "floppy/drive/fdc_registers.h"
#include "floppy/drive/file_disk_drive.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

enum Step : uint8_t {
    kWriteRegister,  // a: the DMA mode word's bits 1-8; b: the value written through $FF8604
    kReadRegister,   // a: the mode; the register read through $FF8604
    kReadDmaStatus,
    kDmaAddress,      // a % 3: high, middle or low byte; b: its value
    kAdvance,         // (a << 8 | b) x 16 cycles
    kRunCommand,      // until the running command ends
    kSideAndProtect,  // b: port A (bit 0 low: side 1); a bit 0: the write-protect setting
    kReadPageByte,    // b: the byte of the $FF86 page
    // The number of steps, not a step: Do takes the step byte modulo this, so any input byte
    // selects a valid one.
    kSteps
};

// Restore; read a sector and nine at once; write one; seek to track 40; on side 1 format the track
// and read an address; force an interrupt.
constexpr uint8_t kDefaultScript[][3] = {
    {kDmaAddress, 0, 0x01},       {kDmaAddress, 1, 0x00},       {kDmaAddress, 2, 0x00},
    {kWriteRegister, 0x48, 1},    {kWriteRegister, 0x40, 0x00}, {kRunCommand, 0, 0},
    {kWriteRegister, 0x42, 1},    {kWriteRegister, 0x40, 0x80}, {kRunCommand, 0, 0},
    {kWriteRegister, 0x48, 9},    {kWriteRegister, 0x42, 1},    {kWriteRegister, 0x40, 0x90},
    {kRunCommand, 0, 0},          {kWriteRegister, 0xC8, 1},    {kWriteRegister, 0xC2, 2},
    {kWriteRegister, 0xC0, 0xA0}, {kRunCommand, 0, 0},          {kWriteRegister, 0x43, 40},
    {kWriteRegister, 0x40, 0x10}, {kRunCommand, 0, 0},          {kSideAndProtect, 0, 0xFE},
    {kWriteRegister, 0xC8, 1},    {kWriteRegister, 0xC0, 0xF0}, {kRunCommand, 0, 0},
    {kWriteRegister, 0x40, 0xC0}, {kRunCommand, 0, 0},          {kReadRegister, 0x40, 0},
    {kReadDmaStatus, 0, 0},       {kWriteRegister, 0x40, 0xD0}, {kAdvance, 0x10, 0},
};

constexpr uint32_t kFdcAccess = 0xFF8604;
constexpr uint32_t kDmaMode = 0xFF8606;
constexpr int kUpdateStep = 512;
// Bounds the wait in kRunCommand, so a command that does not end cannot hang the session.
constexpr int64_t kLongestCommand = 50LL * kFrameCycles;  // beyond any seek's and read's time

struct Machine {
    std::vector<uint8_t> ram = std::vector<uint8_t>(kDriveRamBytes);
    uint32_t ramBytes = 0x100000;
    uint8_t mfp[256] = {};
    uint8_t portA = 0xFF;
    int32_t writeProtected = 0;
};

// Made and connected once, on the first call, and never freed, because the link is given pointers
// into it. The callbacks do nothing, so a message meant for the user does not stop a run.
Machine& TheMachine() {
    static Machine* machine = [] {
        auto* m = new Machine;
        DriveConnect({m->ram.data(), &m->ramBytes, m->mfp, &m->portA, &m->writeProtected, [] {}, [](DriveNoise) {},
                      [](const std::string&, const std::string&) {}});
        return m;
    }();
    return *machine;
}

// Time reaches the drive through drive_, register accesses through the global Fdc functions;
// g_Drive must therefore point to the same drive while a session runs.
class Session {
public:
    explicit Session(CDiskDrive& drive) : drive_(drive) {}

    void Run(const uint8_t* script, size_t steps) {
        for (size_t i = 0; i < steps; ++i, script += 3) Do(script[0], script[1], script[2]);
    }

private:
    static uint32_t Mode(uint8_t a) { return static_cast<uint32_t>(a) << 1; }

    void Advance(int64_t cycles) {
        while (cycles > 0) {
            // Update gets a position within the frame, not a duration, so time passes in small
            // steps: 1,200 cycles go as 512, 512 and 176.
            const int step = static_cast<int>(std::min<int64_t>(cycles, kUpdateStep));
            position_ = (position_ + step) % kFrameCycles;
            cycles -= step;
            drive_.Update(position_);
        }
    }

    void Do(uint8_t step, uint8_t a, uint8_t b) {
        switch (step % kSteps) {
            case kWriteRegister:
                FdcWriteWord(kDmaMode, Mode(a), nullptr, 0);
                FdcWriteWord(kFdcAccess, b, nullptr, 0);
                break;
            case kReadRegister:
                FdcWriteWord(kDmaMode, Mode(a), nullptr, 0);
                FdcReadWord(kFdcAccess, nullptr, 0);
                break;
            case kReadDmaStatus: FdcReadWord(kDmaMode, nullptr, 0); break;
            case kDmaAddress: FdcWriteByte(0xFF8609 + 2 * (a % 3), b, nullptr, 0); break;
            // The shift binds before the OR: a = 0x10, b = 0 gives 4,096 x 16 = 65,536 cycles.
            case kAdvance: Advance((static_cast<int64_t>(a) << 8 | b) * 16); break;
            case kRunCommand:
                for (int64_t waited = 0; drive_.TimerState == kTimerCommand && waited < kLongestCommand;) {
                    // The countdown is read anew each round, since it may change as the command
                    // proceeds. The lower bound of 1 keeps the loop moving when it is zero or
                    // negative.
                    const int64_t due = std::clamp<int64_t>(drive_.Countdown, 1, 100000);
                    Advance(due);
                    waited += due;
                }
                break;
            case kSideAndProtect:
                TheMachine().portA = b;
                TheMachine().writeProtected = a & 1;
                break;
            case kReadPageByte: FdcReadByte(0xFF8600 + b, nullptr, 0); break;
        }
    }

    CDiskDrive& drive_;
    int position_ = 0;
};

}  // namespace

void RunDriveSession(const uint8_t* data, size_t size, const std::string& imagePath) {
    if (size == 0) return;
    // The step count is cut to the whole steps the input holds: with 100 bytes and a first byte of
    // 40, 33 steps run and the image is empty; with a first byte of 5, the image gets 84 bytes.
    const size_t steps = std::min<size_t>(data[0], (size - 1) / 3);
    const uint8_t* image = data + 1 + 3 * steps;
    const size_t imageSize = size - 1 - 3 * steps;
    std::FILE* file = std::fopen(imagePath.c_str(), "wb");
    if (file == nullptr) return;
    std::fwrite(image, 1, imageSize, file);
    std::fclose(file);

    Machine& machine = TheMachine();
    machine.portA = 0xFF;
    machine.writeProtected = 0;
    std::fill(std::begin(machine.mfp), std::end(machine.mfp), 0);
    machine.mfp[0x01] = machine.mfp[0x09] = 0xFF;
    auto drive = std::make_unique<CFileDiskDrive>();
    g_Drive = drive.get();
    g_FdcRegSelect = 0;
    g_FdcNotSelected = 0;
    if (drive->InsertDisk(imagePath)) {
        Session session(*drive);
        if (steps == 0) session.Run(kDefaultScript[0], std::size(kDefaultScript));
        else session.Run(data + 1, steps);
        // Taken before the eject, which moves the image out of the drive. Only the sectors of the
        // geometry are compared; 2 sides, 80 tracks and 9 sectors make 737,280 bytes.
        const size_t capacity = static_cast<size_t>(drive->Sides) * drive->Tracks * drive->SectorsPerTrack * 512;
        // The same condition under which WriteBackChanges has something to write; read now, as a
        // successful write-back clears Dirty.
        const bool writesBack = drive->Dirty && drive->Writable;
        const std::vector<uint8_t> held(drive->ImageData.begin(), drive->ImageData.begin() + capacity);
        drive->EjectDisk();
        // A disk still present after the eject could not be saved, so there is no written file to
        // compare.
        if (writesBack && !drive->ImagePresent) {
            DiskImage written;
            std::string message;
            if (!LoadDiskImage(imagePath, written, message) || written.data.size() < capacity ||
                !std::equal(held.begin(), held.end(), written.data.begin())) {
                std::fprintf(stderr, "the image written back does not load as the drive held it: %s\n",
                             message.c_str());
                std::abort();
            }
        }
    }
    // Cleared before the drive is destroyed at the end of this function, so the global does not
    // outlive it.
    g_Drive = nullptr;
    std::remove(imagePath.c_str());
}
