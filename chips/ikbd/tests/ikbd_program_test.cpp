// The keyboard processor's program, driven through the keyboard ACIA as the 68000 sees it.
#include <algorithm>
#include <utility>
#include <vector>

#include "chips/ikbd/tests/ikbd_fixture.h"

namespace {

using namespace ikbdtest;
using Bytes = std::vector<uint8_t>;

Bytes Sorted(Bytes bytes) {
    std::sort(bytes.begin(), bytes.end());
    return bytes;
}

class IkbdProgram : public ::testing::Test {
protected:
    void SetUp() override {
        PowerUp();
        AciaWrite(0, 0x03);  // master reset
        AciaWrite(0, 0x96);  // /64, 8N1, receive interrupts
        g_IkbdInput.port0Device = 2;
        g_IkbdInput.port1Device = 1;
        Bytes hello = Run(100000);
        ASSERT_EQ(hello, Bytes{0xF0});
    }

    // Runs the 68000 side for us microseconds, taking every byte the ACIA receives.
    Bytes Run(int32_t us) {
        Bytes got;
        for (int32_t t = 0; t < us; t += 50) Tick(got);
        return got;
    }
    void Tick(Bytes& got) {
        g_FakeCycles += 401;                     // 50 microseconds
        if ((m_frameCycles += 401) >= 160256) {  // the host feed at the frame end
            m_frameCycles -= 160256;
            g_IkbdInput.port0MotionX = m_pendingDx;
            g_IkbdInput.port0MotionY = m_pendingDy;
            g_IkbdInput.port0NewMotion = 1;
            m_pendingDx = m_pendingDy = 0;
        }
        if (g_FakeCycles > 160256 * 40) {  // the frame end's rebase, now and then
            g_FakeCycles -= 160256 * 40;
            g_IkbdTime -= IkbdCyclesToUnits(160256 * 40);
        }
        if (AciaRead(0) & kAciaRdrf) got.push_back(AciaRead(2));
    }
    int32_t m_frameCycles = 0;
    int32_t m_pendingDx = 0, m_pendingDy = 0;

    // Sends the bytes as TOS does (waiting for TDRE), then runs for settle microseconds.
    Bytes Send(const Bytes& bytes, int32_t settle = 20000) {
        Bytes got;
        for (uint8_t b : bytes) {
            while (!(AciaRead(0) & kAciaTdre)) Tick(got);
            AciaWrite(2, b);
        }
        Bytes rest = Run(settle);
        got.insert(got.end(), rest.begin(), rest.end());
        return got;
    }
    // One frame of mouse motion fed as the host feed does, then the frame is run.
    // One frame of motion as the host feed gives it, then frames without motion until the
    // line has been quiet for two frames.
    Bytes Move(int32_t dx, int32_t dy) {
        m_pendingDx = dx;
        m_pendingDy = dy;
        Bytes got;
        int quiet = 0;
        for (int frame = 0; frame < 200 && quiet < 3; ++frame) {
            Bytes bytes = Run(20000);
            quiet = bytes.empty() ? quiet + 1 : 0;
            got.insert(got.end(), bytes.begin(), bytes.end());
        }
        return got;
    }
};

TEST_F(IkbdProgram, ResetCommandAnswersF0) {
    EXPECT_EQ(Send({0x80, 0x01}), Bytes{0xF0});
    EXPECT_EQ(Send({0x80, 0x02}), Bytes{});  // not a reset, and its parameter is consumed
    EXPECT_EQ(Send({0x80, 0x01}), Bytes{0xF0});
}

TEST_F(IkbdProgram, KeysGiveMakeAndBreakCodes) {
    for (uint8_t code : {0x1E, 0x1D, 0x2A, 0x36, 0x3B, 0x44, 0x62, 0x61, 0x72, 0x39, 0x01, 0x4A}) {
        IkbdSetKey(code);
        EXPECT_EQ(Run(30000), Bytes{code}) << std::hex << int(code);
        IkbdSetKey(static_cast<uint8_t>(code | 0x80));
        EXPECT_EQ(Run(30000), Bytes{static_cast<uint8_t>(code | 0x80)}) << std::hex << int(code);
    }
}

TEST_F(IkbdProgram, F10AndHelpAreTwoKeys) {
    IkbdSetKey(0x44);
    IkbdSetKey(0x62);
    Bytes got = Run(30000);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE((got == Bytes{0x44, 0x62}) || (got == Bytes{0x62, 0x44}));
    IkbdSetKey(0xC4);
    EXPECT_EQ(Run(30000), Bytes{0xC4});
}

TEST_F(IkbdProgram, ManyKeysAtOnceAreAllReported) {
    const Bytes codes = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19};
    for (uint8_t c : codes) IkbdSetKey(c);
    Bytes got = Run(40000);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, codes);
}

