// The floppy system's outside pieces on Windows: the STX library reached through LoadLibraryA (our
// stand-in pasti.dll beside the test) and the real drive's driver port without a driver.
#include <windows.h>

#include "floppy/drive/drive_link.h"
#include "floppy/drive/file_disk_drive.h"
#include "floppy/pasti/pasti.h"
#include "floppy/raw/raw_disk_drive.h"
#include "frontend/host_devices_win32.h"
#include "frontend/ui/ui_scripted.h"
#include "machine/host.h"
#include "machine/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Runs the floppy code against a small fake machine: the RAM, registers and flags below are handed
// over by address, and messages are collected instead of shown. The fixture connects that machine
// and writes a fresh STX image before each test, and the STX tests then choose which library
// function the floppy code gets. The last test stands apart from the fixture: it goes through the
// program's own startup and reads the messages from the scripted session.
std::vector<uint8_t> g_Ram(kDriveRamBytes);
uint32_t g_RamBytes = 0x100000;
uint8_t g_Mfp[256];
uint8_t g_PortA = 0xFF;
int32_t g_Protected = 0;
std::vector<std::string> g_Messages;

void Nothing() {}
void NoNoise(DriveNoise) {}
void Message(const std::string& text, const std::string& caption) { g_Messages.push_back(caption + ": " + text); }
uint32_t ProgramCounter() { return 0; }
int32_t FrameCycle() { return 0; }
PastiInitFunction StandinLibrary() {
    return reinterpret_cast<PastiInitFunction>(HostLibraryFunction("pasti.dll", "pastiInit"));
}
// Asks for a name that no file should bear, so the lookup fails even on a PC that has pasti.dll.
PastiInitFunction MissingLibrary() {
    return reinterpret_cast<PastiInitFunction>(HostLibraryFunction("no_such_pasti.dll", "pastiInit"));
}

class FloppyDevices : public ::testing::Test {
public:
    void SetUp() override {
        ConnectFrontendHost();
        g_Messages.clear();
        g_Mfp[0x01] = 0xFF;
        // The pointers lead to file-level objects, which outlive each test's drive; g_Ram must not
        // be resized after this, or its pointer would dangle.
        DriveConnect({g_Ram.data(), &g_RamBytes, g_Mfp, &g_PortA, &g_Protected, Nothing, NoNoise, Message});
        PastiForget();
        std::vector<char> stx(4096, 1);
        stx[0] = 'R', stx[1] = 'S', stx[2] = 'Y', stx[3] = 0;
        stxPath = (std::filesystem::temp_directory_path() / "kovra_devices_test.stx").string();
        // The temporary stream closes at the end of this statement, so all 4096 bytes are written
        // before a test inserts the image.
        std::ofstream(stxPath, std::ios::binary).write(stx.data(), static_cast<std::streamsize>(stx.size()));
    }
    // The drive member is destroyed only after TearDown, so the disk is ejected by hand before the
    // library is dropped and the image deleted.
    void TearDown() override {
        drive.EjectDisk();
        PastiForget();
        std::filesystem::remove(stxPath);
    }

    CFileDiskDrive drive;
    std::string stxPath;
};

TEST_F(FloppyDevices, AnStxInsertReachesTheLibraryThroughLoadLibrary) {
    PastiConnect({ProgramCounter, FrameCycle, StandinLibrary});
    ASSERT_TRUE(drive.InsertDisk(stxPath)) << (g_Messages.empty() ? "" : g_Messages[0]);
    // GetModuleHandleA loads nothing itself: a handle here means that the insert has already
    // loaded the library.
    const HMODULE library = GetModuleHandleA("pasti.dll");
    ASSERT_NE(library, nullptr);
    using LogFunction = const char*(PASTI_CALL*)();
    const auto log = reinterpret_cast<LogFunction>(reinterpret_cast<void*>(GetProcAddress(library, "StandinLog")));
    ASSERT_NE(log, nullptr);
    // The whole log is compared, so an extra, missing or reordered call fails too; size=4096 is
    // the length of the image written in SetUp.
    EXPECT_EQ(std::string(log()), "init ok\nreset 1\ninsert 0 1 1 0 kind=2 version=3 ext=.stx size=4096 -> 1\n");
    EXPECT_TRUE(g_Messages.empty());
}

TEST_F(FloppyDevices, WithoutTheLibraryEveryStxInsertShowsTheMessage) {
    PastiConnect({ProgramCounter, FrameCycle, MissingLibrary});
    EXPECT_FALSE(drive.InsertDisk(stxPath));
    EXPECT_FALSE(drive.InsertDisk(stxPath));
    const std::string message = std::string(kPastiMissingCaption) + ": " + kPastiMissingText;
    // Two failed inserts must leave two equal entries; a message shown only the first time would
    // fail here.
    EXPECT_EQ(g_Messages, std::vector<std::string>({message, message}));
}

TEST_F(FloppyDevices, WithoutTheFloppyDriverTheRealDriveDoesNotStart) {
    CRawDiskDrive real(*HostFloppyDriver());
    EXPECT_FALSE(real.Init());
    // An assertion that stops the test, as the next line reads element 0.
    ASSERT_EQ(g_Messages.size(), 1u);
    EXPECT_EQ(g_Messages[0], std::string(kRawMessageCaption) + ": " + kRawNotInstalledText + "\n" + kRawDriverPageText);
}

// The start with -floppy on a PC without the driver: its two messages, then the image drive.
TEST(FloppyStart, WithoutTheDriverTheImageDriveTakesOver) {
    ConnectFrontendHost();
    const std::filesystem::path before = std::filesystem::current_path();
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "kovra_floppy_start";
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    // Kovra.ini is written by a relative path, so the emptied folder must be the current one
    // first.
    std::filesystem::current_path(work);
    std::ofstream("Kovra.ini") << "[Graphics]\r\nbAskFullscreen=0\r\n";
    ui::ScriptedSession().Clear();
    ParseCommandLine("-floppy");
    StartupBeforeWindow();
    std::vector<std::string> floppyQuestions;
    // Startup may ask other things as well; only captions with "Floppy" or "FdRawCmd" are kept, in
    // the order asked.
    for (const ui::Question& question : ui::ScriptedSession().Questions())
        if (question.caption.find("Floppy") != std::string::npos ||
            question.caption.find("FdRawCmd") != std::string::npos)
            floppyQuestions.push_back(question.caption + ": " + question.text);
    const std::vector<std::string> expected = {
        std::string(kRawMessageCaption) + ": " + kRawNotInstalledText + "\n" + kRawDriverPageText,
        "Kovra Floppy Driver: Unable to use Floppy controller, switch back to disk file image mode"};
    EXPECT_EQ(floppyQuestions, expected);
    // The cast gives null for a missing drive as well as for one of another type.
    EXPECT_NE(dynamic_cast<CFileDiskDrive*>(g_Drive), nullptr);
    // The checks above are EXPECTs, so a failed one still reaches this line and later tests get
    // their folder back.
    std::filesystem::current_path(before);
}

}  // namespace
