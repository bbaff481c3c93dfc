// The key changes waiting for a poll: a burst beyond what waits still ends in the state, an
// event repeating the latest state is no change.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/input/key_change_queue.h"

namespace {

TEST(KeyChangeQueue, ABurstBeyondWhatWaitsEndsInTheState) {
    for (const bool endsDown : {false, true}) {
        KeyChangeQueue queue;
        // Even steps press and odd ones release, so no event repeats the one before it and the
        // whole burst consists of real changes, three times what can wait.
        for (size_t i = 0; i < 3 * KeyChangeQueue::kMaxPending; ++i) queue.Add(0x1E, i % 2 == 0);
        if (endsDown) queue.Add(0x1E, true);
        uint8_t state[256] = {};
        state[0x1E] = endsDown ? 0x80 : 0;
        std::vector<KeyChange> out;
        queue.Poll(state, out);
        EXPECT_EQ(queue.Down(0x1E), endsDown);
        EXPECT_GE(out.size(), KeyChangeQueue::kMaxPending);
        // The one extra change leaves room for the poll to close the gap between the last waiting
        // change and the state.
        EXPECT_LE(out.size(), KeyChangeQueue::kMaxPending + 1);
        // Changes must still alternate from a press after the overflow: an odd count ends down, an
        // even one up.
        for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].down, i % 2 == 0) << i;
        EXPECT_EQ(out.back().down, endsDown);
        out.clear();
        queue.Poll(state, out);
        EXPECT_TRUE(out.empty());
    }
}

TEST(KeyChangeQueue, AnEventRepeatingTheLatestStateIsNoChange) {
    KeyChangeQueue queue;
    const uint8_t up[256] = {};
    std::vector<KeyChange> out;
    // The key was never pressed, so this release repeats the initial state; with the second press
    // below, two of the four events vanish.
    queue.Add(0x30, false);
    queue.Add(0x1E, true);
    queue.Add(0x1E, true);
    queue.Add(0x1E, false);
    queue.Poll(up, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out[0].code == 0x1E && out[0].down);
    EXPECT_TRUE(out[1].code == 0x1E && !out[1].down);
    out.clear();
    queue.Add(0x1E, true);
    queue.DropPending();
    queue.Poll(up, out);
    EXPECT_TRUE(out.empty()) << "what waited was dropped; the state says up";
}

}  // namespace
