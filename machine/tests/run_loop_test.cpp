// The run-state loop's passes: hot keys, the reset-key wait, the answer to the CPU's halts.
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "machine/debug_stops.h"
#include "machine/host_keys.h"
#include "machine/rom_list.h"
#include "machine/run_loop.h"
#include "machine/tests/machine_fixture.h"
#include "host_files/replace_file.h"

namespace {

class RunLoopTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        MoveRomWindow(0xFC0000, 0x30000);
        // $FC0030: STOP #$2700, BRA.S back to it
        const uint16_t rom[] = {0x602E, 0x0100, 0x00FC, 0x0030, 0x00FC, 0x0000};
        std::memcpy(g_StRomHost, rom, sizeof rom);
        const uint16_t idle[] = {0x4E72, 0x2700, 0x60FA};
        std::memcpy(g_StRomHost + 0x30, idle, sizeof idle);
        ResetMachine(true);
        g_RunState = kRunStopped;
        SetRunState(kRunRunning);
        g_HostFake.recording = true;
    }
};

TEST_F(RunLoopTest, RunningPassesAreWholeFrames) {
    const int32_t frame = g_FrameCount;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(RunLoopPass());
    EXPECT_EQ(g_FrameCount, frame + 3);
    EXPECT_EQ(g_HostFake.CallsStartingWith("DisplayClear").size(), 1u) << "entry actions once";
}

TEST_F(RunLoopTest, HeldF11ResetsOnceThenWaitsAsleep) {
    g_HostFake.Press(kKeyF11);
    g_HostFake.Press(kKeyLeftShift);
    HostKeysPoll();
    StRamWriteByte(0x2000, 0x77);
    ASSERT_TRUE(RunLoopPass());
    EXPECT_EQ(g_RunState, kRunWaitResetKey);
    EXPECT_EQ(StRamReadByte(0x2000), 0) << "Shift+F11 resets cold";
    ASSERT_TRUE(RunLoopPass());
    ASSERT_TRUE(RunLoopPass());
    EXPECT_EQ(g_RunState, kRunWaitResetKey);
    EXPECT_GT(g_HostFake.sleptMs, 0u) << "waiting sleeps between passes";
    g_HostFake.Release(kKeyF11);
    ASSERT_TRUE(RunLoopPass());
    EXPECT_EQ(g_RunState, kRunRunning);
}

TEST_F(RunLoopTest, F12StopsToThePagesOrQuitsUnderAutorun) {
    g_HostFake.Press(kKeyF12);
    HostKeysPoll();
    g_OptAutorun = true;
    EXPECT_FALSE(RunLoopPass());
    g_OptAutorun = false;
    EXPECT_TRUE(RunLoopPass());
    EXPECT_EQ(g_RunState, kRunStopped);
    EXPECT_EQ(g_HostFake.CallsStartingWith("ScreenShotCapture").size(), 1u);
    g_StopPage = 2;
    EXPECT_TRUE(RunLoopPass());
    EXPECT_EQ(g_HostFake.CallsStartingWith("ShowPage"), std::vector<std::string>{"ShowPage 2"});
    g_StopPage = 1;
}

// The window closed: the loop ends; while the machine runs its screen is captured first, so the
// exit keeps the run as the default snapshot.
TEST_F(RunLoopTest, QuitMessageEndsTheLoop) {
    const struct {
        int32_t state;
        size_t captures;
    } cases[] = {{kRunRunning, 1}, {kRunWaitResetKey, 1}, {kRunDebug, 1}, {kRunStopped, 0}};
    g_HostFake.quit = true;
    for (const auto& c : cases) {
        g_RunState = c.state;
        g_HostFake.calls.clear();
        EXPECT_FALSE(RunLoopPass()) << c.state;
        EXPECT_EQ(g_HostFake.CallsStartingWith("ScreenShotCapture").size(), c.captures) << c.state;
    }
}

