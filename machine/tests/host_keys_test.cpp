// The machine's one key path: each poll's list from the host, in its order, to the keyboard
// processor's key queue and to the hot keys' view.
#include "chips/ikbd/hd6301.h"
#include "host_io/input/key_map.h"
#include "machine/tests/machine_fixture.h"

namespace {

class HostKeysTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        IkbdReset();  // an empty key queue, every key up in the matrix
    }
};

// The list's changes go to the key queue in their order; one that repeats what the list left
// is none, and a key the ST does not have reaches the hot keys only.
TEST_F(HostKeysTest, TheListReachesTheKeyQueueInItsOrder) {
    constexpr uint8_t kA = 0x1E, kB = 0x30;
    g_HostFake.keyChanges = {{kB, true}, {kA, false}, {0xFF, true}, {kA, true}, {kB, false}, {kA, true}};
    HostKeysPoll();
    const IkbdKeyQueue& q = g_IkbdKeyQueue;
    EXPECT_EQ(g_IkbdMemory[0x38], 0xBF) << "B down at once (row 8 bit 6)";
    EXPECT_EQ(q.awaitedRow, 8);
    ASSERT_EQ(q.count, 2);
    EXPECT_EQ(q.codes[q.head], kA);
    EXPECT_EQ(q.codes[(q.head + 1) % IkbdKeyQueue::kCapacity], kB | 0x80);
    EXPECT_TRUE(HostKeyDown(kA) && HostKeyDown(0xFF) && !HostKeyDown(kB));
    EXPECT_EQ(g_HostKeysDown[0xFF], 1);
}

// What the hot keys read of one poll: a key down at its end, or pressed in it, is hit; it is hit
// with Shift when a Shift key was down at its press or, held, at the poll's end.
TEST_F(HostKeysTest, HotKeysReadWhatTheListLeftAndWhatItPressed) {
    constexpr uint8_t kF11 = kKeyF11, kShift = kKeyRightShift;
    struct Case {
        const char* name;
        std::vector<KeyChange> typed;
        bool down, hit, hitWithShift;
    };
    const Case cases[] = {
        {"nothing", {}, false, false, false},
        {"held", {{kF11, true}}, true, true, false},
        {"tapped", {{kF11, true}, {kF11, false}}, false, true, false},
        {"tapped twice", {{kF11, true}, {kF11, false}, {kF11, true}, {kF11, false}}, false, true, false},
        {"tapped inside Shift", {{kShift, true}, {kF11, true}, {kF11, false}, {kShift, false}}, false, true, true},
        {"tapped before Shift", {{kF11, true}, {kF11, false}, {kShift, true}}, false, true, false},
        {"held, then Shift", {{kF11, true}, {kShift, true}}, true, true, true},
        {"released", {{kF11, false}}, false, false, false},
    };
    for (const Case& c : cases) {
        HostKeysForget();
        g_HostFake.keyChanges = c.typed;
        HostKeysPoll();
        EXPECT_EQ(HostKeyDown(kF11), c.down) << c.name;
        EXPECT_EQ(HostKeyHit(kF11), c.hit) << c.name;
        EXPECT_EQ(HostKeyHitWithShift(kF11), c.hitWithShift) << c.name;
        if (!c.down) continue;
        HostKeysPoll();  // held across the next poll
        EXPECT_TRUE(HostKeyDown(kF11) && HostKeyHit(kF11)) << c.name;
        EXPECT_EQ(HostKeyHitWithShift(kF11), HostKeyDown(kShift)) << c.name;
    }
    HostKeysForget();
    EXPECT_FALSE(HostKeyDown(kShift) || HostKeyHit(kShift));
}

// With "bArrowForJoystick" on, the up arrow and left Control held: port 1 goes up with its fire
// pressed, and Control is still the ST's Control key; the arrow is no ST key.
TEST_F(HostKeysTest, ArrowsAsJoystickAndControlAsFire) {
    g_bArrowForJoystick = 1;
    MapArrowKeys(g_DikToStScan, true);
    g_RunState = kRunRunning;
    g_HostFake.keyChanges = {{0xC8, true}, {0x1D, true}};
    PollIkbdInput();
    g_RunState = kRunShutDown;
    g_bArrowForJoystick = 0;
    MapArrowKeys(g_DikToStScan, false);
    EXPECT_EQ(g_IkbdInput.port1Directions, 1);
    EXPECT_EQ(g_IkbdInput.port1Fire, 1);
    EXPECT_EQ(g_IkbdMemory[0x31], 0xEF) << "the ST's Control key (row 1 bit 4)";
    EXPECT_EQ(g_IkbdKeyQueue.count, 0) << "the arrow is no ST key";
    EXPECT_TRUE(HostKeyDown(0xC8));
}

}  // namespace
