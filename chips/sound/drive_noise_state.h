// The drive noise as a snapshot's "SND!" holds it: which noise plays and each noise's position.
#pragma once

#include <cstdint>

#include "board/snapshot_stream.h"

constexpr int32_t kDriveNoises = 5;

// What a load read and checked, applied only once the rest of its part is.
struct DriveNoiseState {
    uint32_t playing;  // 0: nothing plays; 1 to 5: motor start, running motor, short seek, long seek, motor stop
    uint32_t positions[kDriveNoises];
};

void DriveNoiseSaveState(SnapshotStream& file);
// False, the stream refused naming the field and its value, when the body ends first or a value is
// no noise or lies past its noise's end.
bool DriveNoiseReadState(SnapshotStream& file, DriveNoiseState& state);
void DriveNoiseApplyState(const DriveNoiseState& state);
