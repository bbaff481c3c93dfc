// The per-frame host input feed.
#include <utility>

#include "chips/ikbd/tests/ikbd_fixture.h"

namespace {

using namespace ikbdtest;

struct FakeHost {
    int32_t runState = 3;
    uint8_t key[256] = {}, prev[256] = {}, scan[256] = {};
    uint8_t next[256] = {};
    int32_t arrows = 0;
    uint8_t joystick = 0;
    IkbdMouseRead mouse = {};
    std::vector<std::pair<uint8_t, bool>> changes;  // the poll's, in order
};
FakeHost* g_Fake;

class InputFeed : public ::testing::Test {
protected:
    FakeHost host;
    void SetUp() override {
        PowerUp();
        g_Fake = &host;
        host.scan[0x1E] = 0x1E;  // A
        host.scan[0x1D] = 0x1D;  // left Control
        IkbdConnectHostInput({
            [] { return g_Fake->runState; },
            [] {
                std::memcpy(g_Fake->prev, g_Fake->key, 256);
                std::memcpy(g_Fake->key, g_Fake->next, 256);
            },
            host.key,
            host.prev,
            host.scan,
            [] { return g_Fake->arrows; },
            [] { return g_Fake->joystick; },
            [](IkbdMouseRead* m) { *m = g_Fake->mouse; },
            [](int32_t index, uint8_t* code, bool* down) {
                if (index >= static_cast<int32_t>(g_Fake->changes.size())) return false;
                *code = g_Fake->changes[index].first;
                *down = g_Fake->changes[index].second;
                return true;
            },
        });
    }
};

TEST_F(InputFeed, KeyEdgesBecomePressAndRelease) {
    host.next[0x1E] = 0x80;
    PollIkbdInput();
    EXPECT_EQ(g_IkbdMemory[0x35], 0xDF);  // row 5 bit 5, at once
    AdvanceMicroseconds(20000);           // a frame: the program scans it
    PollIkbdInput();                      // held: no change
    EXPECT_EQ(g_IkbdMemory[0x35], 0xDF);
    host.next[0x1E] = 0;
    PollIkbdInput();
    EXPECT_EQ(g_IkbdMemory[0x35], 0xFF);
    EXPECT_TRUE(!IsKeyDown(0x1E) && !IsKeyDown(0x11E));
}

// The poll's changes go to the key queue in their order (one that repeats the key's state is
// none); a change of the state that none of them told of follows, by key code.
TEST_F(InputFeed, ThePollsOrderFirstThenTheStatesChangesByCode) {
    host.scan[0x30] = 0x30;  // B
    host.changes = {{0x30, true}, {0x1E, false}, {0xFF, true}, {0x1E, true}, {0x30, false}};
    host.next[0x1E] = host.next[0x1D] = host.next[0xFF] = 0x80;
    PollIkbdInput();
    const IkbdKeyQueue& q = g_IkbdKeyQueue;
    EXPECT_EQ(g_IkbdMemory[0x38], 0xBF) << "B down at once (row 8 bit 6)";
    EXPECT_EQ(q.awaitedRow, 8);
    ASSERT_EQ(q.count, 3);
    EXPECT_EQ(q.codes[q.head], 0x1E);
    EXPECT_EQ(q.codes[(q.head + 1) % IkbdKeyQueue::kCapacity], 0xB0);
    EXPECT_EQ(q.codes[(q.head + 2) % IkbdKeyQueue::kCapacity], 0x1D);
    for (int i = 0; i < 80; ++i) AdvanceMicroseconds(500);  // as often as the scheduler brings it up
    EXPECT_EQ(q.count, 0);
    EXPECT_EQ(g_IkbdMemory[0x38], 0xFF);
    EXPECT_EQ(g_IkbdMemory[0x35], 0xDF);
    EXPECT_EQ(g_IkbdMemory[0x31], 0xEF);
}

TEST_F(InputFeed, NothingOutsideTheRunningStates) {
    host.runState = 0;
    host.next[0x1E] = 0x80;
    host.mouse.dx = 5;
    PollIkbdInput();
    EXPECT_EQ(g_IkbdMemory[0x35], 0xFF);
    EXPECT_EQ(g_IkbdInput.port0MotionX, 0);
    EXPECT_EQ(g_IkbdInput.port0NewMotion, 0);
}

TEST_F(InputFeed, ArrowsAsJoystickAndControlAsFire) {
    host.arrows = 1;
    host.next[0xC8] = 0x80;
    host.next[0x1D] = 0x80;
    PollIkbdInput();
    EXPECT_EQ(g_IkbdInput.port1Directions, 1);
    EXPECT_EQ(g_IkbdInput.port1Fire, 1);
    EXPECT_EQ(g_IkbdMemory[0x31], 0xEF);  // still the ST's Control key
    EXPECT_TRUE(IsKeyDown(0xC8));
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

}  // namespace