// Sums the motion of relative packets; checks every header.
void SumPackets(const Bytes& got, int& dx, int& dy, uint8_t header = 0xF8) {
    ASSERT_EQ(got.size() % 3, 0u);
    for (size_t i = 0; i < got.size(); i += 3) {
        EXPECT_EQ(got[i], header);
        dx += static_cast<int8_t>(got[i + 1]);
        dy += static_cast<int8_t>(got[i + 2]);
    }
}

TEST_F(IkbdProgram, RelativeMousePacketsCarryTheMotion) {
    struct Case {
        int dx, dy;
    };
    for (Case c : {Case{10, 5}, Case{-7, 0}, Case{0, -12}, Case{40, -40}, Case{150, 3}, Case{-1500, 1000}}) {
        int dx = 0, dy = 0;
        SumPackets(Move(c.dx, c.dy), dx, dy);
        EXPECT_EQ(dx, c.dx);
        EXPECT_EQ(dy, c.dy);
    }
}

TEST_F(IkbdProgram, ThresholdHoldsSmallMotionBack) {
    Send({0x0B, 20, 20});
    EXPECT_EQ(Move(10, 0), Bytes{});
    Bytes got = Move(15, 0);  // 25 in all: one packet of 20, 5 held back
    EXPECT_EQ(got, (Bytes{0xF8, 20, 0}));
}

TEST_F(IkbdProgram, YAtBottomTurnsTheYMotion) {
    Send({0x0F});
    int dx = 0, dy = 0;
    SumPackets(Move(0, 9), dx, dy);
    EXPECT_EQ(dy, -9);
}

TEST_F(IkbdProgram, MouseButtonsInPacketHeaders) {
    g_IkbdInput.port0Button = 1;
    EXPECT_EQ(Run(30000), (Bytes{0xFA, 0, 0}));
    g_IkbdInput.port0Button = 0;
    EXPECT_EQ(Run(30000), (Bytes{0xF8, 0, 0}));
}

TEST_F(IkbdProgram, ButtonsAsKeys) {
    Send({0x07, 0x04});
    g_IkbdInput.port0Button = 1;
    EXPECT_EQ(Run(30000), Bytes{0x74});
    g_IkbdInput.port0Button = 0;
    EXPECT_EQ(Run(30000), Bytes{0xF4});
}

TEST_F(IkbdProgram, AbsoluteMouseWithScaleAndInterrogation) {
    Send({0x09, 0x00, 100, 0x00, 50});       // absolute, maximum 100 x 50
    Send({0x0C, 2, 1});                      // two clicks per X unit
    Send({0x0E, 0x00, 0x00, 10, 0x00, 20});  // position 10, 20
    Move(9, -3);
    EXPECT_EQ(Send({0x0D}), (Bytes{0xF7, 0x00, 0x00, 14, 0x00, 17}));
    Send({0x0E, 0x00, 0x00, 97, 0x00, 48});
    Move(12, 5);  // held at the maximum
    EXPECT_EQ(Send({0x0D}), (Bytes{0xF7, 0x00, 0x00, 100, 0x00, 50}));
    Send({0x0E, 0x00, 0x00, 1, 0x00, 2});
    Move(-4, -4);  // and at 0
    EXPECT_EQ(Send({0x0D}), (Bytes{0xF7, 0x00, 0x00, 0, 0x00, 0}));
}

TEST_F(IkbdProgram, MouseKeycodeMode) {
    Send({0x0A, 4, 4});
    Bytes got = Move(8, 0);
    EXPECT_EQ(got, (Bytes{0x4D, 0xCD, 0x4D, 0xCD}));
    EXPECT_EQ(Move(0, -4), (Bytes{0x48, 0xC8}));
}

