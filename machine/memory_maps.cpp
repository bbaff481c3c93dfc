#include "machine/memory_maps.h"

#include "board/st_memory.h"
#include "machine/devices.h"
#include "machine/io_dispatch.h"
#include "machine/machine_control.h"

FetchRegion g_FetchMap[4];
MemRegion g_ReadByteMap[6];
MemRegion g_SuperReadWordMap[6];
MemRegion g_UserReadWordMap[7];
MemRegion g_WriteByteMap[5];
MemRegion g_WriteWordMap[5];

// The RAM of size codes 0-2. Code 3 is the options page's "4MB", a button the page never enables;
// a setting or a snapshot may still hold it, and it runs as 2 MB, so no 4 MB size is reached.
const uint32_t g_RamSizeTable[3] = {0x80000, 0x100000, 0x200000};

namespace {

constexpr uint32_t kRamInitialHigh = 0x0FFFFF;
constexpr uint32_t kRomLow = 0xFC0000, kRomHigh = 0xFEFFFF;
constexpr uint32_t kCartHigh = 0xFBFFFF;
constexpr uint32_t kIoHigh = 0xFFFFFF;
constexpr uint32_t kWindowBytes = 0x10000;

constexpr FetchRegion kFetchEnd = {kMapEnd, kMapEnd, 0};
constexpr MemRegion kDataEnd = {kMapEnd, kMapEnd, nullptr, nullptr, nullptr};

FetchRegion Fetch(uint32_t low, uint32_t high, const uint8_t* host) {
    return {low, high, reinterpret_cast<uintptr_t>(host) - low};
}
MemRegion Plain(uint32_t low, uint32_t high, uint8_t* host) { return {low, high, nullptr, nullptr, host}; }
MemRegion Reader(uint32_t low, uint32_t high, IoReadHandler h) { return {low, high, h, nullptr, nullptr}; }
MemRegion Writer(uint32_t low, uint32_t high, IoWriteHandler h) { return {low, high, nullptr, h, nullptr}; }

// Above the 4 MB RAM area nothing but ROM, cartridge and I/O answers: the bus times out on a read
// as on a write. (TOS finds hardware by reading: a read that answered would pass for a device.)
uint32_t UnmappedReadBusError(uint32_t, const MemRegion*, int32_t) {
    CpuSignalBusError();
    return 0xFFFF;
}

void BuildReadMap(MemRegion* map, IoReadHandler io) {
    map[0] = Plain(0, kRamInitialHigh, g_StRamHost);
    map[1] = Plain(kRomLow, kRomHigh, g_StRomHost);
    map[2] = Plain(kCartBase, kCartHigh, g_StCartHost);
    map[3] = Reader(kIoBase, kIoHigh, io);
    map[4] = Reader(kStRamBytes, kIoHigh, UnmappedReadBusError);
    map[5] = kDataEnd;
}

// Above the RAM size, up to 4 MB, a write takes no bus error and is kept nowhere, as the reads
// there give all ones.
void NoRamWrite(uint32_t, uint32_t, const MemRegion*, int32_t) {}

constexpr int kWriteRam = 1, kWriteNoRam = 2;

void BuildWriteMap(MemRegion* map, IoWriteHandler logged, IoWriteHandler io) {
    map[0] = Writer(0, kWindowBytes - 1, logged);
    map[kWriteRam] = Plain(8, kRamInitialHigh, g_StRamHost + 8);
    map[kWriteNoRam] = Writer(kRamInitialHigh + 1, kStRamBytes - 1, NoRamWrite);
    map[3] = Writer(kIoBase, kIoHigh, io);
    map[4] = kDataEnd;
}

void SetHigh(MemRegion* map, const uint8_t* host, uint32_t high) {
    if (MemRegion* r = FindMapEntry(map, host)) r->high = high;
}

void SetBounds(MemRegion* map, const uint8_t* host, uint32_t low, uint32_t high) {
    if (MemRegion* r = FindMapEntry(map, host)) {
        r->low = low;
        r->high = high;
    }
}

}  // namespace

