// The keyboard subsystem's chunks: "ACIA" over the snapshot stream (the subsystem sees the
// stream through its own small interface), and "KEYB".
#include <iterator>

#include "chips/ikbd/ikbd.h"
#include "machine/snapshot/machine_chunks.h"

namespace {

// "KEYB" holds 17 keyboard values that no part of the machine reads (the keyboard commands run in
// the keyboard processor's program). Every snapshot written so far holds it, and a snapshot with a
// part this version does not know is refused, so it stays in the format: written as those files
// hold it (its version, then the values as they stand from power-on), passed over on load.
constexpr uint32_t kKeybVersion = 1;
constexpr uint32_t kKeybValues[] = {0, 1, 1, 0, 199, 319, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0};

SnapshotStream& Stream(void* file) { return *static_cast<SnapshotStream*>(file); }

bool WriteU32(void* file, uint32_t value) {
    SnapshotWriteU32(Stream(file), value);
    return !SnapshotFailed(Stream(file));
}
bool ReadU32(void* file, uint32_t* value) {
    *value = SnapshotReadU32(Stream(file));
    return !SnapshotFailed(Stream(file));
}
bool WriteBlock(void* file, const void* data, uint32_t size) {
    SnapshotWriteBlock(Stream(file), data, size);
    return !SnapshotFailed(Stream(file));
}
bool ReadBlock(void* file, void* data, uint32_t size) {
    SnapshotReadBlock(Stream(file), data, size);
    return !SnapshotFailed(Stream(file));
}
bool WritePackedBlock(void* file, const void* data, uint32_t size) {
    SnapshotWritePackedBlock(Stream(file), data, size);
    return !SnapshotFailed(Stream(file));
}
bool ReadPackedBlock(void* file, void* data, uint32_t capacity, uint32_t* rawSize, const char* field) {
    return SnapshotReadPackedBlock(Stream(file), data, capacity, rawSize, field);
}
bool ReadVersion(void* file, uint32_t oldest, uint32_t newest, uint32_t* version) {
    *version = SnapshotReadVersion(Stream(file), oldest, newest);
    return !SnapshotFailed(Stream(file));
}

bool Holds(void* file, uint32_t bytes, const char* field) { return SnapshotHolds(Stream(file), bytes, field); }
bool Refuse(void* file, const char* what) { return SnapshotRefuse(Stream(file), what); }

IkbdChunkStream Adapt(SnapshotStream& file) {
    return {&file,           WriteU32,    ReadU32, WriteBlock, ReadBlock, WritePackedBlock,
            ReadPackedBlock, ReadVersion, Holds,   Refuse};
}

}  // namespace

bool SaveKeybChunk(SnapshotStream& file) {
    SnapshotWriteU32(file, kKeybVersion);
    for (uint32_t v : kKeybValues) SnapshotWriteU32(file, v);
    return !SnapshotFailed(file);
}

bool LoadKeybChunk(SnapshotStream& file) {
    SnapshotReadVersion(file, 0, kKeybVersion);
    if (!SnapshotHolds(file, sizeof kKeybValues, "keyboard values")) return false;
    for (size_t i = 0; i < std::size(kKeybValues); ++i) SnapshotReadU32(file);
    return !SnapshotFailed(file);
}
bool SaveAciaChunk(SnapshotStream& file) { return SaveAciaChunk(Adapt(file)); }
bool LoadAciaChunk(SnapshotStream& file) { return LoadAciaChunk(Adapt(file)); }
