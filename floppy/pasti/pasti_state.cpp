// The library's block inside the "FDC!" body: a 32-bit length and the library's own state bytes.
#include "floppy/pasti/pasti.h"

#include "board/snapshot_stream.h"

#include <string>
#include <vector>

namespace {

// Far beyond what a controller, a drive and a disk position can need.
constexpr uint32_t kMaxStateBytes = 4u << 20;

}  // namespace

void PastiSaveState(SnapshotStream& file) {
    PastiStateRecord record = {};
    if (g_PastiLoaded) g_PastiFunctions->saveState(&record);
    if (!g_PastiLoaded || record.size == 0 || record.size > kMaxStateBytes) {
        SnapshotWriteU32(file, 0);
        return;
    }
    std::vector<uint8_t> state(record.size);
    record.buffer = state.data();
    record.cycles = PastiClock();
    g_PastiFunctions->saveState(&record);
    SnapshotWriteU32(file, static_cast<uint32_t>(state.size()));
    SnapshotWriteBlock(file, state.data(), static_cast<uint32_t>(state.size()));
}

bool PastiReadState(SnapshotStream& file, std::vector<uint8_t>& state) {
    if (!SnapshotHolds(file, 4, "STX library block's length")) return false;
    const uint32_t length = SnapshotReadU32(file);
    if (length > kMaxStateBytes)
        return SnapshotRefuse(file, "holds an STX library block of " + SnapshotByteCount(length) + ", more than the " +
                                        std::to_string(kMaxStateBytes) + " it may have.");
    if (!SnapshotHolds(file, length, "STX library block")) return false;
    state.resize(length);
    SnapshotReadBlock(file, state.data(), length);
    return !SnapshotFailed(file);
}

void PastiApplyState(std::vector<uint8_t>& state) {
    if (state.empty() || (!g_PastiLoaded && !PastiLoad())) return;
    // The clock goes on from the CPU's place in the frame, which its own part has put back, with
    // the count the library saved.
    PastiClock();
    PastiStateRecord record = {state.data(), static_cast<uint32_t>(state.size()), 0};
    g_PastiFunctions->loadState(&record);
    g_PastiCycles = record.cycles;
    PastiStatusRecord status = {};
    g_PastiFunctions->status(&status);
    g_PastiLastTrack = status.bytes[kPastiStatusTrackByte];
}
