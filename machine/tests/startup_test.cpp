// The start-up and shutdown sequence on the recording fake host and the in-memory settings
// stores: the command line, the first run state, what the exit writes and what it leaves alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/host_fake/host_fake.h"
#include "floppy/drive/disk_drive.h"
#include "machine/devices.h"
#include "machine/machine_control.h"
#include "machine/rom_list.h"
#include "machine/run_loop.h"
#include "machine/scheduler.h"
#include "machine/settings.h"
#include "machine/snapshot/memory_snapshot.h"
#include "machine/startup.h"
#include "machine/tests/memory_profile.h"
#include "machine/tests/working_folder.h"
#include "machine/version.h"

namespace {

namespace fs = std::filesystem;

// Drives the program's start and exit as one sequence: settings go to an ini file in a private
// folder, StartupBeforeWindow and StartupAfterWindow run, then RunLoopPass, then
// ShutdownAfterLoop. Outcomes are read from the machine's globals, the calls the fake host
// recorded and the files left in the folder. Those globals outlive a simulated exit, so a test
// that starts twice clears the ROM list, and the recorded calls where it inspects them, before the
// second start. The command line is parsed before the start, and its switches are cleared around
// each test because they are globals too.
void ClearSwitches() {
    g_OptDebug = g_OptFloppy = g_OptAutorun = false;
    g_AutorunIni.clear();
}

// One row of the table: the text to parse and the state expected of all four switch variables
// afterwards, so a switch set by mistake fails the row as well.
struct CommandLineCase {
    std::string line;
    bool debug, floppy, autorun;
    std::string autorunIni;
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, SetsTheSwitches) {
    const CommandLineCase& c = GetParam();
    // The globals may still hold another test's switches; without this an expected false could
    // fail for a reason outside the row.
    ClearSwitches();
    ParseCommandLine(c.line.c_str());
    EXPECT_EQ(g_OptDebug, c.debug) << c.line;
    EXPECT_EQ(g_OptFloppy, c.floppy) << c.line;
    EXPECT_EQ(g_OptAutorun, c.autorun) << c.line;
    EXPECT_EQ(g_AutorunIni, c.autorunIni) << c.line;
    ClearSwitches();
}

const std::string kLongName(257, 'n');  // with ".\" the longest name the path buffer takes

// Switches match as whole words in either case, so "-debugger" sets nothing. The word after
// "-autorun " becomes the file name behind ".\" and is still seen as a switch: "-autorun -debug"
// turns debug on and names ".\-debug". A tab does not end the switch, and the last of two names
// wins. The 257 character name gives 259 with its prefix and is kept; one character more leaves
// the name empty, though autorun stays on.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLine,
    ::testing::Values(CommandLineCase{"", false, false, false, ""}, CommandLineCase{"-debug", true, false, false, ""},
                      CommandLineCase{"  -DEBUG   -Floppy ", true, true, false, ""},
                      CommandLineCase{"-debugger -floppy2", false, false, false, ""},
                      CommandLineCase{"-AUTORUN game.ini", false, false, true, ".\\game.ini"},
                      CommandLineCase{"-autorun -debug", true, false, true, ".\\-debug"},
                      CommandLineCase{"-debug -autorun", true, false, true, ""},
                      CommandLineCase{"-autorun\tgame.ini", false, false, false, ""},
                      CommandLineCase{"-autorun a.ini -autorun b.ini", false, false, true, ".\\b.ini"},
                      CommandLineCase{"-autorun " + kLongName, false, false, true, ".\\" + kLongName},
                      CommandLineCase{"-autorun x" + kLongName, false, false, true, ""}));

// Each test in a folder of its own as the working directory, with the tiny TOS listed in the ini
// text given to Settings().
class StartupTest : public ::testing::Test {
protected:
    // The working folder comes first, since the folder made next and all files the tests name are
    // relative to it. The in-memory registry and its refusals are static, so they are emptied
    // here. Page 1 is set so that a later 3 can only come from the start-up.
    void SetUp() override {
        m_work.emplace("kovra_startup");
        fs::create_directories("MemoryShot");  // the fake host makes no folders
        CMemoryProfile::Registry().clear();
        CMemoryProfile::Refused().clear();
        ClearSwitches();
        g_RomList.Clear();
        g_StopPage = 1;
        g_HostFake.Reset();
        g_HostFake.recording = true;
    }
    // The host is shut down while the test's folder is still the working directory; the folder is
    // left and removed last. This also runs after a failed ASSERT, so the next test does not
    // inherit the state.
    void TearDown() override {
        ShutdownHost();
        ClearSwitches();
        g_RomList.Clear();
        g_HostFake.Reset();
        m_work.reset();
    }

