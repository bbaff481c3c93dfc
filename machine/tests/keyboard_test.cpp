// End to end: a 68000 program polls the keyboard ACIA. The keyboard processor answers the
// reset command and sends make and break codes for keys typed on the fake host keyboard,
// through the host map, the per-frame feed, the matrix, its program and the serial line.
#include <algorithm>
#include <vector>

#include "machine/rom_list.h"
#include "machine/run_loop.h"
#include "machine/snapshot/memory_snapshot.h"
#include "machine/tests/machine_fixture.h"

namespace {

constexpr uint32_t kPowerUp = 0x1000;
constexpr uint32_t kReceived = 0x1100;

std::vector<uint8_t> Bytes(uint32_t buffer) {
    std::vector<uint8_t> out;
    const uint32_t count = StRamReadLong(buffer);
    for (uint32_t i = 0; i < count && i < 0xF0; ++i) out.push_back(StRamReadByte(buffer + 4 + i));
    return out;
}

// The X motion of the relative mouse packets ($F8-$FB, dx, dy) among the bytes, summed.
int MouseX(const std::vector<uint8_t>& bytes) {
    int x = 0;
    for (size_t i = 0; i + 2 < bytes.size(); ++i)
        if ((bytes[i] & 0xFC) == 0xF8) {
            x += static_cast<int8_t>(bytes[i + 1]);
            i += 2;
        }
    return x;
}

class KeyboardTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        ASSERT_TRUE(LoadTosImage(KOVRA_KEYBOARD_POLL));
        PowerOnMachine();
        // Earlier tests move the 68000's clock under the keyboard processor's: put them in step.
        g_IkbdTime = IkbdCyclesToUnits(g_Cpu.elapsedCycles);
        g_IkbdNextCatchUp = g_Cpu.elapsedCycles;
        g_RunState = kRunStopped;
        SetRunState(kRunRunning);
        Frames(30);  // the wait of about 0.4 s, the reset command and its answer
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(RunLoopPass());
        ASSERT_EQ(g_RunState, kRunRunning);
    }
    void Type(uint8_t hostCode) {
        g_HostFake.Press(hostCode);
        Frames(3);
        g_HostFake.Release(hostCode);
        Frames(3);
    }
};

TEST_F(KeyboardTest, PowerUpAndTheResetCommandAnswerF0) {
    EXPECT_EQ(Bytes(kPowerUp), std::vector<uint8_t>{0xF0});
    EXPECT_EQ(Bytes(kReceived), std::vector<uint8_t>{0xF0});
}

TEST_F(KeyboardTest, TypedKeysArriveAsMakeAndBreakCodes) {
    const struct {
        uint8_t hostCode;
        uint8_t scancode;
    } keys[] = {
        {0x1E, 0x1E},  // A
        {0x1C, 0x1C},  // Return
        {0x44, 0x44},  // F10
        {0xB7, 0x62},  // Print Screen is Help, apart from F10
        {0x37, 0x66},  // keypad *
        {0xC7, 0x48},  // Home is cursor up
    };
    std::vector<uint8_t> expected = {0xF0};
    for (const auto& k : keys) {
        Type(k.hostCode);
        expected.push_back(k.scancode);
        expected.push_back(k.scancode | 0x80);
    }
    EXPECT_EQ(Bytes(kReceived), expected);
}

TEST_F(KeyboardTest, HeldKeysOverlapInOrder) {
    g_HostFake.Press(0x2A);  // left Shift
    Frames(2);
    g_HostFake.Press(0x10);  // Q
    Frames(2);
    g_HostFake.Release(0x2A);
    Frames(2);
    g_HostFake.Release(0x10);
    Frames(2);
    EXPECT_EQ(Bytes(kReceived), (std::vector<uint8_t>{0xF0, 0x2A, 0x10, 0xAA, 0x90}));
}

