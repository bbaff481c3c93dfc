// Memory snapshots: the registered chunk kinds, whole snapshot files, the ten slot files and the
// default snapshot. A file is a sequence of chunks (four tag letters, a u32 body length, the
// body); the chunks stand in registration order and a reader accepts any order, but not a file
// that lacks a chunk kind registered as needed (every part of the machine's state is one).
//
// A save builds the whole file in memory and replaces the old file only when every chunk was
// written and the new file closed without error. A load first reads and checks the whole file's
// layout and that it holds every needed chunk (no chunk is applied to a file that fails), keeps
// the running machine in an in-memory snapshot, then applies the chunks one by one (each reading
// exactly its body); when anything fails the kept state is put back, so a failed load leaves the
// machine as it was. A failed operation leaves a message for the user in LastError().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/snapshot_stream.h"

constexpr int32_t kSnapshotSlots = 10;
constexpr int32_t kMaxSnapshotChunks = 32;

// The tag of four letters, the first letter in the high byte ("MAIN" is 0x4D41494E).
constexpr uint32_t SnapshotTag(const char (&letters)[5]) {
    return uint32_t(uint8_t(letters[0])) << 24 | uint32_t(uint8_t(letters[1])) << 16 |
           uint32_t(uint8_t(letters[2])) << 8 | uint32_t(uint8_t(letters[3]));
}

// Whether a file must hold a chunk kind to load: a part of the machine's state is needed, or the
// load would leave the machine a mix of the snapshot and the running state.
enum class ChunkNeed { kNeeded, kOptional };

struct SnapshotChunk {
    uint32_t tag;
    ChunkLoadFn load;
    ChunkSaveFn save;
    ChunkNeed need;
};

class CMemorySnapshot {
public:
    CMemorySnapshot();

    // Appends a chunk kind; false when the list is full or the tag is already registered.
    bool RegisterChunk(uint32_t tag, ChunkLoadFn load, ChunkSaveFn save, ChunkNeed need = ChunkNeed::kNeeded);
    // Drops the chunk kinds and the loaded hook.
    void ClearChunks() {
        m_count = 0;
        m_loaded = nullptr;
    }
    // Runs once every chunk of a file has loaded, before the load succeeds: what the machine
    // derives from its parts together.
    void SetLoadedHook(void (*loaded)()) { m_loaded = loaded; }
    int32_t ChunkCount() const { return m_count; }
    const SnapshotChunk& Chunk(int32_t index) const { return m_entries[index]; }

    // Loads (load = true) or saves the snapshot file at path.
    bool Serialize(const std::string& path, bool load);
    bool LoadSlot(int32_t slot);
    bool SaveSlot(int32_t slot);
    // Reads only the screen preview of a slot file (its "SHOT" chunk); false when the file has
    // none, or no "SHOT" chunk kind is registered.
    bool LoadSlotPreview(int32_t slot);
    bool EraseSlot(int32_t slot);

    // The same on a file image in memory.
    bool SaveToBytes(std::vector<uint8_t>& bytes);
    bool LoadFromBytes(const std::vector<uint8_t>& bytes);

    // What went wrong in the last operation that returned false, as a message for the user.
    const std::string& LastError() const { return m_error; }

private:
    const SnapshotChunk* Find(uint32_t tag) const;
    bool Fail(std::string message);

    int32_t m_count = 0;
    SnapshotChunk m_entries[kMaxSnapshotChunks] = {};
    std::string m_error;
    void (*m_loaded)() = nullptr;
};

extern CMemorySnapshot g_Snapshot;

// "MemoryShot/KovraMemoryShot_N.Kovra" with N = slot + 1; empty for a slot outside 0-9.
std::string SnapshotSlotPath(int32_t slot);
// The default snapshot, loaded at start-up and saved at exit.
constexpr const char* kDefaultSnapshotPath = "MemoryShot/DefaultSnapshot.Kovra";

// Registers the chunks of every stateful part with g_Snapshot in their fixed file order:
// "MAIN", "SHOT" (only when its callbacks are given: the screen preview belongs to the front
// end), "68K!", "MFP!", "IT! ", "FDC!", "SHFT", "KEYB", "SND!", "RAM!", "BLT!", "DAC!", "ACIA".
// Every file this system wrote holds them all, whatever its machine; only the preview may be
// missing from a file that loads. Any chunk kinds registered before are dropped first. A load
// that succeeds then takes the screen copy and moves the logged-write window as the file says.
void RegisterSnapshotChunks(ChunkLoadFn shotLoad = nullptr, ChunkSaveFn shotSave = nullptr);