    // The extra text follows the keys of [ROMS], so it has to begin with a section header of its
    // own or its keys would land in that section.
    static std::string Settings(const std::string& more = "") {
        return std::string("[ROMS]\r\nCount=1\r\nROM0=") + KOVRA_TINY_TOS + "\r\nActive0=1\r\n" + more;
    }

    // The second half is skipped when the first refuses to start, as with a missing autorun file.
    static bool Start() {
        if (!StartupBeforeWindow()) return false;
        StartupAfterWindow();
        return true;
    }

    // Returns the frames counted, which need not equal the passes: five passes of a running
    // machine give 5, three passes of a stopped one give 0, though each pass still returns true.
    static int32_t RunPasses(int passes) {
        const int32_t first = g_FrameCount;
        for (int i = 0; i < passes; ++i) EXPECT_TRUE(RunLoopPass());
        return g_FrameCount - first;
    }

    // Compares the whole recorded call with its arguments, where CallsStartingWith takes a prefix:
    // "ShowPage 1" does not match "ShowPage 10".
    static bool Shown(const std::string& call) {
        for (const std::string& c : g_HostFake.calls)
            if (c == call) return true;
        return false;
    }

    // Optional because the folder is to be entered in SetUp and left at a chosen point of
    // TearDown; WorkingFolder can be neither copied nor assigned, so it is built in place.
    std::optional<WorkingFolder> m_work;
};

TEST_F(StartupTest, AnAutorunFileThatDoesNotOpenEndsTheProgram) {
    ParseCommandLine("-autorun missing.ini");
    EXPECT_FALSE(StartupBeforeWindow());
    EXPECT_TRUE(Shown("HostMessageBox Autorun path error: Unable to find specified autorun file !"));
    // The folders are the first trace a successful start leaves on the host, so their absence
    // shows that the file is checked before them.
    EXPECT_TRUE(g_HostFake.CallsStartingWith("HostCreateDirectory").empty()) << "nothing else was done";
}

TEST_F(StartupTest, AutorunRunsAtOnceAndItsExitWritesNothing) {
    WriteTextFile(".\\game.ini", Settings("[Graphics]\r\nbAskFullscreen=0\r\n"));  // as the command line names it
    // A marker rather than a real snapshot: if the exit saved one over it, the text would change.
    WriteTextFile("MemoryShot/DefaultSnapshot.Kovra", "the user's own");
    ParseCommandLine("-autorun game.ini");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(g_TosLoaded);
    EXPECT_TRUE(g_HostFake.CallsStartingWith("HostMessageBox").empty()) << "no question";
    EXPECT_EQ(g_HostFake.CallsStartingWith("HostCreateDirectory"),
              (std::vector<std::string>{"HostCreateDirectory shot", "HostCreateDirectory sound",
                                        "HostCreateDirectory MemoryShot"}));
    EXPECT_EQ(g_RunState, kRunRunning);
    // Frames must have run, or the snapshot could be left unwritten merely because there was no
    // picture to save.
    EXPECT_EQ(RunPasses(5), 5);
    EXPECT_EQ(ShutdownAfterLoop(true), 0);
    EXPECT_EQ(g_RunState, kRunShutDown);
    EXPECT_EQ(ReadTextFile("MemoryShot/DefaultSnapshot.Kovra"), "the user's own");
    // The settings came from game.ini alone, so a Kovra.ini here could only have been written by
    // the exit.
    EXPECT_FALSE(fs::exists(".\\Kovra.ini"));
    EXPECT_TRUE(CMemoryProfile::Registry().empty());
}

TEST_F(StartupTest, WithoutADefaultSnapshotThePagesComeFirst) {
    // bAskFullscreen is left out, so its default applies and the question is asked; the other
    // tests switch it off.
    WriteTextFile(".\\Kovra.ini", Settings());
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Shown(std::string("HostMessageBox ") + kVersionText + ": Do you want to run Kovra in fullscreen ?"));
    EXPECT_EQ(g_bFullscreen, 1) << "the answer was not No";
    EXPECT_EQ(g_RunState, kRunStopped);
    EXPECT_EQ(RunPasses(3), 0);
    EXPECT_TRUE(Shown("ShowPage 1")) << "the disk browser";
    EXPECT_EQ(ShutdownAfterLoop(false), 0);
    EXPECT_FALSE(fs::exists("MemoryShot/DefaultSnapshot.Kovra")) << "no frame was captured";
    const std::string ini = ReadTextFile(".\\Kovra.ini");
    EXPECT_NE(ini.find("bFullscreen=1"), std::string::npos) << ini;
    EXPECT_NE(ini.find("DriveA=KovraDefault.MSA"), std::string::npos) << "the last disk did not insert";
    // The exit saves to both stores, and the registry's copy rendered as ini text must equal the
    // file byte for byte.
    EXPECT_EQ(RenderIni(CMemoryProfile::Registry()[kRegistryProfileKey]), ini);
}

