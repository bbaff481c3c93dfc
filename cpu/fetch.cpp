// Translation of the PC into the fetch region that holds it.
#include "cpu/engine.h"
#include "cpu/engine_internal.h"

uint32_t g_CpuFetchFaultAddress;

namespace {

void InvalidateFetchBounds() {
    g_CpuFetchLow = 0xFFFFFFFF;
    g_CpuFetchHigh = 0;
    g_CpuFetchBase = 0;
    g_CpuFetchWords = 0;
}

}  // namespace

bool TranslateFetch(uint32_t pc) {
    const uint32_t a = pc & 0xFFFFFF;
    const uint32_t top = pc & 0xFF000000;
    for (const FetchRegion* f = g_Cpu.current.fetch; f && f->low != kMapEnd; ++f) {
        if (a < f->low || a > f->high) continue;
        const uint32_t first = (f->low + 1) & ~1u;  // first whole word
        if (f->high < first + 1) continue;          // holds no whole word
        g_CpuFetchLow = f->low | top;
        g_CpuFetchHigh = f->high | top;
        g_CpuFetchBase = first | top;
        g_CpuFetchWords = (f->high + 1 - first) >> 1;
        g_CpuFetchBias = f->hostOffset - top;
        return true;
    }
    InvalidateFetchBounds();
    g_CpuFetchFaultAddress = pc;
    g_CpuBusErrorPending = kBusErrorFetch;
    return false;
}

uint32_t FetchExtensionSlow(uint32_t pc) {
    if (TranslateFetch(pc) && FetchInBounds(pc)) return HostFetchWord(pc);
    // No fetch region holds the word: the instruction ends with a bus error at this fetch.
    g_CpuBusErrorPending = 0;
    g_CpuAccessAddress = pc;
    AccessFault(2);
}
