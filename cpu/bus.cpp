// Out-of-line parts of the access routines: callback calls, split longs and the latch.
#include "cpu/bus.h"

namespace bus_detail {

namespace {

uint32_t CallRead(const MemRegion* r, uint32_t a, int32_t position) { return r->onRead(a, r, position); }

// Word read at a (even, 24-bit) through map, any region kind, for the low half of a split long.
uint32_t ReadWordAt(const MemRegion* map, uint32_t a) {
    const MemRegion* r = map;
    while (!HoldsWord(r, a)) {
        if (r->low == kMapEnd) return 0xFFFF;
        ++r;
    }
    if (r->onRead) return ReadWordCallback(r, a);
    return LoadWord(r, a);
}

}  // namespace

uint32_t ReadByteCallback(const MemRegion* r, uint32_t a) {
    const uint32_t v = CallRead(r, a, CpuCyclePosition());
    g_CpuIoMarker = 1;
    CheckBusError();
    return v & 0xFF;
}

uint32_t ReadWordCallback(const MemRegion* r, uint32_t a) {
    const uint32_t v = CallRead(r, a, CpuCyclePosition());
    g_CpuIoMarker = 1;
    CheckBusError();
    return v & 0xFFFF;
}

// A long that no single plain entry holds: r is the entry holding the high word (or none).
uint32_t ReadLongSlow(const MemRegion* map, const MemRegion* r, uint32_t a) {
    const uint32_t low = (a + 2) & 0xFFFFFF;
    if (!r) return 0xFFFF0000u | ReadWordAt(map, low);
    const bool whole = a + 2 - r->low < r->high - r->low;
    if (r->onRead && whole) {
        const int32_t position = CpuCyclePosition();
        const uint32_t high = CallRead(r, a, position);
        g_CpuIoMarker = 1;
        const uint32_t lowWord = CallRead(r, a + 2, position + 4);
        CheckBusError();
        return ((high & 0xFFFF) << 16) | (lowWord & 0xFFFF);
    }
    const uint32_t high = r->onRead ? ReadWordCallback(r, a) : LoadWord(r, a);
    return (high << 16) | ReadWordAt(map, low);
}

void WriteByteCallback(const MemRegion* r, uint32_t a, uint32_t value) {
    r->onWrite(a, value, r, CpuCyclePosition());
    g_CpuIoMarker = 1;
    CheckBusError();
}

void WriteWordCallback(const MemRegion* r, uint32_t a, uint32_t value) {
    r->onWrite(a, value, r, CpuCyclePosition());
    g_CpuIoMarker = 1;
    CheckBusError();
}

void WriteLongCallback(const MemRegion* r, uint32_t a, uint32_t value) {
    const int32_t position = CpuCyclePosition();
    r->onWrite(a, value >> 16, r, position);
    g_CpuIoMarker = 1;
    r->onWrite(a + 2, value & 0xFFFF, r, position + 4);
    CheckBusError();
}

namespace {

// The instruction word at pc wherever it lies in the current fetch map, without translating.
bool PeekFetchWord(uint32_t pc, uint16_t& word) {
    if (FetchInBounds(pc)) {
        word = HostFetchWord(pc);
        return true;
    }
    if (pc & 1) return false;
    const uint32_t a = pc & 0xFFFFFF;
    for (const FetchRegion* f = g_Cpu.current.fetch; f && f->low != kMapEnd; ++f) {
        if (a - f->low < f->high - f->low) {
            std::memcpy(&word, reinterpret_cast<const void*>(f->hostOffset + a), 2);
            return true;
        }
    }
    return false;
}

}  // namespace

void ArmPrefetchLatch() {
    const uint32_t pc = g_CpuPc;
    uint16_t opcode, ext;
    if (!PeekFetchWord(pc, opcode)) {
        g_CpuPrefetchLatch.pos = kLatchNone;
        return;
    }
    if (!PeekFetchWord(pc + 2, ext)) ext = 0xFFFF;
    g_CpuPrefetchLatch = {pc, opcode, ext};
}

}  // namespace bus_detail