void BuildMemoryMaps() {
    SoundWire();    // the sound chips' writes that reach the floppy and the MFP
    BlitterWire();  // the blitter's accesses to the I/O page
    g_FetchMap[0] = Fetch(0, kRamInitialHigh, g_StRamHost);
    g_FetchMap[1] = Fetch(kRomLow, kRomHigh, g_StRomHost);
    g_FetchMap[2] = Fetch(kCartBase, kCartHigh, g_StCartHost);
    g_FetchMap[3] = kFetchEnd;

    BuildReadMap(g_ReadByteMap, IoDispatchReadByte);
    BuildReadMap(g_SuperReadWordMap, IoDispatchReadWord);

    g_UserReadWordMap[0] = Reader(0, 0xF, UserLowMemoryBusError);
    g_UserReadWordMap[1] = Plain(0x10, kRamInitialHigh, g_StRamHost + 16);
    g_UserReadWordMap[2] = Plain(kRomLow, kRomHigh, g_StRomHost);
    g_UserReadWordMap[3] = Plain(kCartBase, kCartHigh, g_StCartHost);
    g_UserReadWordMap[4] = Reader(kIoBase, kIoHigh, IoDispatchReadWord);
    g_UserReadWordMap[5] = Reader(kStRamBytes, kIoHigh, UnmappedReadBusError);
    g_UserReadWordMap[6] = kDataEnd;

    BuildWriteMap(g_WriteByteMap, LoggedRamWriteByte, IoDispatchWriteByte);
    BuildWriteMap(g_WriteWordMap, LoggedRamWriteWord, IoDispatchWriteWord);

    g_Cpu.supervisor = {g_FetchMap, g_ReadByteMap, g_SuperReadWordMap, g_WriteByteMap, g_WriteWordMap};
    g_Cpu.user = {g_FetchMap, g_ReadByteMap, g_UserReadWordMap, g_WriteByteMap, g_WriteWordMap};
    g_Cpu.current = g_Cpu.supervisor;
    g_Cpu.resetCallback = OnResetInstruction;
    g_Cpu.elapsedCycles = 0;
}

MemRegion* FindMapEntry(MemRegion* map, const uint8_t* hostBase) {
    for (MemRegion* r = map; r->low != kMapEnd; ++r)
        if (r->hostBase == hostBase) return r;
    return nullptr;
}

uint32_t RamBytesOfCode(int32_t code) {
    code &= 3;
    return g_RamSizeTable[code == 3 ? 2 : code];
}

void ApplyRamSize(int32_t code) {
    StRamSetSize(RamBytesOfCode(code));
    const uint32_t high = g_RamBytes - 1;
    g_FetchMap[0].high = high;
    SetHigh(g_ReadByteMap, g_StRamHost, high);
    SetHigh(g_SuperReadWordMap, g_StRamHost, high);
    SetHigh(g_UserReadWordMap, g_StRamHost + 16, high);
    for (MemRegion* map : {g_WriteByteMap, g_WriteWordMap}) {
        map[kWriteRam].high = high;
        map[kWriteNoRam].low = g_RamBytes;
    }
}

void MoveRomWindow(uint32_t base, uint32_t bytes) {
    const uint32_t high = base + bytes - 1;
    g_FetchMap[1] = Fetch(base, high, g_StRomHost);
    SetBounds(g_ReadByteMap, g_StRomHost, base, high);
    SetBounds(g_SuperReadWordMap, g_StRomHost, base, high);
    SetBounds(g_UserReadWordMap, g_StRomHost, base, high);
}

void MoveLoggedWriteWindow(uint32_t base) {
    for (MemRegion* map : {g_WriteByteMap, g_WriteWordMap}) {
        map[0].low = base;
        map[0].high = base + kWindowBytes - 1;
    }
}

uint32_t UserLowMemoryBusError(uint32_t, const MemRegion*, int32_t) {
    CpuSignalBusError();
    return 0xFFFF;
}
