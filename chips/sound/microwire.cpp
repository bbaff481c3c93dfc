// The Microwire's transfer: the command gathered from the bits under the mask, and the
// registers' rotation while the bits shift out.
#include "chips/sound/microwire.h"

#include <algorithm>

#include "board/timing.h"
#include "chips/sound/dma_sound.h"
#include "chips/sound/lmc1992.h"

int32_t g_MicrowireShiftStart = kMicrowireIdle;

namespace {

constexpr int32_t kCommandBits = 11;

}  // namespace

uint32_t MicrowireCommandBits(uint32_t data, uint32_t mask) {
    uint32_t command = 0;
    int32_t bits = 0;
    for (int32_t bit = 15; bit >= 0; --bit) {
        if (!((mask >> bit) & 1)) continue;
        command = ((command << 1) | ((data >> bit) & 1)) & ((1u << kCommandBits) - 1);
        ++bits;
    }
    return bits >= kCommandBits ? command : kMicrowireNoCommand;
}

void MicrowireSend(uint32_t data, uint32_t mask, uint32_t frameCycle) {
    g_MicrowireShiftStart = static_cast<int32_t>(std::min<uint32_t>(frameCycle, kFrameCycles));
    const uint32_t command = MicrowireCommandBits(data, mask);
    if (command != kMicrowireNoCommand) Lmc1992Command(command, frameCycle);
}

// After n bits have left, the data is shifted left by n and the mask rotated left by n.
uint32_t MicrowireReadBack(uint32_t offset, uint32_t value, int32_t cycle) {
    const bool data = offset == kMicrowireData;
    const int32_t elapsed = cycle - g_MicrowireShiftStart;
    if (elapsed < 0 || elapsed >= kMicrowireShiftCycles) return data ? 0 : value;
    const int32_t n = elapsed / kMicrowireBitCycles;
    return ((value << n) | (data ? 0 : value >> (16 - n))) & 0xFFFF;
}

void MicrowireReset() { g_MicrowireShiftStart = kMicrowireIdle; }

void MicrowireNewFrame() {
    g_MicrowireShiftStart = std::max(g_MicrowireShiftStart - kFrameCycles, kMicrowireIdle);
    Lmc1992NewFrame();
}
