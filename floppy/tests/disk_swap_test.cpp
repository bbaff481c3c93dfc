// A disk swapped while EmuTOS runs, as a user swaps it in the disk browser without a reset: the
// whole machine boots from disk A, whose AUTO\SWAP.PRG lists A:\ through GEMDOS; disk B goes in;
// the program then writes a file and makes a folder. Disk B must come out holding all its files
// byte for byte beside the new ones, and a sound file system: TOS learnt of the change from the
// drive's write-protect line and read B's own root folder and FAT.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "floppy/drive/disk_drive.h"
#include "floppy/tests/disk_program_fixture.h"
#include "floppy/tests/host_disk_tools.h"
#include "host_files/tests/temp_tree.h"
#include "machine/machine_control.h"
#include "machine/rom_list.h"
#include "machine/run_loop.h"
#include "machine/tests/machine_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kGoAddress = 0x204;    // user vector $81
constexpr uint32_t kListed = 0x4C495354;  // "LIST"
constexpr uint32_t kDone = 0x444F4E45;    // "DONE"
constexpr uint32_t kFailed = 0x4641494C;  // "FAIL"
constexpr uint32_t kGo = 0x474F2121;      // "GO!!"
// Frame bounds for failures only: EmuTOS boots and runs the AUTO folder in a few hundred.
constexpr int kBootFrames = 3000;
constexpr int kWriteFrames = 1500;
// What the user's swap takes in emulated time: TOS's vertical blanks see the sensor's line.
constexpr int kSwapFrames = 100;

Bytes Pattern(size_t size, unsigned seed) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * (seed * 2 + 1) + i / 251 + seed) & 0xFF);
    return bytes;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

void SetSerial(Bytes& sectors, const Bytes& serial) { std::copy(serial.begin(), serial.end(), sectors.begin() + 8); }
Bytes SerialOf(const Bytes& sectors) { return Bytes(sectors.begin() + 8, sectors.begin() + 11); }

// The files below `folder`, by their path from it with '/' between the names.
std::map<std::string, Bytes> FilesIn(const fs::path& folder) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).generic_string()] = ReadBytes(entry.path());
    return files;
}

enum class DiskB { kHandMade, kPellow, kSameSerialAsA };

struct SwapCase {
    const char* name;
    DiskB diskB;
};

class DiskSwap : public DiskProgramTest, public ::testing::WithParamInterface<SwapCase> {
protected:
    void RunFrames(int frames) {
        for (int frame = 0; frame < frames; ++frame) ASSERT_TRUE(RunLoopPass());
    }
    void SetGo() {
        for (int i = 0; i < 4; ++i) StRamWriteByte(kGoAddress + i, static_cast<uint8_t>(kGo >> (24 - 8 * i)));
    }

    TempTree temp;
};