TEST_F(StartupTest, TheDefaultSnapshotSavedAtExitIsLoadedAtTheNextStart) {
    WriteTextFile(".\\Kovra.ini", Settings("[Graphics]\r\nbAskFullscreen=0\r\n"));
    ASSERT_TRUE(Start());
    // Without a default snapshot the start leaves the machine stopped, so it is set running by
    // hand to produce the frames that the exit's snapshot needs.
    SetRunState(kRunRunning);
    RunPasses(3);
    ASSERT_EQ(ShutdownAfterLoop(true), 0);
    ASSERT_TRUE(fs::exists("MemoryShot/DefaultSnapshot.Kovra"));

    // The list is global and would still hold the first run's ROM when the settings are loaded
    // again.
    g_RomList.Clear();
    ASSERT_TRUE(Start());
    EXPECT_EQ(g_StopPage, 3) << "the tools page";
    EXPECT_EQ(g_RunState, kRunRunning) << "bDefautMemRun is on";
    ShutdownAfterLoop(false);

    g_RomList.Clear();
    WriteTextFile(".\\Kovra.ini", Settings("[Graphics]\r\nbAskFullscreen=0\r\n[Machine]\r\nbDefautMemRun=0\r\n"));
    // The previous start left 3 here; without the reset the check below would pass even if no
    // snapshot were loaded.
    g_StopPage = 1;
    ASSERT_TRUE(Start());
    EXPECT_EQ(g_StopPage, 3);
    EXPECT_EQ(g_RunState, kRunStopped);
}

// The snapshot names KovraDefault.MSA, which is not there: no box, the machine runs, and the
// notice waits for the message lines the start-up takes last.
TEST_F(StartupTest, ADefaultSnapshotWhoseDiskIsMissingRunsWithoutABox) {
    WriteTextFile(".\\Kovra.ini", Settings("[Graphics]\r\nbAskFullscreen=0\r\n"));
    ASSERT_TRUE(Start());
    SetRunState(kRunRunning);
    RunPasses(3);
    ASSERT_EQ(ShutdownAfterLoop(true), 0);

    g_RomList.Clear();
    // Drops the first run's calls, so that the notices and the last call examined below belong to
    // the second start alone.
    g_HostFake.calls.clear();
    ASSERT_TRUE(Start());
    EXPECT_EQ(g_RunState, kRunRunning);
    EXPECT_TRUE(g_HostFake.CallsStartingWith("HostMessageBox").empty());
    const std::vector<std::string> told = g_HostFake.CallsStartingWith("HostNotice");
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), "HostNotice Drive A is empty: KovraDefault.MSA was not found");
    EXPECT_EQ(g_HostFake.calls.back(), "OsdTakeStartupLines") << "the last step before the loop";
}

// A disk the settings name that was moved away is told too; the default is then tried.
TEST_F(StartupTest, AMovedLastDiskIsToldOnTheMessageLine) {
    // The notice gives the file name without its folder: "gone\mine.msa" is told as "mine.msa".
    // The default disk is missing too, yet there is just the one notice.
    WriteTextFile(".\\Kovra.ini", Settings("[Graphics]\r\nbAskFullscreen=0\r\n[Disks]\r\nDriveA=gone\\mine.msa\r\n"));
    ASSERT_TRUE(Start());
    EXPECT_EQ(g_HostFake.CallsStartingWith("HostNotice"),
              std::vector<std::string>{"HostNotice Drive A is empty: mine.msa was not found"});
    EXPECT_EQ(g_DriveA, "KovraDefault.MSA");
    EXPECT_TRUE(g_HostFake.CallsStartingWith("HostMessageBox Kovra Floppy").empty());
}

