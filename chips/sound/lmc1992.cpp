// The LMC1992's commands: each sets one of its settings and is kept with its cycle for the
// frame's mix.
#include "chips/sound/lmc1992.h"

#include <algorithm>

Lmc1992Settings g_Lmc1992 = kLmc1992PowerOn;
Lmc1992Frame g_Lmc1992Frame = {kLmc1992PowerOn, {}, 0};

namespace {

constexpr uint32_t kAddress = 2;  // bits 10-9 of every command

enum Function : uint32_t { kMix, kBass, kTreble, kMaster, kRight, kLeft };

void KeepChange(uint32_t frameCycle) {
    Lmc1992Frame& f = g_Lmc1992Frame;
    if (f.changeCount < kLmc1992FrameChanges) f.changes[f.changeCount++] = {frameCycle, g_Lmc1992};
    else f.changes[kLmc1992FrameChanges - 1].settings = g_Lmc1992;
}

uint8_t AtMost(uint32_t data, uint8_t limit) { return static_cast<uint8_t>(std::min<uint32_t>(data, limit)); }

}  // namespace

// Data past a setting's range counts as its end; a mix value past 2 selects nothing and is
// ignored, as are the functions past %101.
void Lmc1992Command(uint32_t command, uint32_t frameCycle) {
    if (((command >> 9) & 3) != kAddress) return;
    const uint32_t data = command & 63;
    Lmc1992Settings& s = g_Lmc1992;
    switch ((command >> 6) & 7) {
        case kMix:
            if (data > kLmcMixDmaOnly) return;
            s.mix = static_cast<uint8_t>(data);
            break;
        case kBass: s.bass = AtMost(data, kLmcToneSteps); break;
        case kTreble: s.treble = AtMost(data, kLmcToneSteps); break;
        case kMaster: s.master = AtMost(data, kLmcMasterSteps); break;
        case kRight: s.right = AtMost(data, kLmcSideSteps); break;
        case kLeft: s.left = AtMost(data, kLmcSideSteps); break;
        default: return;
    }
    KeepChange(frameCycle);
}

void Lmc1992NewFrame() {
    g_Lmc1992Frame.first = g_Lmc1992;
    g_Lmc1992Frame.changeCount = 0;
}

void Lmc1992Set(const Lmc1992Settings& settings) {
    g_Lmc1992 = settings;
    Lmc1992NewFrame();
}
