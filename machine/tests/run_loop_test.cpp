// The run-state loop's passes: hot keys, the reset-key wait, crash recovery.
#include <cstdio>

#include "machine/debug_stops.h"
#include "machine/run_loop.h"
#include "machine/tests/machine_fixture.h"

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
    g_KeyState[kKeyF11] = 0x80;
    g_KeyState[kKeyLeftShift] = 0x80;
    StRamWriteByte(0x2000, 0x77);
    ASSERT_TRUE(RunLoopPass());
    EXPECT_EQ(g_RunState, kRunWaitResetKey);
    EXPECT_EQ(StRamReadByte(0x2000), 0) << "Shift+F11 resets cold";
    ASSERT_TRUE(RunLoopPass());
    ASSERT_TRUE(RunLoopPass());
    EXPECT_EQ(g_RunState, kRunWaitResetKey);
    EXPECT_GT(g_HostFake.sleptMs, 0u) << "waiting sleeps between passes";
    g_KeyState[kKeyF11] = 0;
    ASSERT_TRUE(RunLoopPass());
    EXPECT_EQ(g_RunState, kRunRunning);
}

TEST_F(RunLoopTest, F12StopsToThePagesOrQuitsUnderAutorun) {
    g_KeyState[kKeyF12] = 0x80;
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

TEST_F(RunLoopTest, QuitMessageEndsTheLoop) {
    g_HostFake.quit = true;
    EXPECT_FALSE(RunLoopPass());
}

TEST_F(RunLoopTest, AnOddResetPcStopsAfterOneCrashLog) {
    const uint16_t oddPc[] = {0x00FC, 0x0031};
    std::memcpy(g_StRomHost + 4, oddPc, sizeof oddPc);
    ResetMachine(true);
    ASSERT_TRUE(CpuIsHalted());
    std::remove("crashLog.txt");
    ASSERT_TRUE(RunLoopPass());
    EXPECT_EQ(g_RunState, kRunStopped) << "a machine that halts again at once stops";
    std::FILE* log = std::fopen("crashLog.txt", "r");
    EXPECT_NE(log, nullptr);
    if (log) std::fclose(log);
    std::remove("crashLog.txt");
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

}  // namespace
