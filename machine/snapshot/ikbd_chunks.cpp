// The keyboard subsystem's chunks ("KEYB", "ACIA") over the snapshot stream: the subsystem sees
// the stream through its own small interface.
#include "chips/ikbd/ikbd.h"
#include "machine/snapshot/machine_chunks.h"

namespace {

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
bool ReadPackedBlock(void* file, void* data, uint32_t capacity, uint32_t* rawSize) {
    return SnapshotReadPackedBlock(Stream(file), data, capacity, rawSize);
}

IkbdChunkStream Adapt(SnapshotStream& file) {
    return {&file, WriteU32, ReadU32, WriteBlock, ReadBlock, WritePackedBlock, ReadPackedBlock};
}

}  // namespace

bool SaveKeybChunk(SnapshotStream& file) { return SaveKeybChunk(Adapt(file)); }
bool LoadKeybChunk(SnapshotStream& file) { return LoadKeybChunk(Adapt(file)); }
bool SaveAciaChunk(SnapshotStream& file) { return SaveAciaChunk(Adapt(file)); }
bool LoadAciaChunk(SnapshotStream& file) { return LoadAciaChunk(Adapt(file)); }
