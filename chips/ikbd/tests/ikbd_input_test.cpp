// The per-frame host input feed.
#include "chips/ikbd/tests/ikbd_fixture.h"

namespace {

using namespace ikbdtest;

struct FakeHost {
    int32_t runState = 3;
    int polls = 0;
    uint8_t key[256] = {};  // as the last poll left them, bit 7 = down
    int32_t arrows = 0;
    uint8_t joystick = 0;
    IkbdMouseRead mouse = {};
};
FakeHost* g_Fake;

class InputFeed : public ::testing::Test {
protected:
    FakeHost host;
    void SetUp() override {
        PowerUp();
        g_Fake = &host;
        IkbdConnectHostInput({
            [] { return g_Fake->runState; },
            [] { ++g_Fake->polls; },
            [](int32_t code) { return (g_Fake->key[code & 0xFF] & 0x80) != 0; },
            [] { return g_Fake->arrows; },
            [] { return g_Fake->joystick; },
            [](IkbdMouseRead* m) { *m = g_Fake->mouse; },
        });
    }
};

TEST_F(InputFeed, EachFeedPollsTheKeyboardOnce) {
    PollIkbdInput();
    PollIkbdInput();
    EXPECT_EQ(host.polls, 2);
}

TEST_F(InputFeed, NothingOutsideTheRunningStates) {
    host.runState = 0;
    host.key[0xC8] = 0x80;
    host.arrows = 1;
    host.mouse.dx = 5;
    PollIkbdInput();
    EXPECT_EQ(host.polls, 0);
    EXPECT_EQ(g_IkbdInput.port1Directions, 0);
    EXPECT_EQ(g_IkbdInput.port0MotionX, 0);
    EXPECT_EQ(g_IkbdInput.port0NewMotion, 0);
}

TEST_F(InputFeed, ArrowsAsJoystickAndControlAsFire) {
    host.key[0xC8] = 0x80;
    host.key[0x1D] = 0x80;
    PollIkbdInput();
    EXPECT_EQ(g_IkbdInput.port1Directions, 0) << "arrows as keys";
    EXPECT_EQ(g_IkbdInput.port1Fire, 0);
    host.arrows = 1;
    PollIkbdInput();
    EXPECT_EQ(g_IkbdInput.port1Directions, 1);
    EXPECT_EQ(g_IkbdInput.port1Fire, 1);
}

TEST_F(InputFeed, MouseFields) {
    host.mouse = {0, 0, false, true, false, false};
    PollIkbdInput();
    EXPECT_EQ(g_IkbdInput.port1Fire, 1);  // the right button shares joystick 1's fire
    EXPECT_EQ(g_IkbdInput.port0Device, 2);
    EXPECT_EQ(g_IkbdInput.port1Device, 1);
    EXPECT_EQ(g_IkbdInput.port0NewMotion, 1);
    EXPECT_EQ(g_IkbdInput.port0MotionX, 0);
    host.mouse = {4, -2, true, false, true, false};
    PollIkbdInput();
    EXPECT_EQ(g_IkbdInput.port0Button, 1);
    EXPECT_EQ(g_IkbdInput.port0MotionX, 4);
    EXPECT_EQ(g_IkbdInput.port0MotionY, -2);
}

// The keys a loaded snapshot holds down are released in scancode order after the changes
// waiting, and a key those changes release is not released twice.
TEST_F(InputFeed, ReleasingAllKeysFollowsTheChangesWaiting) {
    constexpr uint8_t kA = 0x1E, kB = 0x30, kShift = 0x2A, kQ = 0x10;
    IkbdSetKey(kShift);
    IkbdSetKey(kA);
    IkbdQueueKey(kQ);         // applied at once (nothing waits)
    IkbdQueueKey(kA | 0x80);  // waits for Q's row to be read
    IkbdQueueKey(kB);
    IkbdReleaseAllKeys();
    const IkbdKeyQueue& q = g_IkbdKeyQueue;
    std::vector<uint8_t> waiting;
    for (int i = 0; i < q.count; ++i) waiting.push_back(q.codes[(q.head + i) % IkbdKeyQueue::kCapacity]);
    EXPECT_EQ(waiting, (std::vector<uint8_t>{kA | 0x80, kB, kQ | 0x80, kShift | 0x80, kB | 0x80}));
    for (int i = 0; i < 200; ++i) AdvanceMicroseconds(500);  // as often as the scheduler brings it up
    EXPECT_EQ(q.count, 0);
    for (int row = 1; row <= 15; ++row) EXPECT_EQ(g_IkbdMemory[0x30 + row], 0xFF) << "row " << row;
}

}  // namespace