TEST_F(IkbdProgram, DisabledMouseSendsNothing) {
    Send({0x12});
    Send({0x1A});
    EXPECT_EQ(Move(30, 30), Bytes{});
    Send({0x08});
    int dx = 0, dy = 0;
    SumPackets(Move(3, 4), dx, dy);
    EXPECT_EQ(dx, 3);
    EXPECT_EQ(dy, 4);
}

TEST_F(IkbdProgram, JoystickEvents) {
    g_IkbdInput.port1Directions = 0x01;
    EXPECT_EQ(Run(30000), (Bytes{0xFF, 0x01}));
    g_IkbdInput.port1Directions = 0x09;
    EXPECT_EQ(Run(30000), (Bytes{0xFF, 0x09}));
    // Joystick 1's fire shares its line with the right mouse button.
    g_IkbdInput.port1Fire = 1;
    EXPECT_EQ(Sorted(Run(30000)), Sorted({0xF9, 0, 0, 0xFF, 0x89}));
    g_IkbdInput.port1Directions = 0;
    g_IkbdInput.port1Fire = 0;
    EXPECT_EQ(Sorted(Run(30000)), Sorted({0xF8, 0, 0, 0xFF, 0x00}));
}

TEST_F(IkbdProgram, JoystickInterrogation) {
    Send({0x15});
    g_IkbdInput.port1Directions = 0x04;
    EXPECT_EQ(Run(30000), Bytes{});
    EXPECT_EQ(Send({0x16}), (Bytes{0xFD, 0x00, 0x04}));
    Send({0x1A});
    g_IkbdInput.port1Directions = 0x08;
    EXPECT_EQ(Run(30000), Bytes{});
    EXPECT_EQ(Send({0x14}), (Bytes{0xFF, 0x08}));
}

TEST_F(IkbdProgram, JoystickMonitoringReportsAtItsRate) {
    g_IkbdInput.port1Directions = 0x02;
    Run(30000);                                                           // the event of the change
    EXPECT_EQ(Send({0x17, 5}, 130000), (Bytes{0x00, 0x02, 0x00, 0x02}));  // every 50 ms
}

TEST_F(IkbdProgram, ClockSetReadAndTicking) {
    Send({0x1B, 0x96, 0x02, 0x28, 0x23, 0x59, 0x58});
    EXPECT_EQ(Send({0x1C}), (Bytes{0xFC, 0x96, 0x02, 0x28, 0x23, 0x59, 0x58}));
    Run(2500000);
    EXPECT_EQ(Send({0x1C}), (Bytes{0xFC, 0x96, 0x02, 0x29, 0x00, 0x00, 0x00}));
    // Invalid BCD fields are left alone.
    Send({0x1B, 0xFF, 0x12, 0x31, 0xAA, 0x00, 0x00});
    EXPECT_EQ(Send({0x1C}), (Bytes{0xFC, 0x96, 0x12, 0x31, 0x00, 0x00, 0x00}));
}

