#include "machine/sound_mix.h"

#include <algorithm>
#include <cstring>

#include "board/chip_settings.h"
#include "machine/devices.h"
#include "machine/settings.h"

int32_t g_MixMono[kMixMaxSamples];
int32_t g_MixStereo[kMixMaxSamples * 2];
int16_t g_MixOutput[kMixMaxSamples * 2];
int32_t g_MixSampleCount;

namespace {

int32_t g_mixDma[kMixMaxSamples * 2];

void Clear(int32_t* buffer, int32_t values) { std::memset(buffer, 0, sizeof(int32_t) * static_cast<size_t>(values)); }

}  // namespace

// On the STE the YM and the DMA sound pass through the LMC1992's mix, tone and volumes; the
// drive's noise is the drive's own and is added after them.
void MixFrameSound(int32_t count) {
    count = std::clamp(count, 0, kMixMaxSamples);
    Clear(g_MixMono, count);
    if (g_YMSound) YmRender(g_YmLogBuffer, g_MixMono, count);
    if (IsSte()) {
        Clear(g_mixDma, 2 * count);
        if (g_bDACSound) DmaSoundMix(g_mixDma, count);
        Lmc1992Mix(g_MixMono, g_mixDma, g_MixStereo, count);
    } else {
        MonoToStereo(g_MixMono, g_MixStereo, count);
        if (g_bDACSound) DmaSoundMix(g_MixStereo, count);
    }
    if (g_DiskSound && !g_FastDisk) {
        Clear(g_MixMono, count);
        MixDriveNoise(g_MixMono, count);
        AddMonoToStereo(g_MixMono, g_MixStereo, count);
    }
    ClampToStereo16(g_MixStereo, g_MixOutput, count);
    if (!g_bSoundStereo) StereoToMonoInPlace(g_MixOutput, count);
    g_MixSampleCount = count;
}

// Stereo: the left channel around the frame's upper quarter line, the right around its lower
// one; mono around its middle line, twice as tall.
void DrawSoundScope(int32_t count) {
    if (g_bSoundStereo) {
        DrawScopeTrace(g_MixOutput, kFrameHeight / 4, 9, count);          // 68
        DrawScopeTrace(g_MixOutput + 1, kFrameHeight * 3 / 4, 9, count);  // 205
    } else {
        DrawScopeTrace(g_MixOutput, kFrameHeight / 2, 8, count);  // 137
    }
}

void DrawScopeTrace(const int16_t* samples, int32_t centre, int32_t shift, int32_t count) {
    if (count < 8) return;
    count = std::min(count, kMixMaxSamples);
    uint16_t* frame = GetFrameBuffer();
    const uint32_t step = static_cast<uint32_t>(count) * 65536u / kFrameWidth;
    uint32_t position = 0;
    // The last column's second point lies one step past the last sample: held at the last one.
    auto lineAt = [&](uint32_t pos) {
        const int32_t index = std::min(static_cast<int32_t>(pos >> 16), count - 1);
        const int32_t y = centre - (samples[2 * index] >> shift);
        return std::clamp(y, 0, kFrameHeight - 1);
    };
    for (int32_t x = 0; x < kFrameWidth; ++x) {
        const int32_t y0 = lineAt(position);
        position += step;
        const int32_t y1 = lineAt(position);
        frame[centre * kFrameWidth + x] = 0xFF00;
        const int32_t dy = y1 >= y0 ? 1 : -1;
        for (int32_t y = y0;; y += dy) {
            frame[y * kFrameWidth + x] = 0xFFFF;
            if (y == y1) break;
        }
    }
}