// Keys typed inside one frame, as a fast typist or a paste tool types them: each reaches the
// 68000 in the order typed, Shift's make before its letter's, a key down and up in the frame too.
TEST_F(KeyboardTest, KeysTypedInsideOneFrameArriveInTheirOrder) {
    g_HostFake.keyChanges = {{0x2A, true}, {0x10, true},  {0x2A, false}, {0x10, false}, {0x2C, true},
                             {0x1D, true}, {0x2C, false}, {0x1D, false}, {0x1E, true},  {0x1E, false}};
    Frames(10);
    EXPECT_EQ(Bytes(kReceived),
              (std::vector<uint8_t>{0xF0, 0x2A, 0x10, 0xAA, 0x90, 0x2C, 0x1D, 0xAC, 0x9D, 0x1E, 0x9E}));
}

TEST_F(KeyboardTest, NothingIsTypedWhileTheMachineIsStopped) {
    SetRunState(kRunStopped);
    g_HostFake.Press(0x1E);
    ASSERT_TRUE(RunLoopPass());
    g_HostFake.Release(0x1E);
    SetRunState(kRunRunning);
    Frames(3);
    EXPECT_EQ(Bytes(kReceived), std::vector<uint8_t>{0xF0});
}

TEST_F(KeyboardTest, MouseMotionArrivesAsRelativePackets) {
    g_HostFake.mouse.dx = 20;
    Frames(20);
    EXPECT_EQ(MouseX(Bytes(kReceived)), 20);
}

// Keys held when a snapshot was saved: once it is loaded (a slot, or the default snapshot at
// start-up), the ST gets the release of each, in scancode order, then the press of each key the
// host holds as the machine runs.
TEST_F(KeyboardTest, KeysHeldAtASaveAreReleasedAfterALoadAndTheHostsPressed) {
    RegisterSnapshotChunks();
    constexpr uint8_t kAlt = 0x38, kA = 0x1E, kShift = 0x2A;
    struct Case {
        const char* name;
        std::vector<uint8_t> heldAtSave, heldAtRun, received;
    };
    const Case cases[] = {
        {"Alt held at the save, none at the run", {kAlt}, {}, {0xB8}},
        {"Alt held at the save and at the run", {kAlt}, {kAlt}, {0xB8, kAlt}},
        {"Alt and A at the save, A at the run", {kAlt, kA}, {kA}, {0x9E, 0xB8, kA}},
        {"none at the save, Shift at the run", {}, {kShift}, {kShift}},
    };
    for (const Case& c : cases) {
        for (uint8_t key : c.heldAtSave) g_HostFake.Press(key);
        Frames(5);
        SetRunState(kRunStopped);
        std::vector<uint8_t> slot;
        ASSERT_TRUE(g_Snapshot.SaveToBytes(slot)) << g_Snapshot.LastError();
        const size_t saved = Bytes(kReceived).size();
        for (uint8_t key : c.heldAtSave) g_HostFake.Release(key);
        for (uint8_t key : c.heldAtRun) g_HostFake.Press(key);

        ASSERT_TRUE(g_Snapshot.LoadFromBytes(slot)) << g_Snapshot.LastError();
        SetRunState(kRunRunning);
        Frames(10);
        const std::vector<uint8_t> bytes = Bytes(kReceived);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + std::min(saved, bytes.size()), bytes.end()), c.received)
            << c.name;
        for (uint8_t key : c.heldAtRun) g_HostFake.Release(key);
        Frames(5);
    }
    g_Snapshot.ClearChunks();
}

// As the tools page does it: stopped, a slot saved; later a cold reset, the slot loaded, run.
TEST_F(KeyboardTest, TheMouseStillMovesAfterASnapshotLoad) {
    RegisterSnapshotChunks();
    g_HostFake.mouse.dx = 20;
    Frames(20);
    SetRunState(kRunStopped);
    std::vector<uint8_t> slot;
    ASSERT_TRUE(g_Snapshot.SaveToBytes(slot)) << g_Snapshot.LastError();
    SetRunState(kRunRunning);
    Frames(20);
    SetRunState(kRunStopped);

    ResetMachine(true);
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(slot)) << g_Snapshot.LastError();
    SetRunState(kRunRunning);
    ASSERT_EQ(MouseX(Bytes(kReceived)), 20);
    g_HostFake.mouse.dx = 30;
    Frames(20);
    EXPECT_EQ(MouseX(Bytes(kReceived)), 50);
    g_Snapshot.ClearChunks();
}

}  // namespace
