#include "machine/io_dispatch.h"

#include <array>

#include "cpu/engine.h"
#include "machine/devices.h"
#include "machine/profile.h"
#include "machine/settings.h"

uint8_t g_MmuConfig;
uint32_t g_YmWaitCount;

namespace {

// The entry of g_IoPages that serves an address: its 256-byte page within $FF8000-$FFFFFF.
constexpr int IoPageIndex(uint32_t address) { return static_cast<int>((address >> 8) & 0x7F); }
inline uint32_t Offset(uint32_t address) { return address & 0xFF; }
// Set while the blitter's access runs: its cost holds the time of its accesses, so the CPU pays
// no wait state for them and the YM2149 page's count of the instruction's accesses stays the CPU's.
bool g_blitterAccess;
inline void Wait(int32_t cycles) {
    if (!g_blitterAccess) g_CpuCyclesLeft -= cycles;
}

// ---- pages without a device: nothing answers, so reads and writes are bus errors ----
// (TOS finds its hardware by reading: a page that answered reads would pass for a device.)

uint32_t NoPageRead(uint32_t, const MemRegion*, int32_t) {
    CpuSignalBusError();
    return 0xFFFF;
}
void NoPageWrite(uint32_t, uint32_t, const MemRegion*, int32_t) { CpuSignalBusError(); }
void IgnoredWrite(uint32_t, uint32_t, const MemRegion*, int32_t) {}

// ---- $FF92: the STE's joystick and paddle ports, nothing plugged in ----

uint32_t AllOnesRead(uint32_t, const MemRegion*, int32_t) { return 0xFFFF; }

// ---- $FF80: memory configuration latch ----

uint32_t MmuReadByte(uint32_t a, const MemRegion*, int32_t) { return Offset(a) == 0x01 ? g_MmuConfig : 0xFF; }
void MmuWriteByte(uint32_t a, uint32_t v, const MemRegion*, int32_t) {
    if (Offset(a) == 0x01) g_MmuConfig = static_cast<uint8_t>(v);
}
uint32_t MmuReadWord(uint32_t a, const MemRegion*, int32_t) {
    return Offset(a) == 0x00 ? 0xFF00u | g_MmuConfig : 0xFFFF;
}
void MmuWriteWord(uint32_t a, uint32_t v, const MemRegion*, int32_t) {
    if (Offset(a) == 0x00) g_MmuConfig = static_cast<uint8_t>(v);
}

// ---- $FF88: YM2149 behind its wait states ----

// Byte accesses and word reads: the first access of an instruction pays, then every period-th.
void YmWaitCounted(uint32_t period) {
    if (g_blitterAccess) return;
    if (g_CpuIoMarker == 0) {
        Wait(4);
        g_YmWaitCount = 0;
    }
    if (++g_YmWaitCount == period) {
        Wait(4);
        g_YmWaitCount = 0;
    }
}

// Word writes: the 1st, 5th, 9th ... of an instruction pay.
void YmWaitWordWrite() {
    if (g_blitterAccess) return;
    if (g_CpuIoMarker == 0) {
        Wait(4);
        g_YmWaitCount = 8;
    }
    if (g_YmWaitCount == 0) {
        Wait(4);
        g_YmWaitCount = 8;
    }
    g_YmWaitCount -= 2;
}

uint32_t YmWaitReadByte(uint32_t a, const MemRegion* r, int32_t c) {
    YmWaitCounted(9);
    return YmReadByte(a, r, c);
}
void YmWaitWriteByte(uint32_t a, uint32_t v, const MemRegion* r, int32_t c) {
    YmWaitCounted(9);
    YmWriteByte(a, v, r, c);
}
uint32_t YmWaitReadWord(uint32_t a, const MemRegion* r, int32_t c) {
    YmWaitCounted(5);
    return YmReadWord(a, r, c);
}
void YmWaitWriteWord(uint32_t a, uint32_t v, const MemRegion* r, int32_t c) {
    YmWaitWordWrite();
    YmWriteWord(a, v, r, c);
}

// ---- STE-only pages: a bus error on an ST, reads included ----

template <IoReadHandler kRead>
uint32_t SteOnlyRead(uint32_t a, const MemRegion* r, int32_t c) {
    if (IsSte()) return kRead(a, r, c);
    CpuSignalBusError();
    return 0xFFFF;
}
template <IoWriteHandler kWrite>
void SteOnlyWrite(uint32_t a, uint32_t v, const MemRegion* r, int32_t c) {
    if (IsSte()) kWrite(a, v, r, c);
    else CpuSignalBusError();
}

// ---- a page's host time counted for its part ----

template <ProfilePart kPart, IoReadHandler kRead>
uint32_t ProfiledRead(uint32_t a, const MemRegion* r, int32_t c) {
    ProfileScope part(kPart);
    return kRead(a, r, c);
}
template <ProfilePart kPart, IoWriteHandler kWrite>
void ProfiledWrite(uint32_t a, uint32_t v, const MemRegion* r, int32_t c) {
    ProfileScope part(kPart);
    kWrite(a, v, r, c);
}

// ---- $FFFA: MFP behind 4 wait cycles ----

template <IoReadHandler kRead>
uint32_t MfpWaitRead(uint32_t a, const MemRegion* r, int32_t c) {
    Wait(4);
    return ProfiledRead<kProfileMfp, kRead>(a, r, c);
}
template <IoWriteHandler kWrite>
void MfpWaitWrite(uint32_t a, uint32_t v, const MemRegion* r, int32_t c) {
    Wait(4);
    ProfiledWrite<kProfileMfp, kWrite>(a, v, r, c);
}

constexpr std::array<IoPage, 128> BuildPages() {
    std::array<IoPage, 128> pages{};
    for (IoPage& p : pages) p = {NoPageRead, NoPageWrite, NoPageRead, NoPageWrite};
    pages[IoPageIndex(0xFF8000)] = {MmuReadByte, MmuWriteByte, MmuReadWord, MmuWriteWord};
    pages[IoPageIndex(0xFF8200)] = {ShifterRegReadByte, ShifterRegWriteByte, ShifterRegReadWord, ShifterRegWriteWord};
    pages[IoPageIndex(0xFF8600)] = {FdcReadByte, FdcWriteByte, FdcReadWord, FdcWriteWord};
    pages[IoPageIndex(0xFF8800)] = {YmWaitReadByte, YmWaitWriteByte, YmWaitReadWord, YmWaitWriteWord};
    pages[IoPageIndex(0xFF8900)] = {SteOnlyRead<DmaSoundReadByte>, SteOnlyWrite<DmaSoundWriteByte>,
                                    SteOnlyRead<DmaSoundReadWord>, SteOnlyWrite<DmaSoundWriteWord>};
    pages[IoPageIndex(0xFF8A00)] = {
        SteOnlyRead<BlitterReadByte>, SteOnlyWrite<ProfiledWrite<kProfileBlitter, BlitterWriteByte>>,
        SteOnlyRead<BlitterReadWord>, SteOnlyWrite<ProfiledWrite<kProfileBlitter, BlitterWriteWord>>};
    pages[IoPageIndex(0xFF9200)] = {SteOnlyRead<AllOnesRead>, NoPageWrite, SteOnlyRead<AllOnesRead>, NoPageWrite};
    pages[IoPageIndex(0xFFFA00)] = {MfpWaitRead<MfpReadByte>, MfpWaitWrite<MfpWriteByte>, MfpWaitRead<MfpReadWord>,
                                    MfpWaitWrite<MfpWriteWord>};
    pages[IoPageIndex(0xFFFC00)] = {ProfiledRead<kProfileIkbd, AciaReadHandler>,
                                    ProfiledWrite<kProfileIkbd, AciaWriteHandler>, AllOnesRead, IgnoredWrite};
    return pages;
}

}  // namespace

