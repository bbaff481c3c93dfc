// Key scripts: their events by frame, the errors with their line numbers, the key names.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "machine/host.h"
#include "tools/machine_run/headless_host.h"
#include "tools/machine_run/key_names.h"
#include "tools/machine_run/key_script.h"

namespace {

// The script mixes a comment, a blank line, indentation and an upper-case key name, none of which
// may shift the timing; `key A` must give the same code as `key a`, with no shift key added.
TEST(KeyScript, KeyPressesHoldThenReleaseAndLeaveAGap) {
    KeyScript s;
    std::string error;
    ASSERT_TRUE(
        ParseKeyScript("# boot\n\nwait 100\nkey a\n  key A\ndown lshift\nwait 2\nkey help\nup lshift\n", s, error))
        << error;
    // k is the frame where the second key starts: the first goes down at 100, holds for
    // kKeyHoldFrames and is followed by kKeyGapFrames. The second takes just as long, so `down
    // lshift` falls at k + (k - 100) = 2 * k - 100, and `wait 2` puts `key help` at 2 * k - 98.
    // The gap after that key delays `up lshift` too.
    const int64_t k = 100 + kKeyHoldFrames + kKeyGapFrames;
    const std::vector<KeyEvent> expected = {
        {100, 0x1E, true},
        {100 + kKeyHoldFrames, 0x1E, false},
        {k, 0x1E, true},
        {k + kKeyHoldFrames, 0x1E, false},
        {2 * k - 100, 0x2A, true},
        {2 * k - 98, 0xB7, true},
        {2 * k - 98 + kKeyHoldFrames, 0xB7, false},
        {2 * k - 98 + kKeyHoldFrames + kKeyGapFrames, 0x2A, false},
    };
    // Fatal on a mismatch, since the loop below indexes both lists by the expected size.
    ASSERT_EQ(s.events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(s.events[i].frame, expected[i].frame) << i;
        EXPECT_EQ(s.events[i].hostCode, expected[i].hostCode) << i;
        EXPECT_EQ(s.events[i].down, expected[i].down) << i;
    }
    EXPECT_EQ(s.frames, 2 * k - 98 + kKeyHoldFrames + kKeyGapFrames + 1) << "the last release needs a frame";
}

TEST(KeyScript, BadLinesAreReportedWithTheirNumber) {
    using namespace std::string_literals;
    const struct {
        // A std::string and not a char pointer, because the case with a NUL needs its full length;
        // its literal carries the s suffix for the same reason.
        std::string text;
        const char* error;
    } cases[] = {
        {"wait 1\npress a\n", "2: unknown command 'press' (wait, down, up or key)"},
        {"key\n", "1: 'key' needs an argument"},
        {"key a b\n", "1: 'b' after 'key a'"},
        {"\n\nkey f11\n", "3: unknown key name 'f11'"},
        {"wait -3\n", "1: 'wait' takes a number of frames (0 to 100000000), not '-3'"},
        {"wait 12x\n", "1: 'wait' takes a number of frames (0 to 100000000), not '12x'"},
        {"wait 99999999999\n", "1: 'wait' takes a number of frames (0 to 100000000), not '99999999999'"},
        {"up a\n", "1: 'a' is not down"},
        {"down a\nwait 1\ndown a\n", "3: 'a' is down already"},
        {"down a\nkey a\n", "2: 'a' is down already"},
        // Control bytes are shown escaped, never sent to the terminal; a NUL cuts nothing.
        {"key en\x1b[2J\x7fter\n", "1: unknown key name 'en\\x1b[2J\\x7fter'"},
        {"key a\0b\n"s, "1: unknown key name 'a\\x00b'"},
        {"\x01wait 1\n", "1: unknown command '\\x01wait' (wait, down, up or key)"},
        {"key a \x07\n", "1: '\\x07' after 'key a'"},
        {"key back\\slash\n", "1: unknown key name 'back\\\\slash'"},
    };
    for (const auto& c : cases) {
        KeyScript s;
        // A value set beforehand, so that a parse that stores a frame count before it finds the
        // bad line shows up below.
        s.frames = 7;
        std::string error;
        EXPECT_FALSE(ParseKeyScript(c.text, s, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(s.frames, 7) << "a bad script changes nothing";
    }
}

// Plays a script of one key against a keyboard that records its changes. `wait 2` leaves frames 0
// and 1 without any, the press comes at frame 2 and the release kKeyHoldFrames later. Done turns
// true only once the release is out, not at the press.
TEST(KeyScript, ThePlayerSetsTheKeyboardFrameByFrame) {
    KeyScript s;
    std::string error;
    ASSERT_TRUE(ParseKeyScript("wait 2\nkey space\n", s, error));
    ScriptKeyboard keyboard;
    KeyScriptPlayer player(s);
    player.BeforeFrame(0, keyboard);
    player.BeforeFrame(1, keyboard);
    EXPECT_TRUE(keyboard.changes.empty());
    player.BeforeFrame(2, keyboard);
    ASSERT_EQ(keyboard.changes.size(), 1u);
    EXPECT_EQ(keyboard.changes[0].hostCode, 0x39);
    EXPECT_TRUE(keyboard.changes[0].down);
    EXPECT_FALSE(player.Done());
    player.BeforeFrame(2 + kKeyHoldFrames, keyboard);
    ASSERT_EQ(keyboard.changes.size(), 2u);
    EXPECT_EQ(keyboard.changes[1].hostCode, 0x39);
    EXPECT_FALSE(keyboard.changes[1].down);
    EXPECT_TRUE(player.Done());
}

// Lines of one frame keep their order, a key going down and up among them: the host's poll
// hands them to the machine so.
TEST(KeyScript, TheLinesOfOneFrameKeepTheirOrder) {
    // `down` and `up` take no frames, unlike `key`, so without a `wait` all six events fall on
    // frame 0 and a single BeforeFrame call has to deliver them all.
    KeyScript s;
    std::string error;
    ASSERT_TRUE(ParseKeyScript("down lshift\ndown b\nup b\nup lshift\ndown a\nup a\n", s, error)) << error;
    ScriptKeyboard keyboard;
    KeyScriptPlayer player(s);
    player.BeforeFrame(0, keyboard);
    EXPECT_TRUE(player.Done());
    // Host code and direction of each change. Comparing only which keys are down after the frame
    // would miss everything here, as all three end up released.
    const std::vector<std::pair<uint8_t, bool>> expected = {{0x2A, true},  {0x30, true}, {0x30, false},
                                                            {0x2A, false}, {0x1E, true}, {0x1E, false}};
    ASSERT_EQ(keyboard.changes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(keyboard.changes[i].frame, 0) << i;
        EXPECT_EQ(keyboard.changes[i].hostCode, expected[i].first) << i;
        EXPECT_EQ(keyboard.changes[i].down, expected[i].second) << i;
    }
}

// Walks the whole name table through the key map: a name must lead to an ST scan code, no two
// names may share one, and looking the name up must give back the host code in its table row.
TEST(KeyNames, EveryNameTypesItsOwnStKey) {
    ConnectHeadlessHost();  // machine_run's key map
    size_t count = 0;
    const KeyName* names = KeyNameTable(&count);
    // Indexed by ST scan code; the mask with 0x7F keeps the index inside the 128 entries.
    bool seen[128] = {};
    for (size_t i = 0; i < count; ++i) {
        const uint8_t scan = g_DikToStScan[names[i].hostCode];
        EXPECT_NE(scan, 0) << names[i].name;
        EXPECT_FALSE(seen[scan & 0x7F]) << names[i].name << " types an ST key another name types";
        seen[scan & 0x7F] = true;
        EXPECT_EQ(HostKeyCode(names[i].name), names[i].hostCode);
    }
    // The loop proves the codes distinct but not right, so two of them are checked by value.
    EXPECT_EQ(g_DikToStScan[HostKeyCode("help")], 0x62);
    EXPECT_EQ(g_DikToStScan[HostKeyCode("delete")], 0x53);
    EXPECT_EQ(HostKeyCode("nokey"), -1);
}

}  // namespace