TEST_P(DiskSwap, TheSwappedInDiskKeepsItsFilesAndTakesTheNewOnes) {
    if (!std::ifstream(KOVRA_ETOS256)) GTEST_SKIP() << "no " << KOVRA_ETOS256;
    const fs::path root = temp.Root();
    WriteFile(root / "a/AUTO/SWAP.PRG", ReadBytes(KOVRA_SWAP_PRG));
    WriteFile(root / "a/README.TXT", Text("Disk A, the boot disk.\r\n"));
    WriteFile(root / "a/DATA/NUMBERS.BIN", Pattern(5000, 1));
    WriteFile(root / "b/LETTER.TXT", Pattern(3000, 2));
    WriteFile(root / "b/NOTES.TXT", Text("Disk B.\r\n"));
    WriteFile(root / "b/PICTURES/CAT.PI1", Pattern(32034, 3));
    WriteFile(root / "b/PICTURES/OLD/DOG.PI1", Pattern(32034, 4));
    const std::map<std::string, Bytes> filesOfB = FilesIn(root / "b");

    const std::string diskA = PellowDisk(KOVRA_PELLOW, root / "a");
    const Bytes sectorsOfA = Sectors(diskA);
    const std::string diskB = (root / "b.st").string();
    switch (GetParam().diskB) {
        case DiskB::kPellow: PellowDisk(KOVRA_PELLOW, root / "b"); break;
        case DiskB::kSameSerialAsA: {
            Bytes sectors = Sectors(PellowDisk(KOVRA_PELLOW, root / "b"));
            SetSerial(sectors, SerialOf(sectorsOfA));
            WriteFile(diskB, sectors);
            break;
        }
        case DiskB::kHandMade: {
            WriteFile(diskB, Bytes(737280, 0));
            int status = 0;
            std::string output = Shell("mformat -i " + Quoted(diskB) + " -f 720 ::", status);
            ASSERT_EQ(status, 0) << output;
            Bytes sectors = ReadBytes(diskB);
            SetSerial(sectors, {0x12, 0x34, 0x56});
            WriteFile(diskB, sectors);
            output = Shell("mcopy -s -i " + Quoted(diskB) + " " + Quoted((root / "b").string()) + "/* ::", status);
            ASSERT_EQ(status, 0) << output;
            break;
        }
    }
    const std::string inserted = GetParam().diskB == DiskB::kPellow ? (root / "b.msa").string() : diskB;
    ASSERT_EQ(SerialOf(Sectors(inserted)) == SerialOf(sectorsOfA), GetParam().diskB == DiskB::kSameSerialAsA);

    ASSERT_TRUE(DriveInsertDisk(diskA));
    ASSERT_TRUE(LoadTosImage(KOVRA_ETOS256));
    PowerOnMachine();
    g_RunState = kRunStopped;
    RunFromPages();
    ASSERT_EQ(RunUntilMark({kListed}, kBootFrames), kListed) << "SWAP.PRG did not list A:";

    StopToPages();  // the disk browser's insert, answered No: no reset
    ASSERT_TRUE(DriveInsertDisk(inserted));
    RunFromPages();
    RunFrames(kSwapFrames);
    SetGo();
    ASSERT_EQ(RunUntilMark({kDone, kFailed}, kWriteFrames), kDone);
    for (int frame = 0; frame < kWriteFrames && g_Drive->TimerState != kTimerIdle; ++frame) ASSERT_TRUE(RunLoopPass());
    StopToPages();
    DriveEjectDisk();
    ASSERT_FALSE(g_Drive->ImagePresent) << "the changes were written back";

    EXPECT_EQ(Sectors(diskA), sectorsOfA) << "disk A was not written to";
    const std::string check = (root / "check.st").string();
    WriteFile(check, Sectors(inserted));
    for (const auto& [path, bytes] : filesOfB) {
        int status = 0;
        const std::string read = Shell("mtype -i " + Quoted(check) + " " + Quoted("::" + path), status);
        EXPECT_EQ(status, 0) << path << ": " << read;
        EXPECT_TRUE(Bytes(read.begin(), read.end()) == bytes) << path << " is not as it was";
    }
    int status = 0;
    std::string listing = Shell("mdir -/ -a -i " + Quoted(check) + " ::", status);
    EXPECT_EQ(status, 0) << listing;
    const std::string written = Shell("mtype -i " + Quoted(check) + " ::NEW.TXT", status);
    EXPECT_EQ(status, 0) << written << "\n" << listing;
    std::string line;
    for (int i = 0; i < 100; ++i) line += "A FILE WRITTEN AFTER THE SWAP\r\n";
    EXPECT_EQ(written, line);
    const std::string folder = Shell("mdir -i " + Quoted(check) + " ::NEWFOLD", status);
    EXPECT_EQ(status, 0) << folder << "\n" << listing;
    EXPECT_EQ(FileSystemProblems(check), "") << listing;
}

INSTANTIATE_TEST_SUITE_P(Swap, DiskSwap,
                         ::testing::Values(SwapCase{"ForAHandMadeDisk", DiskB::kHandMade},
                                           SwapCase{"ForAnotherPellowDisk", DiskB::kPellow},
                                           SwapCase{"ForADiskOfTheSameSerialNumber", DiskB::kSameSerialAsA}),
                         [](const ::testing::TestParamInfo<SwapCase>& info) { return info.param.name; });

}  // namespace
