// The drive noise chain's lengths, chaining and looping, and the mix helpers.
#include <numeric>

#include "chips/sound/tests/sound_fixture.h"

namespace {

// Adds `length` samples of the chain into a zeroed buffer.
std::vector<int32_t> Mix(int32_t length) {
    std::vector<int32_t> mono(static_cast<size_t>(length), 0);
    MixDriveNoise(mono.data(), length);
    return mono;
}

// Exact comparison of n samples, mono from index at against the recording from index from. Nothing
// is bounds-checked, so callers must keep both ranges inside their arrays.
bool Plays(const DriveNoiseSample& noise, const std::vector<int32_t>& mono, size_t at, uint32_t from, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i)
        if (mono[at + i] != noise.samples[from + i]) return false;
    return true;
}

TEST(DriveNoise, RecordingsHaveTheirLengthsAndChains) {
    const struct {
        const DriveNoiseSample* noise;
        uint32_t count;
        const DriveNoiseSample* next;
    } kNoises[] = {
        {&g_DriveNoiseMotorOn, 17420, &g_DriveNoiseMotorRun},
        {&g_DriveNoiseMotorRun, 43252, &g_DriveNoiseMotorRun},
        {&g_DriveNoiseSeekShort, 2211, &g_DriveNoiseMotorRun},
        {&g_DriveNoiseSeekLong, 13539, &g_DriveNoiseMotorRun},
        {&g_DriveNoiseMotorOff, 13182, nullptr},
    };
    uint32_t total = 0;
    for (const auto& n : kNoises) {
        EXPECT_EQ(n.noise->count, n.count);
        EXPECT_EQ(n.noise->next, n.next);
        const int16_t* s = n.noise->samples;
        // The sum is 64-bit because one square can reach 2^30, so a few loud samples would
        // overflow 32 bits.
        const int64_t energy =
            std::accumulate(s, s + n.count, int64_t{0}, [](int64_t a, int16_t v) { return a + v * v; });
        // The quotient is the mean square, so 10000 corresponds to an RMS level of 100.
        EXPECT_GT(energy / n.count, 10000) << "audible";
        total += n.count;
    }
    EXPECT_EQ(total, 89604u);
}

TEST(DriveNoise, MotorStartRunsIntoTheLoop) {
    PlayDriveNoise(&g_DriveNoiseMotorOn);
    const std::vector<int32_t> mono = Mix(20000);
    EXPECT_TRUE(Plays(g_DriveNoiseMotorOn, mono, 0, 0, 17420));
    // 20000 - 17420 leaves 2580 samples for the loop, which must begin at its first sample with no
    // gap; its position then stands at 2580.
    EXPECT_TRUE(Plays(g_DriveNoiseMotorRun, mono, 17420, 0, 2580));
    EXPECT_EQ(g_DriveNoiseCurrent, &g_DriveNoiseMotorRun);
    EXPECT_EQ(g_DriveNoiseMotorRun.position, 2580u);
}

TEST(DriveNoise, RunningMotorLoopsAndAddsToTheBuffer) {
    PlayDriveNoise(&g_DriveNoiseMotorRun);
    // The buffer starts at 1000 rather than 0, so a mixer that overwrites instead of adding would
    // fail. Its 50000 samples pass the loop's 43252 once, and the last one is loop sample 6747.
    std::vector<int32_t> mono(50000, 1000);
    MixDriveNoise(mono.data(), 50000);
    EXPECT_EQ(mono[43252], 1000 + g_DriveNoiseMotorRun.samples[0]);
    EXPECT_EQ(mono[49999], 1000 + g_DriveNoiseMotorRun.samples[49999 - 43252]);
}

TEST(DriveNoise, MotorStopEndsInSilence) {
    PlayDriveNoise(&g_DriveNoiseMotorOff);
    // Leaves 182 of the 13182 samples, so the recording runs out inside the next call and the
    // other 818 samples must stay zero.
    Mix(13000);
    const std::vector<int32_t> mono = Mix(1000);
    EXPECT_TRUE(Plays(g_DriveNoiseMotorOff, mono, 0, 13000, 182));
    EXPECT_EQ(std::count(mono.begin() + 182, mono.end(), 0), 1000 - 182);
    EXPECT_EQ(g_DriveNoiseCurrent, nullptr);
    const std::vector<int32_t> after = Mix(100);
    EXPECT_EQ(std::count(after.begin(), after.end(), 0), 100);
}

TEST(DriveNoise, PlayingAgainRestartsAndCutsOff) {
    PlayDriveNoise(&g_DriveNoiseSeekLong);
    // Moves the position off zero, so the next check can tell a restart from a continuation.
    Mix(500);
    PlayDriveNoise(&g_DriveNoiseSeekLong);
    EXPECT_TRUE(Plays(g_DriveNoiseSeekLong, Mix(100), 0, 0, 100));
    PlayDriveNoise(&g_DriveNoiseSeekShort);
    // Ten samples past the recording's end make the chain step on to the motor loop.
    EXPECT_TRUE(Plays(g_DriveNoiseSeekShort, Mix(2211 + 10), 0, 0, 2211));
    EXPECT_EQ(g_DriveNoiseCurrent, &g_DriveNoiseMotorRun);
    PlayDriveNoise(nullptr);
    EXPECT_EQ(Mix(0).size(), 0u);
}

TEST(MixHelpers, ClampToStereo16) {
    // The count passed below is in stereo pairs: 3 for these six values.
    const int32_t stereo[] = {40000, -40000, 32767, -32768, 12, -5};
    int16_t out[6];
    ClampToStereo16(stereo, out, 3);
    EXPECT_EQ(std::vector<int16_t>(out, out + 6), (std::vector<int16_t>{32767, -32768, 32767, -32768, 12, -5}));
}

TEST(MixHelpers, StereoToMonoRoundsDown) {
    // The pair -1, 0 averages to -0.5 and must give -1, where integer division would give 0. The
    // full-scale pairs sum to 65534 and -65536, beyond 16 bits.
    const int16_t pairs[] = {-1, 0, 32767, 32767, -32768, -32768, 3, 4};
    int16_t mono[4];
    StereoToMono16(pairs, mono, 4);
    EXPECT_EQ(std::vector<int16_t>(mono, mono + 4), (std::vector<int16_t>{-1, 32767, -32768, 3}));
    int16_t inPlace[] = {-1, 0, 3, 4};
    // Each average is written to both halves of its pair, so the data stays stereo in layout.
    StereoToMonoInPlace(inPlace, 2);
    EXPECT_EQ(std::vector<int16_t>(inPlace, inPlace + 4), (std::vector<int16_t>{-1, -1, 3, 3}));
}

TEST(MixHelpers, MonoToStereo) {
    // -70000 lies outside the 16-bit range and must come through unclamped.
    const int32_t mono[] = {7, -70000};
    int32_t stereo[4];
    MonoToStereo(mono, stereo, 2);
    EXPECT_EQ(std::vector<int32_t>(stereo, stereo + 4), (std::vector<int32_t>{7, 7, -70000, -70000}));
}

}  // namespace
