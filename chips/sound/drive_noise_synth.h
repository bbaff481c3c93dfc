// The five drive-noise recordings, synthesised once before the program's main.
#pragma once

#include <cstdint>

#include "chips/sound/drive_noise.h"

constexpr uint32_t kMotorOnSamples = 17420;
// Also the hum's time base: 240 periods in 43252 samples, about 180 samples each.
constexpr uint32_t kMotorRunSamples = 43252;
constexpr uint32_t kSeekShortSamples = 2211;
constexpr uint32_t kSeekLongSamples = 13539;
constexpr uint32_t kMotorOffSamples = 13182;

struct DriveNoiseSounds {
    int16_t motorOn[kMotorOnSamples];
    int16_t motorRun[kMotorRunSamples];
    int16_t seekShort[kSeekShortSamples];
    int16_t seekLong[kSeekLongSamples];
    int16_t motorOff[kMotorOffSamples];
};

// Filled by a static object's constructor, so another file's static initialiser may still find
// zeros here.
extern DriveNoiseSounds g_DriveNoiseSounds;
