// The nine data access routines of the 68000: reads, plain writes and capturing writes (which arm
// the prefetch latch) for byte, word and long. Every access fault is taken inside the routine and
// unwinds the instruction (CpuUnwind), so a handler never sees a faulted value.
#pragma once

#include <cstdint>
#include <cstring>

#include "cpu/engine.h"

namespace bus_detail {

inline bool Holds(const MemRegion* r, uint32_t a) { return a - r->low <= r->high - r->low; }
// A whole word at the even address a lies inside r.
inline bool HoldsWord(const MemRegion* r, uint32_t a) { return a - r->low < r->high - r->low; }

inline uint16_t LoadWord(const MemRegion* r, uint32_t a) {
    uint16_t w;
    std::memcpy(&w, r->hostBase + (a - r->low), 2);
    return w;
}
inline void StoreWord(const MemRegion* r, uint32_t a, uint32_t v) {
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(r->hostBase + (a - r->low), &w, 2);
}
inline uint32_t LoadLong(const MemRegion* r, uint32_t a) {
    uint32_t v;
    std::memcpy(&v, r->hostBase + (a - r->low), 4);
    return (v << 16) | (v >> 16);
}
inline void StoreLong(const MemRegion* r, uint32_t a, uint32_t v) {
    const uint32_t host = (v << 16) | (v >> 16);
    std::memcpy(r->hostBase + (a - r->low), &host, 4);
}

uint32_t ReadByteCallback(const MemRegion* r, uint32_t a);
uint32_t ReadWordCallback(const MemRegion* r, uint32_t a);
uint32_t ReadLongSlow(const MemRegion* map, const MemRegion* r, uint32_t a);
void ArmPrefetchLatch();

template <bool kCapture>
void WriteByte(uint32_t address, uint32_t value);
template <bool kCapture>
void WriteWord(uint32_t address, uint32_t value);
template <bool kCapture>
void WriteLong(uint32_t address, uint32_t value);

}  // namespace bus_detail

inline uint32_t BusReadByte(uint32_t address) {
    using namespace bus_detail;
    g_CpuAccessAddress = address;
    const uint32_t a = address & 0xFFFFFF;
    const MemRegion* r = g_Cpu.current.readByte;
    while (!Holds(r, a)) {
        if (r->low == kMapEnd) return 0xFF;
        ++r;
    }
    if (r->onRead) return ReadByteCallback(r, a);
    return r->hostBase[(a - r->low) ^ 1];
}

inline uint32_t BusReadWord(uint32_t address) {
    using namespace bus_detail;
    g_CpuAccessAddress = address;
    if (address & 1) AccessFault(3);
    const uint32_t a = address & 0xFFFFFF;
    const MemRegion* r = g_Cpu.current.readWord;
    while (!HoldsWord(r, a)) {
        if (r->low == kMapEnd) return 0xFFFF;
        ++r;
    }
    if (r->onRead) return ReadWordCallback(r, a);
    return LoadWord(r, a);
}

namespace bus_detail {
inline uint32_t ReadLongFrom(const MemRegion* map, uint32_t address) {
    g_CpuAccessAddress = address;
    if (address & 1) AccessFault(3);
    const uint32_t a = address & 0xFFFFFF;
    const MemRegion* r = map;
    while (!HoldsWord(r, a)) {
        if (r->low == kMapEnd) return ReadLongSlow(map, nullptr, a);
        ++r;
    }
    if (!r->onRead && a + 2 - r->low < r->high - r->low) return LoadLong(r, a);
    return ReadLongSlow(map, r, a);
}
}  // namespace bus_detail

inline uint32_t BusReadLong(uint32_t address) { return bus_detail::ReadLongFrom(g_Cpu.current.readWord, address); }

