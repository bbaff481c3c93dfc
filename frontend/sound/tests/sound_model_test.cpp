// The sound output against a scripted device: set-up failures, the played count, the writer's
// ring arithmetic, the wait for room that paces the emulation and its bounds, lost buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "frontend/sound/sound_model.h"
#include "frontend/sound/tests/fake_sound_port.h"

namespace {

// One frame of sound at 50 Hz: 44,100 / 50 = 882 sample frames.
constexpr uint32_t kFrame50Hz = 882 * kSampleFrameBytes;  // 3,528 bytes

// The bytes count up from first and wrap after 255, so a part copied from the wrong place in the
// block is likely to show.
std::vector<uint8_t> Samples(uint32_t bytes, uint8_t first = 1) {
    std::vector<uint8_t> s(bytes);
    std::iota(s.begin(), s.end(), first);
    return s;
}

// The port is declared before the output, which keeps a reference to it. SetUp leaves a running
// output with the writer at 0 and an empty call list, so a test sees only the calls it causes.
struct SoundOutputTest : ::testing::Test {
    FakeSoundPort port;
    SoundOutput sound{port};

    void SetUp() override {
        ASSERT_EQ(sound.Init(false), nullptr);
        sound.Start();
        port.calls.clear();
    }
    // Moves the writer to a position without waiting.
    void WriteTo(uint32_t position) {
        // The block is as long as the position, so this works only while the writer is still at 0,
        // and for positions from 1 to kLargestWrite.
        const std::vector<uint8_t> s = Samples(position);
        sound.Write(s.data(), static_cast<int32_t>(position), false);
        ASSERT_EQ(sound.WritePosition(), position);
        port.calls.clear();
    }
};

// Fails each step in turn. The step number picks both the failure and the expected message, so the
// messages must stand in the order of SoundStep.
TEST(SoundOutputInit, EachFailedStepGivesItsMessageAndLeavesASilentUnpacedOutput) {
    const char* messages[] = {
        "Unable to create Direct Sound device.",    "Unable to set cooperative level.",
        "Unable to create primary audio buffer.",   "Unable to set primary audio buffer format.",
        "Unable to create secondary audio buffer.",
    };
    for (int step = 0; step < kSoundSteps; ++step) {
        FakeSoundPort port;
        port.failingStep = step;
        SoundOutput sound(port);
        EXPECT_STREQ(sound.Init(true), messages[step]);
        EXPECT_FALSE(sound.On());
        EXPECT_EQ(port.calls.back(), "ReleaseAll");
        port.calls.clear();
        sound.Start();
        const std::vector<uint8_t> s = Samples(kFrame50Hz);
        sound.Write(s.data(), kFrame50Hz, true);
        EXPECT_EQ(sound.Played(), 882);
        sound.Stop();
        // Cursor reads are not in the call list, so they are checked separately through the port's
        // counter. The 882 from Played is therefore the fixed answer without a device.
        EXPECT_TRUE(port.calls.empty()) << "step " << step;
        EXPECT_EQ(port.reads, 0u);
    }
    EXPECT_STREQ(kAudioErrorCaption, "Audio Error");
}

TEST(SoundOutputInit, ClearsTheRingAndLoopsSilenceFromZero) {
    FakeSoundPort port;
    SoundOutput sound(port);
    ASSERT_EQ(sound.Init(true), nullptr);
    EXPECT_TRUE(port.stickySeen);
    EXPECT_TRUE(sound.On());
    EXPECT_FALSE(sound.Playing());
    EXPECT_EQ(port.calls, (std::vector<std::string>{"Open 0", "Open 1", "Open 2", "Open 3", "Open 4", "Lock 0 16384",
                                                    "Unlock", "Rewind", "PlayLooping"}));
    // The fake ring starts filled with 0xAA, so zeros here prove that Init cleared it.
    EXPECT_EQ(port.ring, std::vector<uint8_t>(kRingBytes, 0));
}

// The 7 put into the ring stands for old sound, which must not be heard again after a restart.
TEST_F(SoundOutputTest, StartRestartsFromAClearedRingAtZero) {
    WriteTo(1000);
    port.ring[5] = 7;
    sound.Stop();
    EXPECT_FALSE(sound.Playing());
    sound.Start();
    EXPECT_TRUE(sound.Playing());
    EXPECT_EQ(sound.WritePosition(), 0u);
    EXPECT_EQ(port.calls, (std::vector<std::string>{"Stop", "Lock 0 16384", "Unlock", "Rewind", "PlayLooping"}));
    EXPECT_EQ(port.ring[5], 0);
}

// Each count is the distance from the previous read around the ring, divided by 4 and rounded
// down. The remainder is lost, not carried: after the read at 3,631 the next one counts (16,380 -
// 3,631) / 4 = 3,187 frames. A step back from 400 to 396 reads as 16,380 bytes forward, or 4,095
// frames.
TEST_F(SoundOutputTest, PlayedCountsWholeFramesAroundTheRing) {
    struct Read {
        int64_t cursor;
        int32_t played;
    };
    const Read reads[] = {
        {100, 0},  // the first after a start
        {100 + 3528, 882},
        {3628 + 3, 0},  // part of a frame
        {16380, (16380 - 3631) / 4},
        {20, (16384 - 16380 + 20) / 4},  // past the end
        {-1, 0},                         // a failed read
        {400, 0},                        // the first after it
        {400, 0},
        {396, 4095},  // just behind: almost the whole ring
    };
    for (const Read& r : reads) {
        port.cursor = {r.cursor};
        EXPECT_EQ(sound.Played(), r.played) << "cursor " << r.cursor;
    }
    // Start must forget the last position; measured from 396, a cursor at 1,000 would give 151
    // frames.
    sound.Start();
    port.cursor = {1000};
    EXPECT_EQ(sound.Played(), 0) << "the first after a restart";
}

// From 16,000 only 384 bytes are left before the ring's end, so the other 3,144 go to its start
// and the writer ends there. The pattern starts at 3 to differ from what WriteTo left in the ring.
TEST_F(SoundOutputTest, AWrappingBlockIsSplitInTwoAndTheWriterWraps) {
    WriteTo(16000);
    port.cursor = {16000};  // the whole ring is free
    const std::vector<uint8_t> s = Samples(kFrame50Hz, 3);
    sound.Write(s.data(), kFrame50Hz, true);
    EXPECT_EQ(sound.WritePosition(), kFrame50Hz - 384);
    EXPECT_TRUE(std::equal(s.begin(), s.begin() + 384, port.ring.begin() + 16000));
    EXPECT_TRUE(std::equal(s.begin() + 384, s.end(), port.ring.begin()));
    EXPECT_EQ(port.calls, (std::vector<std::string>{"Lock 16000 3528", "Unlock"}));
}

// The missing room is turned into whole milliseconds. With 441 frames missing it is 10 ms, which
// sleeps 5; with 397 it is 9 ms, which only reads the cursor again. The room is measured afresh
// after each sleep, so 20 ms missing sleeps 10, and the 10 ms still missing then sleep 5.
TEST_F(SoundOutputTest, TheWaitSleepsHalfTheMissingTimeFromTenMillisecondsAndSpinsBelow) {
    struct Case {
        const char* what;
        std::deque<int64_t> cursor;  // relative to the writer at 4,000
        std::vector<std::string> sleeps;
        uint32_t reads;
    };
    // Room is the distance to the cursor less one sample frame; a block of 882 frames.
    const Case cases[] = {
        {"room enough", {3528 + 4}, {}, 1},
        {"10 ms missing", {(882 - 441) * 4 + 4, 3528 + 4}, {"Sleep 5"}, 2},
        {"9 ms missing", {(882 - 397) * 4 + 4, 3528 + 4}, {}, 2},
        {"20 ms, then 10 ms missing", {4, 441 * 4 + 4, 3532}, {"Sleep 10", "Sleep 5"}, 3},
        {"one frame short spins", {3528, 3532}, {}, 2},
    };
    for (const Case& c : cases) {
        FakeSoundPort p;
        SoundOutput s(p);
        ASSERT_EQ(s.Init(false), nullptr);
        s.Start();
        const std::vector<uint8_t> block = Samples(4000);
        s.Write(block.data(), 4000, false);
        p.calls.clear();
        // Removes the default cursor 0, which would otherwise be the first read of the script.
        p.cursor.clear();
        for (int64_t offset : c.cursor) p.cursor.push_back((4000 + offset) % kRingBytes);
        s.Write(block.data(), kFrame50Hz, true);
        std::vector<std::string> sleeps;
        for (const std::string& call : p.calls)
            if (call.compare(0, 6, "Sleep ") == 0) sleeps.push_back(call);
        EXPECT_EQ(sleeps, c.sleeps) << c.what;
        EXPECT_EQ(p.reads, c.reads) << c.what;
        EXPECT_EQ(s.WritePosition(), 4000 + kFrame50Hz) << c.what;
        EXPECT_EQ(s.Counters().sleeps, c.sleeps.size()) << c.what;
        // A block counts as one wait however often it reads the cursor; a single read means that
        // it found room at once.
        EXPECT_EQ(s.Counters().waits, c.reads > 1 ? 1u : 0u) << c.what;
    }
}

// With the writer at 0, a cursor at 3,528 leaves 3,524 bytes of room, 4 too few. At 3,532 the
// block just fits, and the writer stops 4 bytes short of the cursor.
TEST_F(SoundOutputTest, TheWriterNeverCatchesUpWithThePlayCursor) {
    // Exactly the block's bytes free: one sample frame is kept between writer and cursor.
    port.cursor = {3528, 3532};
    const std::vector<uint8_t> s = Samples(kFrame50Hz);
    sound.Write(s.data(), kFrame50Hz, true);
    EXPECT_EQ(port.reads, 2u);
    EXPECT_EQ(sound.WritePosition(), 3528u);
    // The ring is full now: equal positions would have read as empty, so the next block would
    // have overwritten unplayed sound. It waits, and with a cursor that does not move, gives up.
    port.cursor = {3532};
    port.calls.clear();
    sound.Write(s.data(), kFrame50Hz, true);
    EXPECT_EQ(sound.WritePosition(), 3528u);
    EXPECT_EQ(sound.Counters().stalled, 1u);
    EXPECT_EQ(sound.Counters().dropped, 0u);
    // The wait records its sleeps, so the call list is not empty; what must be missing is the lock
    // at the writer's position.
    EXPECT_TRUE(std::find(port.calls.begin(), port.calls.end(), "Lock 3528 3528") == port.calls.end());
}

// A distance of 0 gives the full 16,380 bytes of room, so the largest block fits at the first
// read. The writer then stands at 7,996, one sample frame behind the cursor.
TEST_F(SoundOutputTest, EqualPositionsMeanAnEmptyRing) {
    WriteTo(8000);
    port.cursor = {8000};
    const std::vector<uint8_t> s = Samples(kLargestWrite);
    sound.Write(s.data(), kLargestWrite, true);
    EXPECT_EQ(port.reads, 1u);
    EXPECT_EQ(sound.WritePosition(), (8000 + kLargestWrite) % kRingBytes);
}

// Covers both kinds of wait, since the limit has to end a sleeping wait as well as a spinning one.
// Such a block counts as stalled, not as dropped.
TEST_F(SoundOutputTest, AWaitForACursorThatStoppedIsBounded) {
    port.cursor = {100};  // 96 bytes of room, forever
    port.msPerRead = 0;   // reads take no time: only sleeps move the clock
    const std::vector<uint8_t> s = Samples(kFrame50Hz);
    sound.Write(s.data(), kFrame50Hz, true);
    EXPECT_EQ(sound.Counters().stalled, 1u);
    EXPECT_EQ(sound.Counters().dropped, 0u);
    EXPECT_EQ(sound.Counters().writes, 0u);
    EXPECT_GE(port.now, kWaitLimitMs);
    // About 19 ms of room are missing and each sleep takes half of that, so the last sleep can
    // overrun the limit by a few milliseconds.
    EXPECT_LT(port.now, kWaitLimitMs + 20);

    FakeSoundPort spinning;  // little missing: the wait spins, each read taking 1 ms
    SoundOutput other(spinning);
    ASSERT_EQ(other.Init(false), nullptr);
    other.Start();
    // Room is 2,996 bytes, so 532 are missing, about 3 ms: too little to sleep. Only the reads
    // move the clock, and 200 of them use up the limit.
    spinning.cursor = {3000};
    other.Write(s.data(), kFrame50Hz, true);
    EXPECT_EQ(other.Counters().stalled, 1u);
    EXPECT_EQ(spinning.reads, kWaitLimitMs);
    EXPECT_EQ(other.WritePosition(), 0u);
}

// A block above 16,380 bytes could never find room, so it is refused before the cursor is read or
// the ring locked, paced or not. Five sizes written twice make the 10 drops.
TEST_F(SoundOutputTest, BlocksTheRingCannotHoldAreRefused) {
    const std::vector<uint8_t> s = Samples(kRingBytes + 4);
    for (int32_t bytes : {int32_t(kRingBytes), int32_t(kRingBytes + 4), int32_t(kLargestWrite + 1), 0, -4}) {
        sound.Write(s.data(), bytes, true);
        sound.Write(s.data(), bytes, false);
    }
    EXPECT_EQ(sound.Counters().dropped, 10u);
    EXPECT_TRUE(port.calls.empty());
    EXPECT_EQ(port.reads, 0u);
    EXPECT_EQ(sound.WritePosition(), 0u);
}

// A paced block on a running output would wait here, as 4 bytes are free. The first block is
// unpaced and the second meets a stopped output, so both are written at once and the writer
// reaches 7,056.
TEST_F(SoundOutputTest, NoWaitWhileStoppedOrUnpaced) {
    port.cursor = {8};  // almost no room
    const std::vector<uint8_t> s = Samples(kFrame50Hz);
    sound.Write(s.data(), kFrame50Hz, false);
    EXPECT_EQ(port.reads, 0u);
    sound.Stop();
    sound.Write(s.data(), kFrame50Hz, true);
    EXPECT_EQ(port.reads, 0u);
    EXPECT_EQ(sound.WritePosition(), 2 * kFrame50Hz);
    EXPECT_EQ(sound.Counters().framesWritten, 2 * 882u);
}

// The writer stands at 12,852, which is 3,532 bytes before position 0. Less the gap this is
// exactly one block, so the failed read leads to a write without waiting.
TEST_F(SoundOutputTest, AFailedCursorReadCountsAsPositionZero) {
    WriteTo(16384 - 3528 - 4);
    port.cursor = {-1};  // position 0: exactly room for the block
    const std::vector<uint8_t> s = Samples(kFrame50Hz);
    sound.Write(s.data(), kFrame50Hz, true);
    EXPECT_EQ(port.reads, 1u);
    EXPECT_EQ(sound.WritePosition(), 16384u - 4);
}

// Three restores allow at most four locks, so the fifth kLost of the "stays lost" case is never
// taken. A failed restore uses up an attempt too, but only a successful one starts the ring
// playing again. A failure other than a lost ring is not retried.
TEST_F(SoundOutputTest, ALostRingIsRestoredABoundedNumberOfTimes) {
    using L = LockResult;
    struct Case {
        const char* what;
        std::deque<L> locks;
        bool restores;
        std::vector<std::string> calls;
        bool written;
    };
    const Case cases[] = {
        {"lost once", {L::kLost}, true, {"Lock 0 3528", "Restore", "PlayLooping", "Lock 0 3528", "Unlock"}, true},
        {"restore fails, then works",
         {L::kLost, L::kLost},
         false,
         {"Lock 0 3528", "Restore", "Lock 0 3528", "Restore", "Lock 0 3528", "Unlock"},
         true},
        {"stays lost",
         {L::kLost, L::kLost, L::kLost, L::kLost, L::kLost},
         true,
         {"Lock 0 3528", "Restore", "PlayLooping", "Lock 0 3528", "Restore", "PlayLooping", "Lock 0 3528", "Restore",
          "PlayLooping", "Lock 0 3528"},
         false},
        {"other failure", {L::kFailed}, true, {"Lock 0 3528"}, false},
    };
    for (const Case& c : cases) {
        FakeSoundPort p;
        SoundOutput s(p);
        ASSERT_EQ(s.Init(false), nullptr);
        p.calls.clear();
        // The lock script is set only after Init, whose clearing of the ring locks it too and
        // would take the first answer.
        p.locks = c.locks;
        p.restores = c.restores;
        const std::vector<uint8_t> block = Samples(kFrame50Hz);
        s.Write(block.data(), kFrame50Hz, false);
        EXPECT_EQ(p.calls, c.calls) << c.what;
        EXPECT_EQ(s.WritePosition(), c.written ? kFrame50Hz : 0u) << c.what;
        EXPECT_EQ(s.Counters().dropped, c.written ? 0u : 1u) << c.what;
        EXPECT_EQ(s.Counters().stalled, 0u) << c.what;
    }
}

// After Release the output is off, so Stop and Start no longer reach the port.
TEST_F(SoundOutputTest, ReleaseEndsTheOutput) {
    sound.Release();
    EXPECT_EQ(port.calls, std::vector<std::string>{"ReleaseAll"});
    EXPECT_FALSE(sound.On());
    port.calls.clear();
    sound.Stop();
    sound.Start();
    EXPECT_TRUE(port.calls.empty());
}

}  // namespace
