// A game's loader on the whole machine: EmuTOS boots from a Pellow disk whose AUTO\LOADER.PRG
// drives the floppy controller itself, interrupts masked, polling GPIP bit 5 (three Read Address
// commands after a restore, a Read Track, a forced interrupt when that times out), and then writes
// a file through GEMDOS. The commands must end within their time and the system's write land on
// the disk, on the ST and the STE.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "floppy/drive/disk_drive.h"
#include "floppy/tests/track_bytes.h"
#include "floppy/tests/disk_program_fixture.h"
#include "floppy/tests/host_disk_tools.h"
#include "host_files/tests/temp_tree.h"
#include "machine/machine_control.h"
#include "machine/rom_list.h"
#include "machine/run_loop.h"
#include "machine/tests/machine_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kCommandsDone = 0x434D4453;  // "CMDS"
constexpr uint32_t kDone = 0x444F4E45;          // "DONE"
constexpr uint32_t kFailed = 0x4641494C;        // "FAIL"
constexpr uint32_t kStatuses = 0x210;
constexpr uint32_t kLoopsLeft = 0x220;
constexpr uint32_t kDmaAddresses = 0x240;
constexpr uint32_t kSectorRegisters = 0x254;
constexpr uint32_t kBuffers = 0x260;
constexpr uint32_t kWritten = 0x270;
constexpr int kCommands = 5;         // restore, three Read Address, Read Track
constexpr uint32_t kPolls = 500000;  // the program's time-out, about 3 s
// Frame bounds for failures only: EmuTOS boots and runs the AUTO folder in a few hundred, the
// commands' time-outs are about 3 s (150 frames) each, the write a few seconds.
constexpr int kBootFrames = 3000;
constexpr int kCommandFrames = 1000;
constexpr int kWriteFrames = 1500;
constexpr const char* kLine = "A FILE WRITTEN AFTER THE TRACK COMMANDS\r\n";

std::vector<uint8_t> StBytes(uint32_t address, size_t count) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) bytes.push_back(StRamReadByte(address + static_cast<uint32_t>(i)));
    return bytes;
}

// What the program's commands found: each ended well before its time-out (a read address within a
// turn of the disk, the read track within two), with its status; the ID fields and the track went
// through the DMA's 16-byte bursts (three read addresses land 16 bytes, a track 390 bursts).
void ExpectTheCommandsEndedInTime() {
    const uint32_t addresses = StRamReadLong(kBuffers), track = StRamReadLong(kBuffers + 4);
    const struct {
        const char* what;
        int status;
        uint32_t dmaAfter;
    } commands[] = {
        {"restore", 0xA4, 0},
        {"read address 1", 0x80, addresses},
        {"read address 2", 0x80, addresses},
        {"read address 3", 0x80, addresses + 16},
        {"read track", 0x80, track + 6240},
    };
    for (uint32_t i = 0; i < kCommands; ++i) {
        SCOPED_TRACE(commands[i].what);
        EXPECT_EQ(StRamReadWord(kStatuses + 2 * i), commands[i].status);
        EXPECT_GT(StRamReadLong(kLoopsLeft + 4 * i), kPolls * 3 / 4);
        if (i == 0) continue;
        EXPECT_EQ(StRamReadLong(kDmaAddresses + 4 * i), commands[i].dmaAfter);
        EXPECT_EQ(StRamReadWord(kSectorRegisters + 2 * i), 0) << "the track number";
    }
    const std::vector<uint8_t> ids = StBytes(addresses, 16);
    const int first = ids[2];
    ASSERT_TRUE(first >= 1 && first <= 10) << first;
    std::vector<uint8_t> expected;
    for (int k = 0; k < 3; ++k) {
        const std::vector<uint8_t> id = IdField(0, 0, (first - 1 + k) % 10 + 1);
        expected.insert(expected.end(), id.begin(), id.end());
    }
    expected.resize(16);
    EXPECT_EQ(ids, expected) << "the IDs of three sectors in the order they pass";
    EXPECT_EQ(StRamReadByte(addresses + 16), 0x55) << "the rest waits in the FIFO";
    const std::vector<uint8_t> revolution = StBytes(track, 6240);
    EXPECT_EQ(std::vector<uint8_t>(revolution.begin(), revolution.begin() + 60), std::vector<uint8_t>(60, 0x4E));
    const std::vector<uint8_t> mark = {0xA1, 0xA1, 0xA1, 0xFE};
    EXPECT_TRUE(std::equal(mark.begin(), mark.end(), revolution.begin() + 72));
    const std::vector<uint8_t> sector1 = IdField(0, 0, 1);
    EXPECT_TRUE(std::equal(sector1.begin(), sector1.end(), revolution.begin() + 76)) << "from the index pulse on";
    EXPECT_EQ(StRamReadByte(track + 6240), 0x55) << "nothing past the bursts";
}

