// The drive noises and the mix helpers the machine's sound mix uses.
#pragma once

#include <cstdint>

// One recorded drive noise (16-bit mono at 44.1 kHz) and what plays after its last sample:
// another noise, itself (a loop) or nothing.
struct DriveNoiseSample {
    const int16_t* samples;
    uint32_t count;
    uint32_t position;  // the next sample to play
    DriveNoiseSample* next;
};

extern DriveNoiseSample g_DriveNoiseMotorOn;    // then the running motor
extern DriveNoiseSample g_DriveNoiseMotorRun;   // loops
extern DriveNoiseSample g_DriveNoiseSeekShort;  // then the running motor
extern DriveNoiseSample g_DriveNoiseSeekLong;   // then the running motor
extern DriveNoiseSample g_DriveNoiseMotorOff;   // then silence
extern DriveNoiseSample* g_DriveNoiseCurrent;   // null: nothing plays

// Starts the noise from its first sample, cutting off whatever played.
void PlayDriveNoise(DriveNoiseSample* noise);
// Adds the next count samples of the playing chain into the mono sum.
void MixDriveNoise(int32_t* mono, int32_t count);
void MonoToStereo(const int32_t* mono, int32_t* stereo, int32_t count);
void AddMonoToStereo(const int32_t* mono, int32_t* stereo, int32_t count);
void ClampToStereo16(const int32_t* stereo, int16_t* out, int32_t count);
// Both channels, or the mono result, := (left + right) >> 1.
void StereoToMonoInPlace(int16_t* pairs, int32_t count);
void StereoToMono16(const int16_t* pairs, int16_t* mono, int32_t count);
