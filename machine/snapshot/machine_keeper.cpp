/*
 * Copies machine state into one static image and, when a snapshot load fails, copies it back.
 * LoadFromBytes calls Keep before the first chunk loads, and Restore after the kept chunks are
 * reloaded, so these exact copies overwrite what those chunks set. The image is shared by all
 * keepers while m_kept belongs to each, so a second keeper's Keep replaces what the first would
 * restore.
 */
#include "machine/snapshot/machine_keeper.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "board/reg_write_log.h"
#include "board/st_memory.h"
#include "cpu/cpu.h"
#include "machine/debug_stops.h"
#include "machine/devices.h"
#include "machine/memory_maps.h"
#include "machine/rom_list.h"
#include "machine/settings.h"

namespace {

// Both arrays must have the same n, so a kept array whose size differs from its global's does not
// compile. T must be trivially copyable for memcpy.
template <class T, size_t n>
void CopyArray(T (&to)[n], const T (&from)[n]) {
    std::memcpy(to, from, sizeof to);
}

// The frame's video log so far and its write position.
struct KeptLog {
    std::vector<RegWriteRecord> records;
    uint32_t lastCycle;

    void Keep(const RegWriteLog& log, const RegWriteRecord* buffer, int32_t capacity) {
        // A full log has next at buffer + capacity, which still counts as inside. A next outside
        // the buffer keeps no records, and PutBack then sets next to the buffer's start.
        const bool inside = log.next >= buffer && log.next <= buffer + capacity;
        records.assign(buffer, inside ? log.next : buffer);
        lastCycle = log.lastCycle;
    }
    void PutBack(RegWriteLog& log, RegWriteRecord* buffer) const {
        std::copy(records.begin(), records.end(), buffer);
        // The position is rebuilt from the count: with 3 records kept, next becomes buffer + 3.
        log.next = buffer + records.size();
        log.lastCycle = lastCycle;
    }
};

// One image, used again by every load (loads run on the main thread, one at a time).
struct Image {
    // Empty means that the host area did not exist when Keep ran.
    std::vector<uint8_t> ram, rom;
    FetchRegion fetchMap[4];
    MemRegion readByteMap[6], superReadWordMap[6], userReadWordMap[7], writeByteMap[5], writeWordMap[5];
    uint32_t ramBytes;
    int32_t ramSize, machine;
    CRomList romList;
    bool tosLoaded;
    std::string tosPath;
    uint32_t romBase;
    CpuContext cpu;
    uint32_t breakpoints[kMaxBreakpoints];
    int32_t breakpointCount;
    uint32_t linePalette[16];
    uint8_t shifterRegs[256];
    uint32_t hostPalette[16];
    KeptLog videoLog;
};

Image& KeptImage() {
    static Image image;
    return image;
}

}  // namespace

void MachineKeeper::Keep() {
    m_kept = true;
    Image& k = KeptImage();
    // Cleared first, so that an absent area leaves its vector empty instead of holding an earlier
    // load's bytes.
    k.ram.clear();
    k.rom.clear();
    if (g_StRamHost) k.ram.assign(g_StRamHost, g_StRamHost + kStRamBytes);
    if (g_StRomHost) k.rom.assign(g_StRomHost, g_StRomHost + kStRomBytes);
    CopyArray(k.fetchMap, g_FetchMap);
    CopyArray(k.readByteMap, g_ReadByteMap);
    CopyArray(k.superReadWordMap, g_SuperReadWordMap);
    CopyArray(k.userReadWordMap, g_UserReadWordMap);
    CopyArray(k.writeByteMap, g_WriteByteMap);
    CopyArray(k.writeWordMap, g_WriteWordMap);
    k.ramBytes = g_RamBytes;
    k.ramSize = g_RAMSize;
    k.machine = g_Machine;
    k.romList = g_RomList;
    k.tosLoaded = g_TosLoaded;
    k.tosPath = g_TosPath;
    k.romBase = g_RomBase;
    k.cpu = g_Cpu;
    CopyArray(k.breakpoints, g_Breakpoints);
    k.breakpointCount = g_BreakpointCount;
    CopyArray(k.linePalette, g_LinePalette);
    CopyArray(k.shifterRegs, g_ShifterRegs);
    CopyArray(k.hostPalette, g_HostPalette);
    k.videoLog.Keep(g_VideoLog, g_VideoLogBuffer, kVideoLogRecords);
}

void MachineKeeper::Restore() {
    // Without this, the image could still hold the state of an earlier load.
    if (!m_kept) return;
    const Image& k = KeptImage();
    // Written in place, not reallocated, so addresses into this memory that the maps or the CPU
    // block hold stay good.
    if (g_StRamHost && !k.ram.empty()) std::memcpy(g_StRamHost, k.ram.data(), kStRamBytes);
    if (g_StRomHost && !k.rom.empty()) std::memcpy(g_StRomHost, k.rom.data(), kStRomBytes);
    CopyArray(g_FetchMap, k.fetchMap);
    CopyArray(g_ReadByteMap, k.readByteMap);
    CopyArray(g_SuperReadWordMap, k.superReadWordMap);
    CopyArray(g_UserReadWordMap, k.userReadWordMap);
    CopyArray(g_WriteByteMap, k.writeByteMap);
    CopyArray(g_WriteWordMap, k.writeWordMap);
    g_RamBytes = k.ramBytes;
    g_RAMSize = k.ramSize;
    g_Machine = k.machine;
    g_RomList = k.romList;
    g_TosLoaded = k.tosLoaded;
    g_TosPath = k.tosPath;
    g_RomBase = k.romBase;
    g_Cpu = k.cpu;
    CopyArray(g_Breakpoints, k.breakpoints);
    g_BreakpointCount = k.breakpointCount;
    CopyArray(g_LinePalette, k.linePalette);
    CopyArray(g_ShifterRegs, k.shifterRegs);
    CopyArray(g_HostPalette, k.hostPalette);
    // The buffer must be the one Keep read, as its capacity is not checked again.
    k.videoLog.PutBack(g_VideoLog, g_VideoLogBuffer);
}
