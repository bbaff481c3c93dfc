// The frame's sound mix into 44.1 kHz 16-bit stereo, and the sound scope.
#pragma once

#include <cstdint>

constexpr int32_t kMixMaxSamples = 4096;

extern int32_t g_MixMono[kMixMaxSamples];
extern int32_t g_MixStereo[kMixMaxSamples * 2];  // left, right
extern int16_t g_MixOutput[kMixMaxSamples * 2];  // left, right
extern int32_t g_MixSampleCount;

// Mixes count sample frames (taken to at most 4,096) into g_MixOutput.
void MixFrameSound(int32_t count);
void DrawSoundScope(int32_t count);
// One trace of one channel of the interleaved samples around line centre.
void DrawScopeTrace(const int16_t* samples, int32_t centre, int32_t shift, int32_t count);