// Constant-initialised: BuildPages runs at compile time.
const std::array<IoPage, 128> g_IoPages = BuildPages();

namespace {
inline const IoPage& PageOf(uint32_t address) { return g_IoPages[IoPageIndex(address)]; }
}  // namespace

uint32_t IoDispatchReadByte(uint32_t address, const MemRegion* region, int32_t cycle) {
    return PageOf(address).readByte(address, region, cycle);
}
uint32_t IoDispatchReadWord(uint32_t address, const MemRegion* region, int32_t cycle) {
    return PageOf(address).readWord(address, region, cycle);
}
void IoDispatchWriteByte(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle) {
    PageOf(address).writeByte(address, value, region, cycle);
}
void IoDispatchWriteWord(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle) {
    PageOf(address).writeWord(address, value, region, cycle);
}

namespace {
struct BlitterAccess {
    BlitterAccess() { g_blitterAccess = true; }
    ~BlitterAccess() { g_blitterAccess = false; }
};
}  // namespace

uint32_t IoDispatchBlitterReadWord(uint32_t address, int32_t cycle) {
    const BlitterAccess access;
    return PageOf(address).readWord(address, nullptr, cycle);
}
void IoDispatchBlitterWriteWord(uint32_t address, uint32_t value, int32_t cycle) {
    const BlitterAccess access;
    PageOf(address).writeWord(address, value, nullptr, cycle);
}

void IoReset() {
    MfpIoReset();
    ShifterIoReset();
    YmIoReset();
    FdcReset();
}
