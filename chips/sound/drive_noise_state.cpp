// The drive noise's fields of "SND!": the noise playing as its place in a fixed table, never a
// pointer, then the five positions in the table's order.
#include "chips/sound/drive_noise_state.h"

#include <string>

#include "chips/sound/drive_noise.h"

namespace {

struct Noise {
    DriveNoiseSample* sample;
    const char* position;  // the field
};

// The order is part of the snapshot format: index + 1 is the number saved for the playing noise,
// and the positions follow in the same sequence, so moving an entry changes what saved files mean.
const Noise kNoises[kDriveNoises] = {
    {&g_DriveNoiseMotorOn, "motor start noise's position"},  {&g_DriveNoiseMotorRun, "running motor noise's position"},
    {&g_DriveNoiseSeekShort, "short seek noise's position"}, {&g_DriveNoiseSeekLong, "long seek noise's position"},
    {&g_DriveNoiseMotorOff, "motor stop noise's position"},
};

}  // namespace

void DriveNoiseSaveState(SnapshotStream& file) {
    uint32_t playing = 0;
    // With no match `playing` stays 0; the long seek, at index 3, is saved as 4.
    for (int32_t i = 0; i < kDriveNoises; ++i)
        if (g_DriveNoiseCurrent == kNoises[i].sample) playing = uint32_t(i) + 1;
    SnapshotWriteU32(file, playing);
    for (const Noise& noise : kNoises) SnapshotWriteU32(file, noise.sample->position);
}

// Fills only `state`, in the order the save wrote, so a refused load leaves the live noises as
// they were.
bool DriveNoiseReadState(SnapshotStream& file, DriveNoiseState& state) {
    if (!SnapshotReadField(file, state.playing, "drive noise playing") ||
        !SnapshotWithin(file, state.playing, 0, kDriveNoises, "the drive noise playing"))
        return false;
    for (int32_t i = 0; i < kDriveNoises; ++i) {
        const Noise& noise = kNoises[i];
        // A position equal to the sample's count passes, as the range includes both ends.
        if (!SnapshotReadField(file, state.positions[i], noise.position) ||
            !SnapshotWithin(file, state.positions[i], 0, noise.sample->count, std::string("the ") + noise.position))
            return false;
    }
    return true;
}

// Needs a state DriveNoiseReadState accepted: `playing` - 1 indexes the table unchecked.
void DriveNoiseApplyState(const DriveNoiseState& state) {
    for (int32_t i = 0; i < kDriveNoises; ++i) kNoises[i].sample->position = state.positions[i];
    g_DriveNoiseCurrent = state.playing ? kNoises[state.playing - 1].sample : nullptr;
}
