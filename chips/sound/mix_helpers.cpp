// The buffer helpers of the frame's mix chain and of the recorders.
#include <algorithm>

#include "chips/sound/drive_noise.h"

// The buffers must not overlap: writing the first pair in place would overwrite mono[1] before it
// is read.
void MonoToStereo(const int32_t* mono, int32_t* stereo, int32_t count) {
    for (int32_t i = 0; i < count; ++i) stereo[2 * i] = stereo[2 * i + 1] = mono[i];
}

// Sums stay 32-bit and unclamped here, so levels past 16 bits survive until ClampToStereo16.
void AddMonoToStereo(const int32_t* mono, int32_t* stereo, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        stereo[2 * i] += mono[i];
        stereo[2 * i + 1] += mono[i];
    }
}

// `count` is in pairs, so twice as many values are written; 40000 becomes 32767.
void ClampToStereo16(const int32_t* stereo, int16_t* out, int32_t count) {
    for (int32_t i = 0; i < 2 * count; ++i) out[i] = static_cast<int16_t>(std::clamp(stereo[i], -32768, 32767));
}

// (left + right) >> 1 rounds towards minus infinity.
void StereoToMonoInPlace(int16_t* pairs, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        pairs[2 * i] = pairs[2 * i + 1] = static_cast<int16_t>((pairs[2 * i] + pairs[2 * i + 1]) >> 1);
}

// The sum is taken as int, so two samples of 32767 cannot overflow.
void StereoToMono16(const int16_t* pairs, int16_t* mono, int32_t count) {
    for (int32_t i = 0; i < count; ++i) mono[i] = static_cast<int16_t>((pairs[2 * i] + pairs[2 * i + 1]) >> 1);
}
