// The scheduler driven without a CPU: each returned count is "run" by advancing the cycle
// counter, and an interrupt made pending is "accepted" by clearing the CPU's pending byte.
#include <vector>

#include "machine/sound_mix.h"
#include "machine/tests/machine_fixture.h"

namespace {

// Drives ScheduleNextSlice and checks its answer: a positive count of cycles to run, 0 when an
// interrupt was raised, -1 when the frame ended. Step wraps one call and plays the CPU's part, so
// a loop over it walks g_Cpu.elapsedCycles through a frame; tests that call the scheduler directly
// leave the clock and the pending byte for themselves to handle. The frame end tests start with
// the clock at kFrameCycles, so their first call ends the frame, and most then read the fake
// host's list of calls. The state is global, so a test sets what it needs before the call.
struct Call {
    int32_t cycle, result, kind;
    bool operator==(const Call& o) const { return cycle == o.cycle && result == o.result && kind == o.kind; }
};

std::ostream& operator<<(std::ostream& os, const Call& c) {
    return os << "{" << c.cycle << ", " << c.result << ", " << c.kind << "}";
}

// One scheduler call; the CPU accepts what was raised and runs what it was given.
Call Step() {
    // Read before the call, because a call that ends the frame moves the clock back, and a slice
    // that is run moves it on.
    const int32_t cycle = g_Cpu.elapsedCycles;
    const int32_t n = ScheduleNextSlice();
    // Without this the raised level would stay pending and hold back later interrupts of the same
    // level. A result of -1 changes neither the clock nor the pending byte here.
    if (n == 0) g_Cpu.pendingIrq = 0;
    if (n > 0) g_Cpu.elapsedCycles += n;
    return {cycle, n, g_EventKind};
}

class SchedulerTest : public MachineTest {};

TEST_F(SchedulerTest, FirstCallsOfAnIdleFrame) {
    std::vector<Call> calls;
    for (int i = 0; i < 12; ++i) calls.push_back(Step());
    // A positive slice carries the kind of the event that bounds it. The HBL is due at 16 and the
    // VBL at 80, so the second slice is 80 - 16 = 64. From 80 the slices 336 + 4 + 108 reach 528,
    // which is the next HBL at 16 + 512. A due interrupt takes a call of its own that returns 0
    // and leaves the clock where it is.
    const std::vector<Call> expected = {
        {0, 16, kEventHbl},       {16, 0, kEventHbl},     {16, 64, kEventVbl},   {80, 0, kEventVbl},
        {80, 336, kEventTimerB},  {416, 4, kEventTimerB}, {420, 108, kEventHbl}, {528, 0, kEventHbl},
        {528, 404, kEventTimerB}, {932, 4, kEventTimerB}, {936, 104, kEventHbl}, {1040, 0, kEventHbl},
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(SchedulerTest, AWholeIdleFrameAndTheRebase) {
    int vbl = 0, hbl = 0, lineEnds = 0, catchUps = 0, calls = 0;
    for (;;) {
        // g_Line is compared across the call, so a line end is noticed whatever kind of event the
        // call reports.
        const int32_t line = g_Line;
        const Call c = Step();
        if (c.result == -1) break;
        // Stops the loop if the scheduler never reports the end of the frame.
        ASSERT_LT(++calls, 5000);
        if (g_Line != line) ++lineEnds;
        if (c.result == 0) (c.kind == kEventVbl ? vbl : hbl) += 1;
        // For the ACIA kind a positive result is a slice bounded by a keyboard catch-up, while 0
        // would be its interrupt.
        if (c.kind == kEventAcia && c.result > 0) ++catchUps;
        ASSERT_TRUE(c.result == 0 || c.result % 4 == 0);
    }
    EXPECT_EQ(vbl, 1);
    // HBLs fall at 16, 528 and so on up to 16 + 312 * 512 = 159760, which makes 313 within the
    // frame's 160256 cycles.
    EXPECT_EQ(hbl, 313);
    EXPECT_EQ(lineEnds, 313);
    EXPECT_GT(catchUps, 30);
    // The last slice landed exactly on the frame's length, so the rebase leaves no overshoot.
    EXPECT_EQ(g_Cpu.elapsedCycles, 0);
    EXPECT_EQ(g_NextVbl, 80);
    // The HBL after the last one was due at 160272; less the frame's 160256 cycles that is 16
    // again.
    EXPECT_EQ(g_NextHbl, 16) << "the HBL keeps its phase";
    EXPECT_EQ(g_FrameCount, 331);
    EXPECT_EQ(g_Line, 0);
    // The jitter is chosen with the frame count before it goes up: 330 % 33 is entry 0, and the
    // count is 331 afterwards.
    EXPECT_EQ(g_LineStart, g_LineJitter[330 % 33]);
    EXPECT_LT(g_IkbdNextCatchUp, 5100);
    // The frame end restarts both register logs: the end mark is back in the first entry, and
    // writing resumes there.
    EXPECT_EQ(g_VideoLogBuffer[0].delta, kVideoLogEnd);
    EXPECT_EQ(g_YmLogBuffer[0].delta, kYmLogEnd);
    EXPECT_EQ(g_VideoLog.next, g_VideoLogBuffer);
}

// A frame's sync-mode writes at frame positions, made once the clock has reached them; what the
// display window and Timer B in event-count mode made of the frame's line ends.
struct SyncWrite {
    int32_t line, lineCycle;
    uint8_t value;
};

struct DisplayWindowCase {
    const char* frame;
    uint8_t sync;  // at the frame's start
    std::vector<SyncWrite> writes;
    // A first value of 64 means the line end that moved g_Line from 63 to 64 was the first to
    // leave the display on.
    int32_t firstEnabled, lastEnabled;  // g_Line after the line ends that leave g_DisplayEnable set
    int32_t lineEndsCounted;
    int32_t displayEndLine;
};

struct DisplayWindowSeen {
    int32_t firstEnabled = -1, lastEnabled = -1, enabledLineEnds = 0, lineEndsCounted = 0, displayEndLine = 0;
};

// Runs one frame up to its last line end and stops short of the call that would end it, so Timer
// B's count and DisplayEndLine() still belong to this frame. The caller must have reset the
// scheduler and set the clock to 0.
DisplayWindowSeen RunFrameLineEnds(const DisplayWindowCase& c) {
    MfpReset();
    MfpWriteByte(0xFFFA21, 0, nullptr, 0);  // Timer B data 0: counts 256 events
    MfpWriteByte(0xFFFA1B, 8, nullptr, 0);  // event-count mode
    ShifterRegWriteByte(0xFF820A, c.sync, nullptr, 0);
    DisplayWindowSeen seen;
    size_t next = 0;
    while (g_Line < kFrameLines) {
        // Makes the writes whose time has come before the next scheduler call. It stops at the
        // first one still ahead, so a case must list its writes in time order. {34, 8} is due at
        // 34 * 512 + 8 = 17416.
        for (; next < c.writes.size(); ++next) {
            const int32_t at = c.writes[next].line * kLineCycles + c.writes[next].lineCycle;
            if (at > g_Cpu.elapsedCycles) break;
            // The write is given its own time, not the clock, which may already have run past it
            // by part of a slice.
            ShifterRegWriteByte(0xFF820A, c.writes[next].value, nullptr, at);
        }
        const int32_t line = g_Line;
        Step();
        // g_DisplayEnable counts just after a call that ended a line; between line ends it is not
        // looked at.
        if (g_Line == line || !g_DisplayEnable) continue;
        if (seen.firstEnabled < 0) seen.firstEnabled = g_Line;
        seen.lastEnabled = g_Line;
        seen.enabledLineEnds += 1;
    }
    // Timer B counts down from 256, so after 200 line ends it reads 56, and 256 - 56 gives back
    // 200.
    seen.lineEndsCounted = 256 - static_cast<int32_t>(MfpReadByte(0xFFFA21, nullptr, g_Cpu.elapsedCycles));
    seen.displayEndLine = DisplayEndLine();
    MfpReset();
    return seen;
}

TEST_F(SchedulerTest, DisplayWindowAndTimerBLineEndsOverAFrame) {
    const DisplayWindowCase cases[] = {
        {"50 Hz", 2, {}, 64, 263, 200, kDisplayEndLine},
        {"60 Hz", 0, {}, 35, 234, 200, kDisplayEndLine60Hz},
        {"top border opened at 50 Hz", 2, {{33, 400, 0}, {34, 8, 2}}, 34, 263, 229, kDisplayEndLine},
        {"60 Hz up to line 33's end", 0, {{34, 8, 2}}, 35, 263, 229, kDisplayEndLine},
        {"bottom border opened at 50 Hz", 2, {{262, 8, 0}, {262, 16, 2}}, 64, 310, 247, kDisplayEndLineBottomOpen},
        {"60 Hz, then a write in the bottom border window", 0, {{262, 8, 0}}, 35, 234, 200, kDisplayEndLine60Hz},
        {"60 Hz, 50 Hz again before line 233 ends", 0, {{233, 8, 2}}, 35, 263, 229, kDisplayEndLine},
        {"50 Hz, 60 Hz from line 200", 2, {{200, 8, 0}}, 64, 234, 171, kDisplayEndLine60Hz},
    };
    for (const DisplayWindowCase& c : cases) {
        // The case before left the clock and the line count at the end of its frame.
        ResetScheduler();
        g_Cpu.elapsedCycles = 0;
        const DisplayWindowSeen seen = RunFrameLineEnds(c);
        EXPECT_EQ(seen.firstEnabled, c.firstEnabled) << c.frame;
        EXPECT_EQ(seen.lastEnabled, c.lastEnabled) << c.frame;
        // First and last alone would miss a gap; the number of enabled line ends between them
        // shows the window is unbroken.
        EXPECT_EQ(seen.enabledLineEnds, c.lastEnabled - c.firstEnabled + 1) << c.frame << ": one window";
        EXPECT_EQ(seen.lineEndsCounted, c.lineEndsCounted) << c.frame;
        EXPECT_EQ(seen.displayEndLine, c.displayEndLine) << c.frame;
    }
    g_Cpu.elapsedCycles = kFrameCycles;  // the last frame ended its display at 60 Hz
    EXPECT_EQ(ScheduleNextSlice(), -1);
    EXPECT_EQ(DisplayEndLine(), kDisplayEndLine) << "a new frame ends its display at line 263 again";
    // The last case left the sync mode at 0, so it is put back to 2, which is 50 Hz.
    g_ShifterRegs[0x0A] = 2;
}

// Pending, masked in and enabled in the MFP.
void MakePending(int32_t bank, uint8_t bit) {
    const int32_t ipr = bank ? kMfpIprb : kMfpIpra;
    g_MfpRegs[ipr] |= bit;
    g_MfpRegs[ipr + 8] |= bit;                     // IMR
    g_MfpRegs[bank ? kMfpIerb : kMfpIera] |= bit;  // IER
}

// Calls the scheduler directly, not through Step, so the raised level stays pending for the second
// call.
TEST_F(SchedulerTest, OneInterruptPerCallInPriorityOrder) {
    g_Cpu.sr = 0x2300;
    g_MfpRegs[kMfpVr] = 0x48;  // vector base $40, software end of interrupt
    MakePending(1, 0x40);      // ACIA
    MakePending(0, 0x01);      // Timer B
    EXPECT_EQ(ScheduleNextSlice(), 0);
    EXPECT_EQ(g_EventKind, kEventTimerB);
    EXPECT_EQ(g_Cpu.pendingIrq, 1 << 6);
    // The vector is the base $40 plus the channel: Timer B is bit 0 of the A registers, channel 8,
    // hence 0x48. irqVector is indexed by level less one, so level 6 is entry 5.
    EXPECT_EQ(g_Cpu.irqVector[5], 0x48);
    EXPECT_EQ(g_MfpRegs[kMfpIpra] & 0x01, 0);
    // With software end of interrupt the channel stays in service after it has been raised.
    EXPECT_EQ(g_MfpRegs[kMfpIsra] & 0x01, 0x01);
    // Level 6 still pending in the CPU: the ACIA waits and keeps its pending bit.
    EXPECT_GT(ScheduleNextSlice(), 0);
    EXPECT_EQ(g_MfpRegs[kMfpIprb] & 0x40, 0x40);
}

TEST_F(SchedulerTest, OnlyChannelsFromEightUpInServiceHoldBackTheTimers) {
    g_Cpu.sr = 0x2300;
    g_MfpRegs[kMfpVr] = 0x48;
    g_MfpRegs[kMfpIsra] = 0x01;  // Timer B in service
    MakePending(0, 0x20);        // Timer A
    // Timer A is channel 13 and would outrank channel 8, yet it waits too.
    EXPECT_GT(ScheduleNextSlice(), 0) << "Timer A is held while Timer B is in service";
    // Timer A's pending bit is cleared along with the in-service bit, or it would be raised in the
    // next call in place of Timer C.
    g_MfpRegs[kMfpIsra] = 0;
    g_MfpRegs[kMfpIpra] = 0;
    g_MfpRegs[kMfpIsrb] = 0x40;  // ACIA in service
    MakePending(1, 0x20);        // Timer C
    EXPECT_EQ(ScheduleNextSlice(), 0);
    EXPECT_EQ(g_EventKind, kEventTimerC);
    // Timer C is channel 5, so 0x40 + 5. It is raised although the ACIA in service is channel 6
    // and ranks above it.
    EXPECT_EQ(g_Cpu.irqVector[5], 0x45);
}

TEST_F(SchedulerTest, TheAciaIgnoresTheCpuMaskAndTheTimersDoNot) {
    // An interrupt mask of 6 holds back level 6, the level of the MFP.
    g_Cpu.sr = 0x2600;
    MakePending(1, 0x20);  // Timer C
    EXPECT_GT(ScheduleNextSlice(), 0);
    // A masked timer is not lost: its pending bit stays for a later call.
    EXPECT_EQ(g_MfpRegs[kMfpIprb] & 0x20, 0x20);
    MakePending(1, 0x40);  // ACIA
    EXPECT_EQ(ScheduleNextSlice(), 0);
    EXPECT_EQ(g_EventKind, kEventAcia);
    EXPECT_EQ(g_MfpRegs[kMfpIprb] & 0x40, 0);
}

TEST_F(SchedulerTest, AVblWhileLevelFourIsPendingIsLost) {
    g_Cpu.pendingIrq = 1 << 4;
    g_Cpu.elapsedCycles = 80;
    // Moves the HBL out of the way, so that at cycle 80 the VBL is the one due.
    g_NextHbl = 528;
    EXPECT_GT(ScheduleNextSlice(), 0);
    // The VBL's time still moves on by one frame, so it is not tried again once level 4 is free.
    EXPECT_EQ(g_NextVbl, 80 + kFrameCycles);
}

TEST_F(SchedulerTest, OutOfRangeLineAndFrameCountsAreSafe) {
    g_Line = kFrameLines;  // the last line has ended
    g_FrameCount = -7;     // a frame count from a damaged snapshot
    g_Cpu.elapsedCycles = 10;
    // The HBL at 16 is 6 cycles away, and slices are multiples of 4, so 8 are given.
    EXPECT_EQ(ScheduleNextSlice(), 8);
    g_Line = 5;
    g_Cpu.elapsedCycles = 160000;
    EXPECT_EQ(ScheduleNextSlice(), 0) << "VBL due";
    EXPECT_EQ(g_Line, 6);
}

class FrameEndTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // Turned on after the base SetUp, so the list holds what the test itself causes.
        g_HostFake.recording = true;
        g_Cpu.elapsedCycles = kFrameCycles;
    }
};

TEST_F(FrameEndTest, OrderOfAPacedFrame) {
    g_HostFake.surfaceCopy = ScreenCopyKind::kRgb565Doubled;
    g_HostFake.surfacePitch = kFrameWidth * 2;
    // The doubled copy writes two surface lines for each frame line, so the surface needs twice
    // the frame's height.
    g_HostFake.surface.assign(static_cast<size_t>(g_HostFake.surfacePitch) * kFrameHeight * 2, 0);
    g_bProfile = 1;
    g_ShifterRegs[0x0A] = 2;  // a 50 Hz frame: 882 samples
    EXPECT_EQ(ScheduleNextSlice(), -1);
    g_bProfile = 0;
    const std::vector<std::string> expected = {"OsdDrawAll",     "DisplayLockScreen",        "DisplayUnlockScreen",
                                               "DisplayPresent", "AudioOutWrite 3528 paced", "HostInputPollJoystick"};
    // The whole list is compared, so an extra host call fails as well as a wrong order. 882
    // samples of two 16-bit channels are 3528 bytes.
    EXPECT_EQ(g_HostFake.calls, expected);
}

TEST_F(FrameEndTest, RebaseAndTheNextScreenCopy) {
    g_VideoBase = 0x3F8000;  // the last 32 KB below 4 MB: the copy wraps
    // Both bytes are written before the frame end, because the copy is taken during that call. The
    // second is at address 0, where the copy goes on after 0x3FFFFF.
    StRamWriteByte(0x3F8000, 0x11);
    StRamWriteByte(0x000000, 0x22);
    g_NextHbl = 160272;
    g_IkbdNextCatchUp = 160300;
    g_IkbdTime = 700000;
    g_FrameCount = 340;
    g_Line = 313;
    g_Cpu.elapsedCycles = kFrameCycles + 12;
    EXPECT_EQ(ScheduleNextSlice(), -1);
    // The 12 cycles run beyond the frame are carried into the next one; the HBL and catch-up times
    // drop by the same 160256 cycles.
    EXPECT_EQ(g_Cpu.elapsedCycles, 12);
    EXPECT_EQ(g_NextHbl, 16);
    EXPECT_EQ(g_IkbdNextCatchUp, 44);
    EXPECT_EQ(g_IkbdTime, 700000 - 639326);
    EXPECT_EQ(g_LineStart, g_LineJitter[340 % 33]);
    EXPECT_EQ(g_FrameCount, 341);
    EXPECT_EQ(g_FrameVideoBase, 0x3F8000u);
    // The copy holds the bytes of each word swapped, so RAM byte n is at n ^ 1.
    EXPECT_EQ(g_ScreenCopy[0x0 ^ 1], 0x11);
    EXPECT_EQ(g_ScreenCopy[0x8000 ^ 1], 0x22) << "the copy wraps at 4 MB";
    EXPECT_EQ(g_WriteByteMap[0].low, 0x3F8000u);
    // The range watched for writes is not wrapped: 0x3F8000 + 0xFFFF = 0x407FFF.
    EXPECT_EQ(g_WriteWordMap[0].high, 0x407FFFu);
}

// The frame count wraps at a multiple of the line jitter's 33 frames; HBLs the frame did not
// reach (the CPU away in a long blit) fall into one, due at once in the next frame.
TEST_F(FrameEndTest, TheRebaseKeepsTheCountAndTheHblBounded) {
    const struct {
        const char* what;
        int32_t frameCount, nextHbl;
        int32_t frameCountAfter, nextHblAfter;
    } cases[] = {
        {"a frame as usual", 340, 160272, 341, 16},
        {"the last count before the wrap", kFrameCountWrap - 1, 160272, 0, 16},
        {"a count past the wrap", INT32_MAX, 160272, 0, 16},
        {"the frame's last HBL not reached", 340, 159760, 341, -496},
        {"a hundred lines of HBLs not reached", 340, 159760 - 100 * kLineCycles, 341, -496},
    };
    for (const auto& c : cases) {
        g_FrameCount = c.frameCount;
        g_NextHbl = c.nextHbl;
        // Set again for each case, since the rebase took the clock back to 0.
        g_Cpu.elapsedCycles = kFrameCycles;
        ASSERT_EQ(ScheduleNextSlice(), -1) << c.what;
        EXPECT_EQ(g_FrameCount, c.frameCountAfter) << c.what;
        EXPECT_EQ(g_NextHbl, c.nextHblAfter) << c.what;
        EXPECT_EQ(g_LineStart, LineJitterAt(c.frameCount)) << c.what;
    }
}

TEST_F(FrameEndTest, NoSurfaceCopiesNothingButPresents) {
    g_HostFake.surface.clear();
    EXPECT_EQ(ScheduleNextSlice(), -1);
    EXPECT_TRUE(g_HostFake.CallsStartingWith("DisplayUnlockScreen").empty());
    EXPECT_EQ(g_HostFake.CallsStartingWith("DisplayPresent").size(), 1u);
}

TEST_F(FrameEndTest, FastForwardShowsOneFrameInSixteenUnpaced) {
    g_HostFake.Press(kKeyRightCtrl);
    // The key press takes effect when the keys are polled.
    HostKeysPoll();
    g_HostFake.played = 0;
    for (int i = 0; i < 32; ++i) {
        g_Cpu.elapsedCycles = kFrameCycles;
        ASSERT_EQ(ScheduleNextSlice(), -1);
    }
    // 32 frames at one shown in sixteen make two.
    EXPECT_EQ(g_HostFake.CallsStartingWith("DisplayPresent").size(), 2u);
    EXPECT_TRUE(g_HostFake.CallsStartingWith("AudioOutWrite").empty()) << "0 samples played: nothing written";
    g_HostFake.played = 5000;
    g_Cpu.elapsedCycles = kFrameCycles;
    ScheduleNextSlice();
    EXPECT_TRUE(g_HostFake.CallsStartingWith("AudioOutWrite").empty()) << "over 4,096: not mixed";
    g_HostFake.played = 300;
    g_Cpu.elapsedCycles = kFrameCycles;
    ScheduleNextSlice();
    // The call list was not cleared, so a single entry also shows that the earlier frames wrote no
    // sound. 300 samples played give 300 * 4 = 1200 bytes.
    EXPECT_EQ(g_HostFake.CallsStartingWith("AudioOutWrite"), std::vector<std::string>{"AudioOutWrite 1200 unpaced"});
}

// The sync to the vertical blank and the full speed follow the display as it is, not the
// "bFullscreen" setting: full screen that could not be had runs in the window.
TEST_F(FrameEndTest, ThePacingFollowsWhetherTheDisplayIsInFullScreen) {
    struct Case {
        const char* name;
        bool fullScreen;
        int32_t setting, vblSync, fullSpeed;
        const char* write;
    };
    // Unpaced writes come from full screen with the sync, or from the window with full speed; the
    // other four are paced. An unpaced frame makes the 300 samples played, 1200 bytes, and a paced
    // one its full 882, 3528 bytes.
    const Case cases[] = {
        {"full screen with the vertical-blank sync", true, 1, 1, 0, "AudioOutWrite 1200 unpaced"},
        {"full screen without it", true, 1, 0, 1, "AudioOutWrite 3528 paced"},
        {"the window with full speed", false, 0, 0, 1, "AudioOutWrite 1200 unpaced"},
        {"the window", false, 0, 1, 0, "AudioOutWrite 3528 paced"},
        {"the window of a full-screen setting, with the sync", false, 1, 1, 0, "AudioOutWrite 3528 paced"},
        {"the window of a full-screen setting, full speed", false, 1, 0, 1, "AudioOutWrite 1200 unpaced"},
    };
    for (const Case& c : cases) {
        g_HostFake.calls.clear();
        g_HostFake.fullScreen = c.fullScreen;
        g_HostFake.played = 300;
        g_bFullscreen = c.setting;
        g_ForceVBLSync = c.vblSync;
        g_FullSpeed = c.fullSpeed;
        g_ShifterRegs[0x0A] = 2;  // a 50 Hz frame: 882 samples
        g_Cpu.elapsedCycles = kFrameCycles;
        ASSERT_EQ(ScheduleNextSlice(), -1) << c.name;
        EXPECT_EQ(g_HostFake.CallsStartingWith("AudioOutWrite"), std::vector<std::string>{c.write}) << c.name;
    }
    g_bFullscreen = g_ForceVBLSync = g_FullSpeed = 0;
}

TEST_F(FrameEndTest, RecordingsTakeFullFramesOfSound) {
    g_HostFake.soundRecorder = true;
    g_HostFake.movieRecorder = true;
    // Fast forward is held on purpose: with a recorder running the frame is still mixed in full
    // and written paced.
    g_HostFake.Press(kKeyRightCtrl);
    HostKeysPoll();
    EXPECT_EQ(ScheduleNextSlice(), -1);
    EXPECT_EQ(g_HostFake.CallsStartingWith("SoundRecorderAddSamples"),
              std::vector<std::string>{"SoundRecorderAddSamples 882"});
    EXPECT_EQ(g_HostFake.CallsStartingWith("AudioOutWrite"), std::vector<std::string>{"AudioOutWrite 3528 paced"});
    EXPECT_EQ(g_HostFake.CallsStartingWith("MovieRecorderAddFrame"),
              std::vector<std::string>{"MovieRecorderAddFrame 882"});
}

}  // namespace
