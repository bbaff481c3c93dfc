// The input model against a scripted port: set-up failures and their messages, key edges,
// mouse button changes and failed reads, taps and clicks shorter than a frame, joystick
// thresholds and attempts.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frontend/input/input_model.h"
#include "frontend/input/tests/fake_input_port.h"

namespace {

using Changes = std::vector<std::pair<uint8_t, bool>>;

// One keyboard poll's changes.
Changes Poll(InputModel& model) {
    // PollKeyboard appends, so a fresh vector holds this poll's changes alone. They are turned
    // into pairs for the comparison that EXPECT_EQ makes.
    std::vector<KeyChange> changes;
    model.PollKeyboard(changes);
    Changes out;
    for (const KeyChange& change : changes) out.push_back({change.code, change.down});
    return out;
}

// The model holds a reference to port, so port has to be declared first: members are constructed
// in that order and destroyed in reverse. A new fixture is made for each test, so no script or
// recorded call carries over.
struct InputModelTest : ::testing::Test {
    FakeInputPort port;
    InputModel model{port};
};

// Fails each of the seven steps in turn. Init has to stop there, release once and return that
// step's text, which ties the order of kStepMessages to the values of InputStep.
TEST_F(InputModelTest, EachFailedStepReleasesWhatWasOpenedAndGivesItsMessage) {
    struct Case {
        int step;
        const char* message;
    };
    const Case cases[] = {
        {0, "Could not create main DInput object"},
        {1, "Could not create DirectX Mouse Device"},
        {2, "Unable to set the DirectX Mouse data format."},
        {3, "Unable to set the DirectX Mouse cooperative level."},
        {4, "Could not create DirectX Keyboard Device"},
        {5, "Unable to set the DirectX Keyboard data format."},
        {6, "Unable to set the DirectX Keyboard cooperative level."},
    };
    for (const Case& c : cases) {
        FakeInputPort failing;
        failing.failingStep = c.step;
        InputModel m(failing);
        const char* message = m.Init();
        ASSERT_NE(message, nullptr) << "step " << c.step;
        EXPECT_STREQ(message, c.message);
        std::vector<std::string> expected;
        // The failing call is recorded too: a failure at step 2 expects Open 0, Open 1, Open 2 and
        // then ReleaseAll.
        for (int s = 0; s <= c.step; ++s) expected.push_back("Open " + std::to_string(s));
        expected.push_back("ReleaseAll");
        EXPECT_EQ(failing.calls, expected);
    }
    EXPECT_STREQ(kInputErrorCaption, "Input Error");
}

// The key is down in the state but no event tells of it. Init clears the key queue, which sets
// m_takeState, so the first poll reports the key without waiting for a second one to confirm it.
TEST_F(InputModelTest, InitFindsTheJoystickWithEveryKeyUp) {
    port.joystick = true;
    port.keyboard[0x1E] = 0x80;
    EXPECT_EQ(model.Init(), nullptr);
    EXPECT_TRUE(model.JoystickPresent());
    EXPECT_EQ(Poll(model), (Changes{{0x1E, true}})) << "the first poll compares against every key up";
}

// Acquire clears m_keys, so a key already reported as down is reported once more. The last poll
// finds the state and m_down equal and gives nothing.
TEST_F(InputModelTest, AKeyHeldWhileAcquiringReadsAsPressed) {
    ASSERT_EQ(model.Init(), nullptr);
    port.keyboard[0x1E] = 0x80;
    ASSERT_EQ(Poll(model), (Changes{{0x1E, true}}));  // held while the pages were shown
    model.Acquire();
    EXPECT_TRUE(model.Acquired());
    EXPECT_EQ(Poll(model), (Changes{{0x1E, true}})) << "the first poll compares against every key up";
    EXPECT_EQ(Poll(model), Changes{}) << "held: no change";
}

// The press comes from the state alone, as this is the first poll after Acquire. The release is
// given an event as well: m_takeState is off by then, and a change seen in the state alone would
// wait one more poll.
TEST_F(InputModelTest, PollsGiveMakeAndBreakEdges) {
    ASSERT_EQ(model.Init(), nullptr);
    model.Acquire();
    port.keyboard[0x2A] = 0x80;
    EXPECT_EQ(Poll(model), (Changes{{0x2A, true}}));
    port.keyboard[0x2A] = 0;
    port.keyboardEvents.push_back({EventRead::kRead, {{0x2A, false}}});
    EXPECT_EQ(Poll(model), (Changes{{0x2A, false}}));
}

// The fake fills the buffer of a failed read with 0xFF, which would show all 256 keys as down if
// PollKeyboard used it. The queue is left alone instead, so the good polls that follow find 0x10
// still down and report nothing.
TEST_F(InputModelTest, AFailedKeyboardReadReportsNoChangesAndReacquires) {
    ASSERT_EQ(model.Init(), nullptr);
    port.keyboard[0x10] = 0x80;
    ASSERT_EQ(Poll(model), (Changes{{0x10, true}}));
    port.keyboardReads = false;
    port.calls.clear();
    EXPECT_EQ(Poll(model), Changes{}) << "nothing of the failed read's buffer";
    EXPECT_EQ(port.calls, std::vector<std::string>{"AcquireKeyboard"});
    port.keyboardReads = true;
    EXPECT_EQ(Poll(model), Changes{}) << "the key still down, the others up, as before the failed read";
    EXPECT_EQ(Poll(model), Changes{});
}

// The window takes the focus before the devices are acquired: the page control that had it may
// have gone with its page.
TEST_F(InputModelTest, AcquireAndUnacquireOnlyWithAMouseDevice) {
    // Init is not called, because Acquire and Unacquire depend on HasMouse alone. Without a mouse
    // neither makes a recorded call or sets m_acquired.
    port.mouseExists = false;
    model.Acquire();
    model.Unacquire();
    EXPECT_FALSE(model.Acquired());
    EXPECT_TRUE(port.calls.empty());
    port.mouseExists = true;
    model.Acquire();
    model.Unacquire();
    EXPECT_FALSE(model.Acquired());
    // The buffered reads that Acquire makes are missing from this list because the fake does not
    // record them.
    EXPECT_EQ(port.calls,
              (std::vector<std::string>{"FocusWindow", "AcquireMouseAndKeyboard", "UnacquireMouseAndKeyboard"}));
}

// The first Release resets m_acquired, so the second goes straight to ReleaseAll without
// unacquiring again.
TEST_F(InputModelTest, ReleaseUnacquiresOnlyWhileAcquired) {
    ASSERT_EQ(model.Init(), nullptr);
    model.Acquire();
    port.calls.clear();
    model.Release();
    EXPECT_EQ(port.calls, (std::vector<std::string>{"UnacquireMouseAndKeyboard", "ReleaseAll"}));
    port.calls.clear();
    model.Release();
    EXPECT_EQ(port.calls, std::vector<std::string>{"ReleaseAll"});
}

TEST_F(InputModelTest, MouseMotionButtonsAndChanges) {
    struct Step {
        MouseDeviceState read;
        bool ok;
        MouseState expected;
    };
    // The rows run in order on one model, and the expected values are dx, dy, left, right,
    // leftChanged, rightChanged. The change flags compare with the last good read: the failed
    // fourth row does not disturb it, so the fifth, with both buttons still down, shows no change.
    // In the last row 0x7F lacks bit 7 and counts as up, so both buttons change.
    const Step steps[] = {
        {{5, -3, 0, {0, 0, 0, 0}}, true, {5, -3, 0, 0, 0, 0}},
        {{0, 0, 0, {0x80, 0, 0, 0}}, true, {0, 0, 1, 0, 1, 0}},
        {{1, 1, 0, {0x80, 0x80, 0, 0}}, true, {1, 1, 1, 1, 0, 1}},
        {{}, false, {0, 0, 0, 0, 0, 0}},                            // no motion, no buttons
        {{0, 2, 0, {0x80, 0x80, 0, 0}}, true, {0, 2, 1, 1, 0, 0}},  // unchanged against the last good read
        {{0, 0, 0, {0x7F, 0, 0, 0}}, true, {0, 0, 0, 0, 1, 1}},     // bit 7 only
    };
    int n = 0;
    for (const Step& s : steps) {
        // A failing row scripts nothing: with mouseReads empty the fake's ReadMouse fails.
        if (s.ok) port.mouseReads.push_back(s.read);
        port.calls.clear();
        const MouseState m = model.ReadMouse();
        const MouseState& e = s.expected;
        EXPECT_EQ(m.dx, e.dx) << "read " << n;
        EXPECT_EQ(m.dy, e.dy) << "read " << n;
        EXPECT_EQ(m.left, e.left) << "read " << n;
        EXPECT_EQ(m.right, e.right) << "read " << n;
        EXPECT_EQ(m.leftChanged, e.leftChanged) << "read " << n;
        EXPECT_EQ(m.rightChanged, e.rightChanged) << "read " << n;
        EXPECT_EQ(port.calls, s.ok ? std::vector<std::string>{} : std::vector<std::string>{"AcquireMouse"});
        ++n;
    }
}

constexpr InputEvent kLeftDown{0, true}, kLeftUp{0, false}, kRightDown{1, true}, kRightUp{1, false};
constexpr MouseDeviceState kButtonsUp = {};
constexpr MouseDeviceState kLeftHeld = {0, 0, 0, {0x80, 0, 0, 0}};

// One poll of the frame's mouse read: the buffered read, then the state read (nullptr: it fails).
struct MousePoll {
    FakeEventRead buffered;
    // Not owned: it points at the constants above or at locals of the test, which outlive the
    // cases.
    const MouseDeviceState* state;
    MouseState expected;
};

// Each case plays its polls on a fresh, acquired model. A button gives one transition per read, so
// the four events of a double click take four reads and a fifth shows the button at rest. The two
// buttons advance independently: when both are clicked, interleaved, two reads deliver all four
// events.
TEST_F(InputModelTest, ButtonTransitionsBetweenTwoReadsArriveOnePerRead) {
    // Two different motions, so that a case can show dx and dy belonging to the current read even
    // when its button transition was queued at an earlier one.
    const MouseDeviceState moved = {5, -3, 0, {}}, movedOn = {2, 0, 0, {}};
    const EventRead kRead = EventRead::kRead, kLost = EventRead::kLost;
    struct Case {
        const char* name;
        std::vector<MousePoll> polls;
    };
    const Case cases[] = {
        {"a click inside one frame",
         {{{kRead, {kLeftDown, kLeftUp}}, &kButtonsUp, {0, 0, 1, 0, 1, 0}},
          {{kRead, {}}, &kButtonsUp, {0, 0, 0, 0, 1, 0}},
          {{kRead, {}}, &kButtonsUp, {0, 0, 0, 0, 0, 0}}}},
        {"a double click inside one frame",
         {{{kRead, {kLeftDown, kLeftUp, kLeftDown, kLeftUp}}, &kButtonsUp, {0, 0, 1, 0, 1, 0}},
          {{kRead, {}}, &kButtonsUp, {0, 0, 0, 0, 1, 0}},
          {{kRead, {}}, &kButtonsUp, {0, 0, 1, 0, 1, 0}},
          {{kRead, {}}, &kButtonsUp, {0, 0, 0, 0, 1, 0}},
          {{kRead, {}}, &kButtonsUp, {0, 0, 0, 0, 0, 0}}}},
        {"motion and a click: the motion is the frame's",
         {{{kRead, {kLeftDown, kLeftUp}}, &moved, {5, -3, 1, 0, 1, 0}}, {{kRead, {}}, &movedOn, {2, 0, 0, 0, 1, 0}}}},
        {"both buttons clicked, interleaved",
         {{{kRead, {kLeftDown, kRightDown, kLeftUp, kRightUp}}, &kButtonsUp, {0, 0, 1, 1, 1, 1}},
          {{kRead, {}}, &kButtonsUp, {0, 0, 0, 0, 1, 1}},
          {{kRead, {}}, &kButtonsUp, {0, 0, 0, 0, 0, 0}}}},
        {"an overflow: what waited is dropped, the state decides",
         {{{kRead, {kLeftDown, kLeftUp, kLeftDown, kLeftUp}}, &kButtonsUp, {0, 0, 1, 0, 1, 0}},
          {{kLost, {kLeftDown}}, &kButtonsUp, {0, 0, 0, 0, 1, 0}},
          {{kRead, {}}, &kButtonsUp, {0, 0, 0, 0, 0, 0}}}},
        {"an overflow while the button is held",
         {{{kLost, {}}, &kLeftHeld, {0, 0, 1, 0, 1, 0}}, {{kRead, {}}, &kLeftHeld, {0, 0, 1, 0, 0, 0}}}},
        {"a press the state shows before the buffer does",
         {{{kRead, {}}, &kLeftHeld, {0, 0, 1, 0, 1, 0}},
          {{kRead, {kLeftDown, kLeftUp}}, &kButtonsUp, {0, 0, 0, 0, 1, 0}},
          {{kRead, {}}, &kButtonsUp, {0, 0, 0, 0, 0, 0}}}},
        {"a failed state read: the events wait",
         {{{kRead, {kLeftDown, kLeftUp}}, nullptr, {0, 0, 0, 0, 0, 0}},
          {{kRead, {}}, &kButtonsUp, {0, 0, 1, 0, 1, 0}},
          {{kRead, {}}, &kButtonsUp, {0, 0, 0, 0, 1, 0}}}},
        {"a failed buffered read",
         {{{EventRead::kFailed, {}}, &kLeftHeld, {0, 0, 0, 0, 0, 0}}, {{kRead, {}}, &kLeftHeld, {0, 0, 1, 0, 1, 0}}}},
    };
    for (const Case& c : cases) {
        FakeInputPort p;
        InputModel m(p);
        ASSERT_EQ(m.Init(), nullptr);
        // Acquire reads and discards each buffer once. The case's events are pushed only
        // afterwards, so those reads find nothing to take from the script.
        m.Acquire();
        int n = 0;
        for (const MousePoll& poll : c.polls) {
            p.mouseEvents.push_back(poll.buffered);
            if (poll.state) p.mouseReads.push_back(*poll.state);
            // Either failure gives a zero MouseState and one AcquireMouse. When the buffered read
            // fails the state is not read at all, although the table supplies one.
            const bool fails = !poll.state || poll.buffered.read == EventRead::kFailed;
            p.calls.clear();
            const MouseState got = m.ReadMouse();
            const MouseState& e = poll.expected;
            const auto where = [&] { return std::string(c.name) + ", read " + std::to_string(n); };
            EXPECT_EQ(got.dx, e.dx) << where();
            EXPECT_EQ(got.dy, e.dy) << where();
            EXPECT_EQ(got.left, e.left) << where();
            EXPECT_EQ(got.right, e.right) << where();
            EXPECT_EQ(got.leftChanged, e.leftChanged) << where();
            EXPECT_EQ(got.rightChanged, e.rightChanged) << where();
            EXPECT_EQ(p.calls, fails ? std::vector<std::string>{"AcquireMouse"} : std::vector<std::string>{})
                << where();
            p.mouseReads.clear();  // a state the model did not read is not left for the next poll
            ++n;
        }
    }
}

// Unlike the mouse buttons, keys deliver all their waiting changes at one poll. The state speaks
// after the events: at once on the first poll after Acquire or a loss, otherwise when two polls in
// a row show the same difference. Some cases therefore start with an empty poll, which uses up the
// immediate take.
TEST_F(InputModelTest, KeyEventsBetweenTwoPollsArriveInOrderAtTheNextPoll) {
    // The codes do not follow the order of typing: kShift, 0x2A, lies below kB, 0x30. A scan of
    // the state by code would give Shift first, so the case that presses b first tells event order
    // from code order.
    constexpr uint8_t kA = 0x1E, kB = 0x30, kShift = 0x2A;
    const EventRead kRead = EventRead::kRead;
    // One poll: the buffered read, the keys down in the state, the changes the poll gives, and
    // whether its state read fails.
    struct OnePoll {
        FakeEventRead buffered;
        std::vector<uint8_t> held;
        Changes changes;
        bool stateFails = false;
    };
    struct Case {
        const char* name;
        std::vector<OnePoll> polls;
    };
    // Two cases share their first two polls: at the second the state shows kA down, which is noted
    // in m_stateAhead and not reported. If the events then arrive, they give the press and release
    // once each; if none arrives and the key is still down, the third poll reports the press from
    // the state.
    const Case cases[] = {
        {"a tap inside one frame", {{{kRead, {{kA, true}, {kA, false}}}, {}, {{kA, true}, {kA, false}}}}},
        {"Shift and b typed inside one frame",
         {{{kRead, {{kShift, true}, {kB, true}, {kB, false}, {kShift, false}}},
           {},
           {{kShift, true}, {kB, true}, {kB, false}, {kShift, false}}}}},
        {"b, then Shift held: the order of the events, not of the codes",
         {{{kRead, {{kB, true}, {kShift, true}}}, {kB, kShift}, {{kB, true}, {kShift, true}}},
          {{kRead, {}}, {kB, kShift}, {}}}},
        {"one key tapped twice inside one frame",
         {{{kRead, {{kA, true}, {kA, false}, {kA, true}, {kA, false}}},
           {},
           {{kA, true}, {kA, false}, {kA, true}, {kA, false}}}}},
        {"a key held while the device was acquired", {{{kRead, {}}, {kA}, {{kA, true}}}, {{kRead, {}}, {kA}, {}}}},
        {"a key held while events were lost",
         {{{kRead, {}}, {}, {}}, {{EventRead::kLost, {}}, {kA}, {{kA, true}}}, {{kRead, {}}, {kA}, {}}}},
        {"the state read ahead of the events: they tell the order",
         {{{kRead, {}}, {}, {}},
          {{kRead, {{kShift, true}, {kA, true}}}, {kA}, {{kShift, true}, {kA, true}}},
          {{kRead, {{kShift, false}, {kA, false}}}, {}, {{kShift, false}, {kA, false}}}}},
        {"a press the state shows before the buffer does",
         {{{kRead, {}}, {}, {}},
          {{kRead, {}}, {kA}, {}},
          {{kRead, {{kA, true}, {kA, false}}}, {}, {{kA, true}, {kA, false}}}}},
        {"a change no event tells of: the state's at the second poll",
         {{{kRead, {}}, {}, {}}, {{kRead, {}}, {kA}, {}}, {{kRead, {}}, {kA}, {{kA, true}}}}},
        {"a failed state read: the events wait",
         {{{kRead, {{kA, true}}}, {}, {}, true}, {{kRead, {{kA, false}}}, {}, {{kA, true}, {kA, false}}}}},
    };
    for (const Case& c : cases) {
        FakeInputPort p;
        InputModel m(p);
        ASSERT_EQ(m.Init(), nullptr);
        m.Acquire();
        int n = 0;
        for (const OnePoll& poll : c.polls) {
            // Needed even when the state read is to fail: the events are read first, so the script
            // is used up either way.
            p.keyboardEvents.push_back(poll.buffered);
            std::memset(p.keyboard, 0, sizeof p.keyboard);
            for (uint8_t code : poll.held) p.keyboard[code] = 0x80;
            p.keyboardReads = !poll.stateFails;
            EXPECT_EQ(Poll(m), poll.changes) << c.name << ", poll " << n;
            ++n;
        }
    }
}

// Both events are scripted before Acquire, whose discarding reads use them up. Had the key event
// survived, the poll would give 0x1E down and then, from the state, up again.
TEST_F(InputModelTest, AcquiringDropsWhatTheBuffersHeld) {
    ASSERT_EQ(model.Init(), nullptr);
    port.keyboardEvents.push_back({EventRead::kRead, {{0x1E, true}}});
    port.mouseEvents.push_back({EventRead::kRead, {kLeftDown}});
    model.Acquire();
    EXPECT_EQ(Poll(model), Changes{});
    port.mouseReads.push_back(kButtonsUp);
    const MouseState m = model.ReadMouse();
    EXPECT_EQ(m.left, 0);
    EXPECT_EQ(m.leftChanged, 0);
}

// The comparisons are strict: 500 either way sets nothing and 501 sets one bit. Full deflection on
// both axes sets two, and 0x7F, with bit 7 clear, is not fire.
TEST(JoystickBits, Thresholds) {
    struct Case {
        int32_t x, y;
        uint8_t button;
        uint8_t bits;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {500, 500, 0, 0},
        {-500, -500, 0, 0},
        {501, 0, 0, kJoyRight},
        {-501, 0, 0, kJoyLeft},
        {0, 501, 0, kJoyDown},
        {0, -501, 0, kJoyUp},
        {1000, -1000, 0, kJoyRight | kJoyUp},
        {-1000, 1000, 0x80, kJoyLeft | kJoyDown | kJoyFire},
        {0, 0, 0x7F, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoystickBitsOf({c.x, c.y, c.button}), c.bits) << c.x << "," << c.y << " button " << int(c.button);
}

// The flag is tested twice, when polling and when fetching. After a good poll the stored bits are
// left and fire, yet JoystickBits(false) still gives 0.
TEST_F(InputModelTest, JoystickNeedsTheControllerAndTheSetting) {
    port.joystick = true;
    ASSERT_EQ(model.Init(), nullptr);
    port.joystickPolls = {true, true};
    port.joystickReads = {{-900, 0, 0x80}, {-900, 0, 0x80}};
    port.calls.clear();
    model.PollJoystick(false);
    EXPECT_EQ(model.JoystickBits(false), 0);
    EXPECT_TRUE(port.calls.empty()) << "not polled while off";
    model.PollJoystick(true);
    EXPECT_EQ(model.JoystickBits(true), kJoyLeft | kJoyFire);
    EXPECT_EQ(model.JoystickBits(false), 0);

    // The fake's joystick field is false by default, so OpenJoystick fails while Init succeeds.
    // The scripted read would give kJoyRight if the model asked for it.
    FakeInputPort none;
    InputModel without(none);
    ASSERT_EQ(without.Init(), nullptr);
    none.joystickPolls = {true};
    none.joystickReads = {{900, 0, 0}};
    none.calls.clear();
    without.PollJoystick(true);
    EXPECT_EQ(without.JoystickBits(true), 0);
    EXPECT_TRUE(none.calls.empty()) << "no controller: never polled";
}

// A failed poll and a failed read each use up an attempt, but only the failed poll reacquires. The
// second and third cases fail twice, and their call lists show that no third attempt follows.
TEST_F(InputModelTest, JoystickMakesAtMostTwoAttempts) {
    struct Case {
        std::vector<bool> polls;
        std::vector<JoystickDeviceState> reads;
        uint8_t bits;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {{false, true}, {{0, 900, 0}}, kJoyDown, {"PollJoystick", "AcquireJoystick", "PollJoystick", "ReadJoystick"}},
        {{false, false}, {}, 0, {"PollJoystick", "AcquireJoystick", "PollJoystick", "AcquireJoystick"}},
        {{true, true}, {}, 0, {"PollJoystick", "ReadJoystick", "PollJoystick", "ReadJoystick"}},
        {{true}, {{0, -900, 0}}, kJoyUp, {"PollJoystick", "ReadJoystick"}},
    };
    for (const Case& c : cases) {
        FakeInputPort p;
        p.joystick = true;
        InputModel m(p);
        ASSERT_EQ(m.Init(), nullptr);
        p.calls.clear();
        p.joystickPolls.assign(c.polls.begin(), c.polls.end());
        p.joystickReads.assign(c.reads.begin(), c.reads.end());
        m.PollJoystick(true);
        EXPECT_EQ(m.JoystickBits(true), c.bits);
        EXPECT_EQ(p.calls, c.calls);
    }
}

}  // namespace
