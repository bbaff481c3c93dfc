// The per-frame host input feed.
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
        });
    }
};

TEST_F(InputFeed, KeyEdgesBecomePressAndRelease) {
    host.next[0x1E] = 0x80;
    PollIkbdInput();
    EXPECT_EQ(g_IkbdMemory[0x35], 0xDF);  // row 5 bit 5
    PollIkbdInput();                      // held: no change
    EXPECT_EQ(g_IkbdMemory[0x35], 0xDF);
    host.next[0x1E] = 0;
    PollIkbdInput();
    EXPECT_EQ(g_IkbdMemory[0x35], 0xFF);
    EXPECT_TRUE(!IsKeyDown(0x1E) && !IsKeyDown(0x11E));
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
