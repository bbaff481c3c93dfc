// Synthesised drive noises, the same on every run: the spindle motor's hum (a fundamental with
// two harmonics, beating at the disk's rotation, over low-passed hiss), the head's step clicks
// (short decaying bursts of filtered noise), and the motor's rise and fall in pitch and level.
// The running loop holds a whole number of every period it uses, so it loops without a seam.
#include "chips/sound/drive_noise_synth.h"

#include <algorithm>
#include <cmath>

DriveNoiseSounds g_DriveNoiseSounds;

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kHumCycles = 240;     // fundamental periods in the running loop (about 245 Hz)
constexpr double kRotationCycles = 5;  // rotations in the running loop (about 5 Hz, 300 rpm)
constexpr double kHumLevel = 900;
constexpr double kHissLevel = 500;
constexpr double kClickLevel = 7000;
constexpr uint32_t kClickSamples = 400;
constexpr uint32_t kStepSamples = 132;  // 3 ms a track

// A fixed pseudo-random sequence in -1..1.
struct Noise {
    uint32_t state;
    double Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<int32_t>(state) / 2147483648.0;
    }
};

// Hum at phase `turns` (fundamental periods) and rotation position `rotation` (0-1 a turn).
double Hum(double turns, double rotation) {
    const double beat = 0.75 + 0.25 * std::sin(kTwoPi * rotation);
    return kHumLevel * beat *
           (std::sin(kTwoPi * turns) + 0.5 * std::sin(2 * kTwoPi * turns + 1.0) +
            0.25 * std::sin(3 * kTwoPi * turns + 2.0));
}

// Low-passed hiss; the loop runs the filter round twice so its end meets its start.
void AddHiss(int16_t* out, uint32_t count, double level, uint32_t seed, bool circular) {
    Noise noise{seed};
    double y = 0;
    const int32_t passes = circular ? 2 : 1;
    for (int32_t pass = 0; pass < passes; ++pass) {
        noise.state = seed;
        for (uint32_t i = 0; i < count; ++i) {
            y += 0.08 * (noise.Next() - y);
            if (pass == passes - 1)
                out[i] = static_cast<int16_t>(std::clamp(out[i] + level * 4 * y, -32768.0, 32767.0));
        }
    }
}

void AddClick(int16_t* out, uint32_t count, uint32_t at, uint32_t seed) {
    Noise noise{seed};
    double y = 0;
    for (uint32_t i = 0; i < kClickSamples && at + i < count; ++i) {
        y += 0.5 * (noise.Next() - y);
        const double envelope = std::exp(-static_cast<double>(i) / 60.0);
        out[at + i] = static_cast<int16_t>(std::clamp(out[at + i] + kClickLevel * envelope * y, -32768.0, 32767.0));
    }
}

// The running motor's hum from sample `first` of the loop on, so a noise that continues into
// the loop meets it.
void FillRunningHum(int16_t* out, uint32_t count, uint32_t first) {
    for (uint32_t i = 0; i < count; ++i) {
        const double t = static_cast<double>((first + i) % kMotorRunSamples) / kMotorRunSamples;
        out[i] = static_cast<int16_t>(Hum(kHumCycles * t, kRotationCycles * t));
    }
}

// Hum whose speed (0-1 of the running speed) and level follow `profile` over the sound.
template <typename Profile>
void FillChangingHum(int16_t* out, uint32_t count, Profile profile) {
    double turns = 0, rotation = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const double x = static_cast<double>(i) / count;
        const double speed = profile(x);
        turns += speed * kHumCycles / kMotorRunSamples;
        rotation += speed * kRotationCycles / kMotorRunSamples;
        out[i] = static_cast<int16_t>(speed * Hum(turns, rotation));
    }
}

struct Synthesis {
    Synthesis() {
        DriveNoiseSounds& s = g_DriveNoiseSounds;
        FillRunningHum(s.motorRun, kMotorRunSamples, 0);
        AddHiss(s.motorRun, kMotorRunSamples, kHissLevel, 1, true);

        FillChangingHum(s.motorOn, kMotorOnSamples, [](double x) { return 0.3 + 0.7 * std::sqrt(x); });
        AddHiss(s.motorOn, kMotorOnSamples, kHissLevel, 2, false);
        AddClick(s.motorOn, kMotorOnSamples, 0, 3);  // the head loads

        FillChangingHum(s.motorOff, kMotorOffSamples, [](double x) { return (1 - x) * (1 - x); });
        AddHiss(s.motorOff, kMotorOffSamples, kHissLevel * 0.5, 4, false);

        FillRunningHum(s.seekShort, kSeekShortSamples, kMotorRunSamples - kSeekShortSamples);
        AddClick(s.seekShort, kSeekShortSamples, 0, 5);

        FillRunningHum(s.seekLong, kSeekLongSamples, kMotorRunSamples - kSeekLongSamples);
        for (uint32_t at = 0, n = 0; at + kClickSamples < kSeekLongSamples - 1000; at += kStepSamples, ++n)
            AddClick(s.seekLong, kSeekLongSamples, at, 6 + n);
    }
} g_synthesis;

}  // namespace