struct LoaderCase {
    const char* name;
    int machine;  // 0 ST, 1 STE
    const char* tos;
};

// What the program found of each command.
std::string Findings() {
    std::string text;
    for (uint32_t i = 0; i < kCommands; ++i) {
        text += "command " + std::to_string(i) + ": status " +
                std::to_string(static_cast<int16_t>(StRamReadWord(kStatuses + 2 * i))) + ", loops left " +
                std::to_string(StRamReadLong(kLoopsLeft + 4 * i)) + ", DMA address " +
                std::to_string(StRamReadLong(kDmaAddresses + 4 * i)) + ", sector register " +
                std::to_string(StRamReadWord(kSectorRegisters + 2 * i)) + "\n";
    }
    text += "write: " + std::to_string(static_cast<int32_t>(StRamReadLong(kWritten))) + "\n";
    return text;
}

class Loader : public DiskProgramTest, public ::testing::WithParamInterface<LoaderCase> {
protected:
    TempTree temp;
};

TEST_P(Loader, TheSystemsWriteAfterTheTrackCommandsLandsOnTheDisk) {
    if (!std::ifstream(GetParam().tos)) GTEST_SKIP() << "no " << GetParam().tos;
    const fs::path root = temp.Root();
    WriteFile(root / "boot/AUTO/LOADER.PRG", ReadBytes(KOVRA_LOADER_PRG));
    const std::string disk = PellowDisk(KOVRA_PELLOW, root / "boot");

    ASSERT_TRUE(DriveInsertDisk(disk));
    ASSERT_TRUE(LoadTosImage(GetParam().tos));
    g_Machine = GetParam().machine;
    PowerOnMachine();
    g_RunState = kRunStopped;
    RunFromPages();
    ASSERT_EQ(RunUntilMark({kCommandsDone}, kBootFrames + kCommandFrames), kCommandsDone)
        << "LOADER.PRG did not get through its commands\n"
        << Findings();
    {
        SCOPED_TRACE(Findings());
        ExpectTheCommandsEndedInTime();
    }
    ASSERT_EQ(RunUntilMark({kDone, kFailed}, kWriteFrames), kDone) << "the write did not end\n" << Findings();
    for (int frame = 0; frame < kWriteFrames && g_Drive->TimerState != kTimerIdle; ++frame) ASSERT_TRUE(RunLoopPass());
    StopToPages();
    DriveEjectDisk();
    ASSERT_FALSE(g_Drive->ImagePresent) << "the changes were written back";

    const std::string check = (root / "check.st").string();
    WriteFile(check, Sectors(disk));
    int status = 0;
    const std::string written = Shell("mtype -i " + Quoted(check) + " ::LOADER.TXT", status);
    EXPECT_EQ(status, 0) << written;
    EXPECT_EQ(written, kLine);
    EXPECT_EQ(FileSystemProblems(check), "");
}

INSTANTIATE_TEST_SUITE_P(Machines, Loader,
                         ::testing::Values(LoaderCase{"OnTheStUnderEmuTos0991", 0, KOVRA_ETOS192},
                                           LoaderCase{"OnTheSteUnderEmuTos0991", 1, KOVRA_ETOS192},
                                           LoaderCase{"OnTheStUnderEmuTos13", 0, KOVRA_ETOS256},
                                           LoaderCase{"OnTheSteUnderEmuTos13", 1, KOVRA_ETOS256}),
                         [](const ::testing::TestParamInfo<LoaderCase>& info) { return info.param.name; });

}  // namespace