inline void BusWriteByte(uint32_t address, uint32_t value) { bus_detail::WriteByte<true>(address, value); }
inline void BusWriteWord(uint32_t address, uint32_t value) { bus_detail::WriteWord<true>(address, value); }
inline void BusWriteLong(uint32_t address, uint32_t value) { bus_detail::WriteLong<true>(address, value); }
inline void BusWriteByteDirect(uint32_t address, uint32_t value) { bus_detail::WriteByte<false>(address, value); }
inline void BusWriteWordDirect(uint32_t address, uint32_t value) { bus_detail::WriteWord<false>(address, value); }
inline void BusWriteLongDirect(uint32_t address, uint32_t value) { bus_detail::WriteLong<false>(address, value); }

// Long read through a given read-word map (exception vectors through the supervisor map).
inline uint32_t BusReadLongFromMap(const MemRegion* map, uint32_t address) {
    return bus_detail::ReadLongFrom(map, address);
}

// ---- write walks ----------------------------------------------------------------------------

namespace bus_detail {

void WriteByteCallback(const MemRegion* r, uint32_t a, uint32_t value);
void WriteWordCallback(const MemRegion* r, uint32_t a, uint32_t value);
void WriteLongCallback(const MemRegion* r, uint32_t a, uint32_t value);

// Every entry of the map that holds the access at a, in map order, goes to visit(r) until visit
// returns false; an access no entry holds is a bus error.
template <bool (*kHolds)(const MemRegion*, uint32_t), typename Visit>
inline void VisitWriteEntries(const MemRegion* map, uint32_t a, Visit visit) {
    bool hit = false;
    for (const MemRegion* r = map; r->low != kMapEnd; ++r) {
        if (!kHolds(r, a)) continue;
        hit = true;
        if (!visit(r)) return;
    }
    if (!hit) AccessFault(2);
}

template <bool kCapture>
inline void WriteWordTo(const MemRegion* r, uint32_t a, uint32_t value) {
    if (r->onWrite) {
        WriteWordCallback(r, a, value & 0xFFFF);
    } else {
        if (kCapture) ArmPrefetchLatch();
        StoreWord(r, a, value);
    }
}

template <bool kCapture>
inline void WriteByte(uint32_t address, uint32_t value) {
    g_CpuAccessAddress = address;
    const uint32_t a = address & 0xFFFFFF;
    VisitWriteEntries<Holds>(g_Cpu.current.writeByte, a, [a, value](const MemRegion* r) {
        if (r->onWrite) {
            WriteByteCallback(r, a, value & 0xFF);
        } else {
            if (kCapture) ArmPrefetchLatch();
            r->hostBase[(a - r->low) ^ 1] = static_cast<uint8_t>(value);
        }
        return true;
    });
}

template <bool kCapture>
inline void WriteWord(uint32_t address, uint32_t value) {
    g_CpuAccessAddress = address;
    if (address & 1) AccessFault(3);
    const uint32_t a = address & 0xFFFFFF;
    VisitWriteEntries<HoldsWord>(g_Cpu.current.writeWord, a, [a, value](const MemRegion* r) {
        WriteWordTo<kCapture>(r, a, value);
        return true;
    });
}

// A long is checked per word, high word first: an entry holding only the high word takes it and
// the low word goes through the word path at a + 2, which faults on its own when unmapped.
template <bool kCapture>
inline void WriteLong(uint32_t address, uint32_t value) {
    g_CpuAccessAddress = address;
    if (address & 1) AccessFault(3);
    const uint32_t a = address & 0xFFFFFF;
    VisitWriteEntries<HoldsWord>(g_Cpu.current.writeWord, a, [address, a, value](const MemRegion* r) {
        if (a + 2 - r->low >= r->high - r->low) {  // the entry holds the high word only
            WriteWordTo<kCapture>(r, a, value >> 16);
            WriteWord<kCapture>(address + 2, value & 0xFFFF);
            return false;
        }
        if (r->onWrite) {
            WriteLongCallback(r, a, value);
        } else {
            if (kCapture) ArmPrefetchLatch();
            StoreLong(r, a, value);
        }
        return true;
    });
}

}  // namespace bus_detail
