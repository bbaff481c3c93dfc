// The transitions waiting per input: a long burst keeps its end state, an event already seen in
// the state counts once.
#include <gtest/gtest.h>

#include "frontend/input/transition_queue.h"

namespace {

constexpr uint8_t kUp[1] = {0}, kDown[1] = {0x80};

TEST(TransitionQueue, ABurstBeyondWhatWaitsDropsPairsAndEndsInItsState) {
    for (const bool endsDown : {false, true}) {
        TransitionQueue queue(1);
        const int clicks = 3 * TransitionQueue::kMaxPending;
        // With 16 as the limit, 48 clicks make 96 events: the count climbs to 16, then swings
        // between 15 and 16, ending at 16, or at 15 after the extra press.
        for (int i = 0; i < clicks; ++i) {
            queue.Add(0, true);
            queue.Add(0, false);
        }
        if (endsDown) queue.Add(0, true);
        EXPECT_LE(queue.Pending(0), TransitionQueue::kMaxPending);
        int transitions = 0;
        // 32 polls outlast the at most 16 waiting transitions, so the later ones compare against
        // the state and must find nothing new.
        for (int poll = 0; poll < 2 * TransitionQueue::kMaxPending; ++poll) {
            queue.Poll(endsDown ? kDown : kUp);
            transitions += queue.Changed(0);
        }
        EXPECT_EQ(queue.Down(0), endsDown);
        // The input starts up, so an odd number of transitions leaves it down and an even number
        // up.
        EXPECT_EQ(transitions % 2, endsDown ? 1 : 0);
        EXPECT_GE(transitions, TransitionQueue::kMaxPending - 1);
    }
}

TEST(TransitionQueue, AnEventRepeatingTheLatestStateIsNoTransition) {
    TransitionQueue queue(2);
    const uint8_t up[2] = {0, 0};
    queue.Add(1, false);
    queue.Poll(up);
    EXPECT_FALSE(queue.Changed(0));
    queue.Add(0, true);
    queue.Add(0, true);
    EXPECT_EQ(queue.Pending(0), 1);
    const uint8_t state[2] = {0x80, 0};
    // This poll takes the waiting press although the state shows it too; the next one finds state
    // and report equal, so the press counts once.
    queue.Poll(state);
    EXPECT_TRUE(queue.Down(0));
    queue.Poll(state);
    EXPECT_FALSE(queue.Changed(0));
}

}  // namespace
