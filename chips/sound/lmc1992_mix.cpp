// The LMC1992's pass over the frame's sound: the YM weighted as the mix says and added to the
// DMA sound, a first-order bass and treble shelf, then the master and channel volumes. The gains
// and filter coefficients of every setting are tables built once; a sample costs a few
// multiplications.
#include <algorithm>
#include <cmath>

#include "board/timing.h"
#include "chips/sound/lmc1992.h"

namespace {

// The shelves' corners, where half of a boost or cut in dB is reached: the chip is rated for
// its whole +-12 dB at 100 Hz and at 10 kHz.
constexpr double kBassCornerHz = 300.0;
constexpr double kTrebleCornerHz = 3000.0;
constexpr double kPi = 3.14159265358979323846;

// y = b0 x + b1 x' - a1 y', x' and y' the stage's previous input and output.
struct Shelf {
    float b0, b1, a1;
};

double StepGain(int32_t stepsBelowFull) { return std::pow(10.0, -2.0 * stepsBelowFull / 20.0); }

// H(s) = g (s + wz) / (s + wp), by the bilinear transform warped to meet the corner exactly.
Shelf MakeShelf(double cornerHz, double gain, bool treble) {
    const double wc = 2 * kPi * cornerHz, root = std::sqrt(gain);
    const double wz = treble ? wc / root : wc * root, wp = treble ? wc * root : wc / root, g = treble ? gain : 1.0;
    const double k = wc / std::tan(wc / (2.0 * kSampleRate));
    return {static_cast<float>(g * (k + wz) / (k + wp)), static_cast<float>(g * (wz - k) / (k + wp)),
            static_cast<float>((wp - k) / (k + wp))};
}

struct Tables {
    float master[kLmcMasterSteps + 1];
    float side[kLmcSideSteps + 1];
    float ym[3];
    Shelf bass[kLmcToneSteps + 1];
    Shelf treble[kLmcToneSteps + 1];

    Tables() {
        for (int32_t i = 0; i <= kLmcMasterSteps; ++i) master[i] = static_cast<float>(StepGain(kLmcMasterSteps - i));
        for (int32_t i = 0; i <= kLmcSideSteps; ++i) side[i] = static_cast<float>(StepGain(kLmcSideSteps - i));
        ym[kLmcMixYmQuiet] = static_cast<float>(StepGain(6));
        ym[kLmcMixYm] = 1.0f;
        ym[kLmcMixDmaOnly] = 0.0f;
        for (int32_t i = 0; i <= kLmcToneSteps; ++i) {
            const double gain = 1.0 / StepGain(i - kLmcToneFlat);
            bass[i] = MakeShelf(kBassCornerHz, gain, false);
            treble[i] = MakeShelf(kTrebleCornerHz, gain, true);
        }
    }
};
const Tables g_tables;

struct ShelfState {
    float x, y;
};
struct ChannelState {
    ShelfState bass, treble;
};
ChannelState g_channels[2];

// What a setting makes of each sample.
struct Stage {
    float ym;
    float volume[2];
    const Shelf* bass;
    const Shelf* treble;

    explicit Stage(const Lmc1992Settings& s)
        : ym(g_tables.ym[s.mix]),
          volume{g_tables.master[s.master] * g_tables.side[s.left], g_tables.master[s.master] * g_tables.side[s.right]},
          bass(&g_tables.bass[s.bass]),
          treble(&g_tables.treble[s.treble]) {}
};

// Tiny values left in a filter after its input fell silent are taken as 0 (no denormals).
float Filter(const Shelf& c, ShelfState& s, float x) {
    float y = c.b0 * x + c.b1 * s.x - c.a1 * s.y;
    if (std::fabs(y) < 1e-12f) y = 0.0f;
    s = {x, y};
    return y;
}

bool AtPowerOn(const Lmc1992Settings& s) {
    const Lmc1992Settings& p = kLmc1992PowerOn;
    return s.mix == p.mix && s.bass == p.bass && s.treble == p.treble && s.master == p.master && s.left == p.left &&
           s.right == p.right;
}

// The first output sample at or after a frame cycle.
int32_t SampleAt(uint32_t cycle, int32_t count) {
    const uint64_t scaled = uint64_t{cycle} * static_cast<uint32_t>(count);
    return static_cast<int32_t>(std::min<uint64_t>((scaled + kFrameCycles - 1) / kFrameCycles, INT32_MAX));
}

}  // namespace

void Lmc1992Mix(const int32_t* ymMono, const int32_t* dmaStereo, int32_t* out, int32_t count) {
    const Lmc1992Frame& frame = g_Lmc1992Frame;
    if (frame.changeCount == 0 && AtPowerOn(frame.first)) {  // the sum as it stands, the filters at rest
        for (int32_t i = 0; i < count; ++i)
            for (int32_t c = 0; c < 2; ++c) out[2 * i + c] = ymMono[i] + dmaStereo[2 * i + c];
        for (ChannelState& channel : g_channels) channel = {};
        return;
    }
    Stage stage(frame.first);
    int32_t next = 0;
    for (int32_t i = 0; i < count; ++i) {
        for (; next < frame.changeCount && SampleAt(frame.changes[next].cycle, count) <= i; ++next)
            stage = Stage(frame.changes[next].settings);
        const float ym = stage.ym * static_cast<float>(ymMono[i]);
        for (int32_t c = 0; c < 2; ++c) {
            ChannelState& channel = g_channels[c];
            const float x = ym + static_cast<float>(dmaStereo[2 * i + c]);
            const float toned = Filter(*stage.treble, channel.treble, Filter(*stage.bass, channel.bass, x));
            out[2 * i + c] = static_cast<int32_t>(std::lrint(toned * stage.volume[c]));
        }
    }
}