// The disk's file was replaced while the machine ran: at the exit its changes go to a new file
// beside it, and the default snapshot and the settings name that file, so the next start resumes
// the machine on the disk that holds its changes; the user's file is left as it is.
TEST_F(StartupTest, TheExitNamesTheDiskThatHoldsTheMachinesChangesForTheNextStart) {
    std::ofstream("mine.st", std::ios::binary) << std::string(737280, '\0');
    WriteTextFile(".\\Kovra.ini", Settings("[Graphics]\r\nbAskFullscreen=0\r\n[Disks]\r\nDriveA=mine.st\r\n"));
    ASSERT_TRUE(Start());
    ASSERT_EQ(DriveImagePath(), "mine.st");
    SetRunState(kRunRunning);
    RunPasses(2);
    // Writing straight into the image bypasses the drive, so the changed mark has to be set by
    // hand for the exit to have something to store.
    g_Drive->ImageData[600] = 0xBB;  // the ST wrote a sector
    g_Drive->Dirty = true;
    WriteTextFile("mine.new", "the user's");
    // The rename puts a different file under the same name, which is what the exit has to notice
    // before it writes the changes.
    fs::rename("mine.new", "mine.st");
    ASSERT_EQ(ShutdownAfterLoop(true), 0);
    ASSERT_TRUE(fs::exists("mine-changed.st"));
    // Compares the files and not the spelling, since the stored path may be written differently
    // from the plain name.
    EXPECT_TRUE(fs::equivalent(g_DriveA, "mine-changed.st")) << g_DriveA;
    EXPECT_NE(ReadTextFile(".\\Kovra.ini").find("DriveA=" + g_DriveA), std::string::npos);

    // The next run's drive starts empty (this one's still holds the disk, marked changed).
    g_Drive->Dirty = false;
    DriveEjectDisk();
    g_RomList.Clear();
    g_HostFake.calls.clear();
    ASSERT_TRUE(Start());
    EXPECT_EQ(g_StopPage, 3) << "the default snapshot loaded";
    EXPECT_TRUE(fs::equivalent(DriveImagePath(), "mine-changed.st")) << DriveImagePath();
    EXPECT_EQ(g_DriveA, DriveImagePath());
    EXPECT_EQ(g_Drive->ImageData[600], 0xBB);
    EXPECT_TRUE(g_HostFake.CallsStartingWith("HostMessageBox").empty());
    EXPECT_EQ(ReadTextFile("mine.st"), "the user's");
    // The drive is global, so the disk is taken out before the folder that holds its file is
    // removed.
    DriveEjectDisk();
}

TEST_F(StartupTest, TheExitStopsTheRecordersBeforeTheDevicesAreReleased) {
    WriteTextFile(".\\Kovra.ini", Settings("[Graphics]\r\nbAskFullscreen=0\r\n"));
    ASSERT_TRUE(Start());
    SetRunState(kRunRunning);
    RunPasses(2);
    // With the start's calls gone, front() is the exit's first call. As RecordersStop is first and
    // occurs once, the audio release can only follow it.
    g_HostFake.calls.clear();
    ShutdownAfterLoop(true);
    ASSERT_FALSE(g_HostFake.calls.empty());
    EXPECT_EQ(g_HostFake.calls.front(), "RecordersStop");
    EXPECT_EQ(g_HostFake.CallsStartingWith("RecordersStop").size(), 1u);
    EXPECT_FALSE(g_HostFake.CallsStartingWith("AudioOutRelease").empty());
}

TEST_F(StartupTest, ADamagedDefaultSnapshotLeavesThePages) {
    WriteTextFile(".\\Kovra.ini", Settings("[Graphics]\r\nbAskFullscreen=0\r\n"));
    // Twelve bytes: "MAIN", four FF bytes and "junk". The load must fail without disturbing the
    // ROM or the page.
    WriteTextFile("MemoryShot/DefaultSnapshot.Kovra", std::string("MAIN\xff\xff\xff\xff", 8) + "junk");
    ASSERT_TRUE(Start());
    EXPECT_EQ(g_RunState, kRunStopped);
    EXPECT_EQ(g_StopPage, 1);
    EXPECT_TRUE(g_TosLoaded) << "the machine is as the start-up made it";
}

TEST_F(StartupTest, WithFloppyTheImageDriveTakesOverAndNoDefaultSnapshotIsSaved) {
    WriteTextFile(".\\Kovra.ini", Settings("[Graphics]\r\nbAskFullscreen=0\r\n[Disks]\r\nDriveA=mine.msa\r\n"));
    ParseCommandLine("-floppy");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(
        Shown("HostMessageBox Kovra Floppy Driver: Unable to use Floppy controller, switch back to disk "
              "file image mode"));
    // The name is kept although mine.msa does not exist; in image mode a missing disk would have
    // been replaced by the default.
    EXPECT_EQ(g_DriveA, "mine.msa") << "no disk is inserted at start";
    SetRunState(kRunRunning);
    RunPasses(2);
    ShutdownAfterLoop(true);
    EXPECT_FALSE(fs::exists("MemoryShot/DefaultSnapshot.Kovra"));
}

TEST_F(StartupTest, WithoutAnActiveTosTheDefaultRomIsLoaded) {
    fs::copy_file(KOVRA_TINY_TOS, "KovraDefault.ROM");
    // Written without Settings(), because that helper lists an active ROM and the default would
    // then not be needed.
    WriteTextFile(".\\Kovra.ini", "[Graphics]\r\nbAskFullscreen=0\r\n");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(g_TosLoaded);
    EXPECT_EQ(g_TosPath, "KovraDefault.ROM");
}

}  // namespace