// The bad programs of halting_tos.s, each started by writing its address as the reset PC.
void StartHaltingProgram(uint32_t resetPc) {
    ASSERT_TRUE(LoadTosImage(KOVRA_HALTING_TOS));
    const uint16_t pc[] = {static_cast<uint16_t>(resetPc >> 16), static_cast<uint16_t>(resetPc)};
    std::memcpy(g_StRomHost + 4, pc, sizeof pc);
    ResetMachine(true);
}

// True when a crash log was there (it is removed).
bool CrashLogTaken() { return std::remove("crashLog.txt") == 0; }

// Passes while running, at most `passes`; the crash logs written, each waited for and taken
// away as it comes.
int32_t RunPasses(int32_t passes) {
    int32_t logs = 0;
    for (int32_t i = 0; i < passes && g_RunState == kRunRunning; ++i) {
        EXPECT_TRUE(RunLoopPass());
        FinishCrashLogs();
        logs += CrashLogTaken();
    }
    return logs;
}

// Each halts soon after its reset: the crash log and a cold reset, then the CPU halts again
// before a frame has completed, which stops the machine with one notice and no second log.
// Running it again answers its first halt again.
TEST_F(RunLoopTest, AHaltThatComesAgainBeforeAFrameStopsAfterOneCrashLog) {
    struct Case {
        const char* name;
        uint32_t resetPc;
        uint32_t haltPc;
    };
    const Case cases[] = {
        {"an odd address-error vector", 0xFC0100, 0xFC0101},
        {"a bus error with the stack in unmapped space", 0xFC0200, 0xFC0209},
        {"an odd supervisor stack", 0xFC0300, 0xFC0305},
        {"a jump into an I/O page without a device", 0xFC0400, 0xFF9001},
        {"endless recursion", 0xFC0500, 0xFC0505},
        {"an odd reset PC", 0xFC0101, 0xFC0101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartHaltingProgram(c.resetPc);
        CrashLogTaken();
        g_HostFake.calls.clear();
        g_Halts = {};
        const int32_t frame = g_FrameCount;
        for (int32_t start = 1; start <= 2; ++start) {
            SetRunState(kRunRunning);
            EXPECT_EQ(RunPasses(10), 1);
            EXPECT_EQ(g_RunState, kRunStopped);
            EXPECT_EQ(g_Halts.count, 2 * start);
            EXPECT_TRUE(g_Halts.stopped);
            EXPECT_EQ(g_Halts.pc, c.haltPc);
            EXPECT_EQ(g_FrameCount, frame);
            EXPECT_EQ(g_HostFake.CallsStartingWith("HostNotice").size(), static_cast<size_t>(start));
        }
        EXPECT_EQ(g_HostFake.CallsStartingWith("HostNotice").back(), std::string("HostNotice ") + kHaltStopNotice);
    }
}

// Frames complete between its halts: each is answered with its crash log and a cold reset, and
// the machine runs on.
TEST_F(RunLoopTest, HaltsWithFramesBetweenThemAreEachAnswered) {
    StartHaltingProgram(0xFC0600);
    CrashLogTaken();
    g_Halts = {};
    const int32_t frame = g_FrameCount;
    const int32_t logs = RunPasses(20);
    EXPECT_EQ(g_RunState, kRunRunning);
    EXPECT_GE(g_Halts.count, 5) << "a halt every two frames or so";
    EXPECT_FALSE(g_Halts.stopped);
    EXPECT_EQ(logs, g_Halts.count) << "one crash log per halt";
    EXPECT_EQ(g_FrameCount - frame + g_Halts.count, 20) << "each pass a frame or a halt";
    EXPECT_TRUE(g_HostFake.CallsStartingWith("HostNotice").empty());
}

// A crash log that cannot be written is told with its reason at each halt, and the machine runs on.
TEST_F(RunLoopTest, ACrashLogNotWrittenIsToldWithItsReason) {
    StartHaltingProgram(0xFC0600);
    CrashLogTaken();
    ASSERT_TRUE(std::filesystem::create_directory("crashLog.txt"));
    g_Halts = {};
    for (int32_t i = 0; i < 20 && g_RunState == kRunRunning; ++i) {
        EXPECT_TRUE(RunLoopPass());
        FinishCrashLogs();
    }
    std::filesystem::remove("crashLog.txt");
    EXPECT_EQ(g_RunState, kRunRunning);
    EXPECT_GE(g_Halts.count, 5);
    EXPECT_EQ(g_Halts.crashLogError, "crashLog.txt is not a regular file");
    const std::vector<std::string> told(size_t(g_Halts.count),
                                        std::string("HostNotice ") + kCrashLogNotWritten + g_Halts.crashLogError);
    EXPECT_EQ(g_HostFake.CallsStartingWith("HostNotice"), told);
}

// A crash log's disk that holds each write until the test opens it. A write on the run loop's
// own thread is not held (the loop would wait for ever) but counted, to fail the test.
struct HeldDisk {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int32_t entered = 0, onRunLoop = 0;
    std::thread::id runLoop;
};
HeldDisk g_heldDisk;

bool HeldWrite(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    {
        std::unique_lock<std::mutex> lock(g_heldDisk.mutex);
        if (std::this_thread::get_id() == g_heldDisk.runLoop) {
            ++g_heldDisk.onRunLoop;
        } else {
            ++g_heldDisk.entered;
            g_heldDisk.changed.notify_all();
            g_heldDisk.changed.wait(lock, [] { return g_heldDisk.open; });
        }
    }
    return ReplaceFileSafely(path, bytes, error);
}

// A halt costs its frame no more than a halt: while the crash log's disk holds the first log's
// write, every pass returns, the halts after it are answered, and the frames run on. Once the
// disk opens, the last halt's log replaces the first, saying how many halts it stood for.
TEST_F(RunLoopTest, AHaltNeverWaitsForTheCrashLogsDisk) {
    StartHaltingProgram(0xFC0600);
    CrashLogTaken();
    g_heldDisk.runLoop = std::this_thread::get_id();
    g_CrashLog.UseWrite(HeldWrite);
    g_Halts = {};
    const int32_t frame = g_FrameCount;
    int32_t passes = 0;
    for (; passes < 20 && g_Halts.count == 0; ++passes) ASSERT_TRUE(RunLoopPass());
    ASSERT_EQ(g_Halts.count, 1);
    {
        std::unique_lock<std::mutex> lock(g_heldDisk.mutex);
        g_heldDisk.changed.wait(lock, [] { return g_heldDisk.entered + g_heldDisk.onRunLoop > 0; });
    }
    for (; passes < 20; ++passes) ASSERT_TRUE(RunLoopPass());
    EXPECT_EQ(g_RunState, kRunRunning);
    EXPECT_GE(g_Halts.count, 5);
    EXPECT_EQ(g_FrameCount - frame + g_Halts.count, 20) << "each pass a frame or a halt";
    {
        const std::lock_guard<std::mutex> lock(g_heldDisk.mutex);
        EXPECT_EQ(g_heldDisk.onRunLoop, 0) << "the run loop wrote the log itself";
        EXPECT_EQ(g_heldDisk.entered, 1) << "the disk still holds the first log";
        g_heldDisk.open = true;
    }
    g_heldDisk.changed.notify_all();
    FinishCrashLogs();
    g_CrashLog.UseWrite(ReplaceFileSafely);
    std::ifstream file("crashLog.txt");
    const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(log.rfind("PC: $", 0), 0u) << log;
    EXPECT_NE(log.find(CrashLogWriter::UnloggedLine(g_Halts.count - 2)), std::string::npos) << log;
    EXPECT_EQ(g_heldDisk.entered, 2) << "the first log and the last";
    EXPECT_EQ(g_Halts.crashLogError, "");
    EXPECT_TRUE(g_HostFake.CallsStartingWith("HostNotice").empty());
    CrashLogTaken();
}

// Pause saves a screenshot each pass it is down, and the frame still runs; one not written is told.
TEST_F(RunLoopTest, PauseSavesAScreenshotAndTellsOneNotWritten) {
    g_HostFake.Press(kKeyPause);
    HostKeysPoll();
    const int32_t frame = g_FrameCount;
    ASSERT_TRUE(RunLoopPass());
    g_HostFake.shotError = "shot/blank_000.gif is write-protected";
    ASSERT_TRUE(RunLoopPass());
    g_HostFake.Release(kKeyPause);
    EXPECT_EQ(g_FrameCount, frame + 2);
    EXPECT_EQ(g_HostFake.CallsStartingWith("ScreenShotSave"),
              (std::vector<std::string>{"ScreenShotSave gif", "ScreenShotSave gif"}));
    EXPECT_EQ(g_HostFake.CallsStartingWith("HostNotice"),
              std::vector<std::string>{std::string("HostNotice ") + kScreenshotNotWritten +
                                       "shot/blank_000.gif is write-protected"});
    g_HostFake.shotError.clear();
}

// A hot key pressed and released between two polls (a tap shorter than a frame, or than the few
// frames a second of debug running) acts as one held at the poll: F12 stops, F11 resets (cold
// when a Shift key was down at its press) and the wait for its release ends at the next pass,
// Pause saves one screenshot.
TEST_F(RunLoopTest, AHotKeyTappedBetweenTwoPollsIsSeen) {
    constexpr uint8_t kF11 = kKeyF11, kF12 = kKeyF12, kShift = kKeyLeftShift, kPause = kKeyPause;
    struct Case {
        const char* name;
        int32_t state;
        std::vector<KeyChange> typed;
        int32_t stateAfter;
        size_t captures, saves;
        bool cold;
    };
    const Case cases[] = {
        {"F12", kRunRunning, {{kF12, true}, {kF12, false}}, kRunStopped, 1, 0, false},
        {"F12 in debug running", kRunDebug, {{kF12, true}, {kF12, false}}, kRunStopped, 1, 0, false},
        {"F11", kRunRunning, {{kF11, true}, {kF11, false}}, kRunWaitResetKey, 0, 0, false},
        {"Shift+F11",
         kRunRunning,
         {{kShift, true}, {kF11, true}, {kF11, false}, {kShift, false}},
         kRunWaitResetKey,
         0,
         0,
         true},
        {"F11, then Shift",
         kRunRunning,
         {{kF11, true}, {kF11, false}, {kShift, true}, {kShift, false}},
         kRunWaitResetKey,
         0,
         0,
         false},
        {"Shift+F11 in debug running",
         kRunDebug,
         {{kShift, true}, {kF11, true}, {kF11, false}, {kShift, false}},
         kRunWaitResetKeyDebug,
         0,
         0,
         true},
        {"Pause", kRunRunning, {{kPause, true}, {kPause, false}}, kRunRunning, 1, 1, false},
    };
    for (const Case& c : cases) {
        SetRunState(kRunStopped);
        SetRunState(c.state);
        StRamWriteByte(0x2000, 0x77);
        g_HostFake.keyChanges = c.typed;
        HostKeysPoll();
        g_HostFake.calls.clear();
        ASSERT_TRUE(RunLoopPass()) << c.name;
        EXPECT_EQ(g_RunState, c.stateAfter) << c.name;
        EXPECT_EQ(g_HostFake.CallsStartingWith("ScreenShotCapture").size(), c.captures) << c.name;
        EXPECT_EQ(g_HostFake.CallsStartingWith("ScreenShotSave").size(), c.saves) << c.name;
        EXPECT_EQ(StRamReadByte(0x2000), c.cold ? 0 : 0x77) << c.name;
        // The key is up: the wait ends at once, and the next poll sees no hot key.
        ASSERT_TRUE(RunLoopPass()) << c.name;
        EXPECT_EQ(g_RunState, c.stateAfter == kRunStopped ? kRunStopped : c.state) << c.name;
        HostKeysPoll();
        g_HostFake.calls.clear();
        ASSERT_TRUE(RunLoopPass()) << c.name;
        EXPECT_TRUE(g_HostFake.CallsStartingWith("ScreenShot").empty()) << c.name;
        EXPECT_EQ(g_RunState, c.stateAfter == kRunStopped ? kRunStopped : c.state) << c.name;
    }
}

TEST_F(RunLoopTest, DebugRunningStopsAtABreakpoint) {
    SetRunState(kRunDebug);
    g_BreakpointCount = 1;
    g_Breakpoints[0] = 0xFC0034;  // the BRA after the STOP
    int passes = 0;
    while (g_RunState == kRunDebug && passes < 200000) {
        ASSERT_TRUE(RunLoopPass());
        ++passes;
    }
    g_BreakpointCount = 0;
    EXPECT_EQ(g_RunState, kRunStopped);
}

// Timer A pending while the mask is 7: the instruction that lowers the mask to 5 is the last
// before the interrupt. The handler keeps the stacked PC at $200 and, at $204, the Timer D
// ticks (13 cycles each) since the main program read it just before that instruction.
TEST_F(RunLoopTest, AHeldMfpInterruptIsTakenAsSoonAsTheMaskDrops) {
    struct Case {
        const char* name;
        uint16_t lower[2];
    };
    const Case cases[] = {
        {"MOVE to SR", {0x46FC, 0x2500}},
        {"ANDI to SR", {0x027C, 0xF5FF}},
        {"STOP", {0x4E72, 0x2500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> code = {
            0x46FC,     0x2700,    0x4FF9, 0x0000, 0x8000,  // SR := $2700, SP := $8000
            0x21FC,     0x00FC,    0x0000, 0x0134,          // Timer A's vector ($4D): the handler (below)
            0x13FC,     0x0040,    0xFFFF, 0xFA17,          // VR := $40
            0x13FC,     0x0000,    0xFFFF, 0xFA25,          // Timer D: data 0 (256), divide by 4
            0x13FC,     0x0001,    0xFFFF, 0xFA1D, 0x13FC,
            0x0020,     0xFFFF,    0xFA13,          // IMRA: Timer A
            0x13FC,     0x000A,    0xFFFF, 0xFA1F,  // Timer A: data 10, divide by 200
            0x13FC,     0x0007,    0xFFFF, 0xFA19, 0x303C,
            0x07D0,     0x51C8,    0xFFFE,  // about 24,000 cycles: Timer A pending
            0x1239,     0xFFFF,    0xFA25,  // D1 := Timer D
            c.lower[0], c.lower[1]};
        const uint32_t after = 0xFC0030 + 2 * static_cast<uint32_t>(code.size());
        code.insert(code.end(), 300, 0x4E71);  // NOPs
        code.push_back(0x60FE);
        const uint32_t handler = 0xFC0030 + 2 * static_cast<uint32_t>(code.size());
        code[7] = static_cast<uint16_t>(handler);
        const std::vector<uint16_t> handlerCode = {0x1439, 0xFFFF, 0xFA25,  // D2 := Timer D
                                                   0x9202, 0x11C1, 0x0204,  // $204 := D1 - D2
                                                   0x21EF, 0x0002, 0x0200,  // $200 := the stacked PC
                                                   0x60FE};
        code.insert(code.end(), handlerCode.begin(), handlerCode.end());
        std::memcpy(g_StRomHost + 0x30, code.data(), code.size() * 2);
        ResetMachine(true);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(RunLoopPass());
        const uint32_t stackedPc = static_cast<uint32_t>(StRamReadByte(0x200)) << 24 |
                                   static_cast<uint32_t>(StRamReadByte(0x201)) << 16 |
                                   static_cast<uint32_t>(StRamReadByte(0x202)) << 8 | StRamReadByte(0x203);
        EXPECT_EQ(stackedPc, after);
        EXPECT_LT(StRamReadByte(0x204), 10);
    }
}

}  // namespace
