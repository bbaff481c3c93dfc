/*
 * Packs the machine's RAM, its size code and the memory configuration latch into one chunk body
 * and restores them. The loader reads and checks each field in the order the save wrote it,
 * keeping all of them in locals. Only when the last check has passed does it set the size, copy
 * the RAM and set the latch, so a field it refuses changes nothing here.
 */
#include <cstring>
#include <string>
#include <vector>

#include "board/st_memory.h"
#include "machine/io_dispatch.h"
#include "machine/memory_maps.h"
#include "machine/settings.h"
#include "machine/snapshot/machine_chunks.h"

namespace {

// Version 2 adds the memory configuration latch ($FF8001) after the size code; version 1 leaves it.
constexpr uint32_t kRamVersion = 2;

}  // namespace

bool SaveRamChunk(SnapshotStream& file) {
    SnapshotWriteU32(file, kRamVersion);
    SnapshotWriteU32(file, uint32_t(g_RAMSize));
    SnapshotWriteU32(file, g_MmuConfig);
    SnapshotWritePackedBlock(file, g_StRamHost, g_RamBytes);
    return !SnapshotFailed(file);
}

bool LoadRamChunk(SnapshotStream& file) {
    const uint32_t version = SnapshotReadVersion(file, 0, kRamVersion);
    // Starts as the running latch, so a version 1 body stores back the value already there.
    uint32_t code = 0, mmuConfig = g_MmuConfig;
    if (!SnapshotReadField(file, code, "RAM size code") || !SnapshotWithin(file, code, 0, 3, "the RAM size code"))
        return false;
    if (version >= 2 && (!SnapshotReadField(file, mmuConfig, "memory configuration") ||
                         !SnapshotWithin(file, mmuConfig, 0, 0xFF, "the memory configuration")))
        return false;
    const uint32_t bytes = RamBytesOfCode(int32_t(code));
    std::vector<uint8_t> ram(bytes);
    uint32_t stored = 0;
    if (!SnapshotReadPackedBlock(file, ram.data(), bytes, &stored, "RAM")) return false;
    // A shorter block would leave the tail of the buffer zero: size code 2 needs 2097152 bytes, so
    // 1000 are refused.
    if (stored != bytes)
        return SnapshotRefuse(file, "holds its RAM of " + SnapshotByteCount(stored) + ", where its size code " +
                                        std::to_string(code) + " has " + std::to_string(bytes) + ".");

    g_RAMSize = int32_t(code);
    ApplyRamSize(int32_t(code));
    // Bytes 0-7 too: a program may have written them through the logged-write window.
    std::memcpy(g_StRamHost, ram.data(), bytes);
    g_MmuConfig = uint8_t(mmuConfig);
    return true;
}