TEST_F(IkbdProgram, StatusInquiries) {
    Send({0x0B, 3, 4});
    EXPECT_EQ(Send({0x8B}), (Bytes{0xF6, 0x0B, 3, 4, 0, 0, 0, 0}));
    EXPECT_EQ(Send({0x88}), (Bytes{0xF6, 0x08, 0, 0, 0, 0, 0, 0}));
    Send({0x12});
    EXPECT_EQ(Send({0x92}), (Bytes{0xF6, 0x12, 0, 0, 0, 0, 0, 0}));
    Send({0x15});
    EXPECT_EQ(Send({0x94}), (Bytes{0xF6, 0x15, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Send({0x8F}), (Bytes{0xF6, 0x10, 0, 0, 0, 0, 0, 0}));
}

TEST_F(IkbdProgram, MemoryReadLoadAndExecute) {
    EXPECT_EQ(Send({0x21, 0xF0, 0x00}), (Bytes{0xF6, 0x20, g_IkbdFirmware[0], g_IkbdFirmware[1], g_IkbdFirmware[2],
                                               g_IkbdFirmware[3], g_IkbdFirmware[4], g_IkbdFirmware[5]}));
    // LDAA #$5A; STAA TDR; RTS behind the three bytes of the commands that follow, then run it.
    Send({0x20, 0x00, 0x83, 5, 0x86, 0x5A, 0x97, 0x13, 0x39});
    EXPECT_EQ(Send({0x21, 0x00, 0x83}), (Bytes{0xF6, 0x20, 0x86, 0x5A, 0x97, 0x13, 0x39, 0x00}));
    EXPECT_EQ(Send({0x22, 0x00, 0x83}), Bytes{0x5A});
}

TEST_F(IkbdProgram, PauseHoldsOutputUntilTheNextCommand) {
    Send({0x13});
    IkbdSetKey(0x1E);
    EXPECT_EQ(Run(20000), Bytes{});
    EXPECT_EQ(Send({0x11}), Bytes{0x1E});
}

TEST_F(IkbdProgram, EveryCommandTakesItsParameters) {
    // Every command with parameters that could be mistaken for commands; a reset after them
    // must still be recognised.
    const Bytes sequence = {
        0x07, 0x80, 0x08, 0x09, 0x80, 0x01, 0x80, 0x01, 0x0A, 0x80, 0x01, 0x0B, 0x80, 0x01, 0x0C, 0x80, 0x01, 0x0D,
        0x0E, 0x80, 0x01, 0x80, 0x01, 0x80, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x80, 0x14, 0x19,
        0x80, 0x01, 0x80, 0x01, 0x80, 0x01, 0x1A, 0x1B, 0x80, 0x01, 0x80, 0x01, 0x80, 0x01, 0x1C, 0x21, 0x80, 0x01,
        0x20, 0x00, 0xCB, 0x01, 0x39, 0x22, 0x00, 0xCB, 0x87, 0x88, 0x8B, 0x8C, 0x8F, 0x92, 0x94, 0x9A,
    };
    Bytes replies = Send(sequence, 100000);
    EXPECT_EQ(std::count(replies.begin(), replies.end(), 0xF0), 0);
    EXPECT_EQ(Send({0x80, 0x01}), Bytes{0xF0});
}

// One keyboard poll's key changes in order, as the machine's key path queues them (the ST
// scancodes here).
using KeyChanges = std::vector<std::pair<uint8_t, bool>>;

void FeedOnePoll(const KeyChanges& changes) {
    for (const auto& change : changes)
        IkbdQueueKey(change.second ? change.first : static_cast<uint8_t>(change.first | 0x80));
}

TEST_F(IkbdProgram, KeyChangesOfOnePollAreReportedInTheirOrder) {
    constexpr uint8_t kShift = 0x2A, kControl = 0x1D, kA = 0x1E, kB = 0x30, kQ = 0x10, kZ = 0x2C, kP = 0x19;
    struct Case {
        const char* name;
        KeyChanges changes;
    };
    KeyChanges typed;  // "zaqzaq..." : letters of one row against its column order
    for (int i = 0; i < 7; ++i)
        for (uint8_t key : {kZ, kA, kQ}) typed.insert(typed.end(), {{key, true}, {key, false}});
    const Case cases[] = {
        {"letters against the matrix order",
         {{kZ, true}, {kA, true}, {kQ, true}, {kQ, false}, {kA, false}, {kZ, false}}},
        {"Shift before its letter, both up", {{kShift, true}, {kB, true}, {kB, false}, {kShift, false}}},
        {"a letter down and up", {{kA, true}, {kA, false}}},
        {"the same letter twice", {{kA, true}, {kA, false}, {kA, true}, {kA, false}}},
        {"Control with a letter", {{kControl, true}, {kZ, true}, {kControl, false}, {kZ, false}}},
        {"a letter, then a capital",
         {{kP, true}, {kP, false}, {kShift, true}, {kA, true}, {kA, false}, {kShift, false}}},
        {"twenty-one letters, beyond the program's output queue", typed},
    };
    for (const Case& c : cases) {
        FeedOnePoll(c.changes);
        Bytes expected;
        for (const auto& change : c.changes) expected.push_back(change.second ? change.first : change.first | 0x80);
        EXPECT_EQ(Run(400000), expected) << c.name;
    }
}

}  // namespace
