// The floppy drive's noises and their chaining: the drive starts one, the frame's mix adds the
// one playing into the mono sum.
#include <algorithm>

#include "chips/sound/drive_noise_synth.h"

// Adds one noise at a time into a mono buffer, following the next links so that a start or seek
// noise leads into the looping motor and the stop noise into silence. PlayDriveNoise picks the
// noise, and MixDriveNoise resumes it from its stored position, so a noise can span several calls.
// Both share g_DriveNoiseCurrent.
DriveNoiseSample g_DriveNoiseMotorRun = {g_DriveNoiseSounds.motorRun, kMotorRunSamples, 0, &g_DriveNoiseMotorRun};
DriveNoiseSample g_DriveNoiseMotorOn = {g_DriveNoiseSounds.motorOn, kMotorOnSamples, 0, &g_DriveNoiseMotorRun};
DriveNoiseSample g_DriveNoiseSeekShort = {g_DriveNoiseSounds.seekShort, kSeekShortSamples, 0, &g_DriveNoiseMotorRun};
DriveNoiseSample g_DriveNoiseSeekLong = {g_DriveNoiseSounds.seekLong, kSeekLongSamples, 0, &g_DriveNoiseMotorRun};
DriveNoiseSample g_DriveNoiseMotorOff = {g_DriveNoiseSounds.motorOff, kMotorOffSamples, 0, nullptr};
DriveNoiseSample* g_DriveNoiseCurrent = nullptr;

// Null stops the playing noise, and the mix then leaves the sum unchanged.
void PlayDriveNoise(DriveNoiseSample* noise) {
    g_DriveNoiseCurrent = noise;
    if (noise) noise->position = 0;
}

void MixDriveNoise(int32_t* mono, int32_t length) {
    // A noise linked to itself needs a count above zero, or length would never run down.
    while (g_DriveNoiseCurrent && length > 0) {
        DriveNoiseSample& noise = *g_DriveNoiseCurrent;
        // With 100 samples left and length 882, n is 100; the next pass takes up to 782 from the
        // following noise. Position stays below count between passes, so the unsigned subtraction
        // cannot wrap.
        const auto n =
            static_cast<int32_t>(std::min<uint32_t>(noise.count - noise.position, static_cast<uint32_t>(length)));
        for (int32_t i = 0; i < n; ++i) mono[i] += noise.samples[noise.position + static_cast<uint32_t>(i)];
        mono += n;
        length -= n;
        noise.position += static_cast<uint32_t>(n);
        if (noise.position >= noise.count) {
            noise.position = 0;
            g_DriveNoiseCurrent = noise.next;  // from its first sample
            if (g_DriveNoiseCurrent) g_DriveNoiseCurrent->position = 0;
        }
    }
}
