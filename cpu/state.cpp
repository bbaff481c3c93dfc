// The state block, the engine words, and the plain functions used between runs.
#include "cpu/bus.h"
#include "cpu/engine.h"
#include "cpu/engine_internal.h"

CpuContext g_Cpu;

CpuFlags g_CpuCc;
uint8_t g_CpuFlagX;
uint32_t g_CpuPc;
int32_t g_CpuCyclesLeft;
// Cycles used are the requested count minus those left minus those parked. Ending a run early must
// therefore lower requested and left by the same amount: with 100 requested and 60 left, CpuEndRun
// leaves 0 and -40, still 40 used.
int32_t g_CpuRequestedCycles;
// Cycles taken out of the budget to bring the slice to its end. SliceEnd adds them back after its
// trace and interrupt checks, so they never count as used.
int32_t g_CpuParkedCycles;
// An SR write or STOP that leaves the interrupt mask below this level ends the run. With the
// initial 0 no mask can be lower, so the watch is off.
int32_t g_CpuMaskWatch;
uint8_t g_CpuRunFlags;
uint8_t g_CpuTraceLatch;
uint8_t g_CpuBusErrorPending;
uint32_t g_CpuIoMarker;
uint32_t g_CpuNominalCycles;
uint32_t g_CpuPairingCredit;
PrefetchLatch g_CpuPrefetchLatch = {kLatchNone, 0, 0};
uint32_t g_CpuLatchedExtPc = kLatchNone;
// Low starts above high, which describes an empty range.
uint32_t g_CpuFetchLow = 0xFFFFFFFF, g_CpuFetchHigh = 0;
uint32_t g_CpuAccessAddress;
uint32_t g_CpuFaultAddress;
uint32_t g_CpuOpcode;
uint32_t g_CpuFetchBase;
// CpuRun sets this to 0 when a bus error is pending on entry, to push the next opcode fetch from
// memory onto the slow path that raises the fault.
uint32_t g_CpuFetchWords;
uintptr_t g_CpuFetchBias;

namespace {

// Engine words a debugger access must leave as they were.
struct EngineWords {
    int32_t cyclesLeft, requested, parked;
    uint8_t busErrorPending;
    uint32_t ioMarker, accessAddress;
};
EngineWords SaveEngineWords() {
    // The values are matched to the struct by position, so this order has to follow the order of
    // its fields.
    return {g_CpuCyclesLeft,      g_CpuRequestedCycles, g_CpuParkedCycles,
            g_CpuBusErrorPending, g_CpuIoMarker,        g_CpuAccessAddress};
}
void RestoreEngineWords(const EngineWords& w) {
    g_CpuCyclesLeft = w.cyclesLeft;
    g_CpuRequestedCycles = w.requested;
    g_CpuParkedCycles = w.parked;
    g_CpuBusErrorPending = w.busErrorPending;
    g_CpuIoMarker = w.ioMarker;
    g_CpuAccessAddress = w.accessAddress;
}

// The entry of the supervisor's read-word map that holds the word at the even address, or null.
const MemRegion* WordReadRegion(uint32_t even) {
    const MemRegion* r = g_Cpu.supervisor.readWord;
    if (!r) return nullptr;
    // The list has no length; it ends at the entry whose low is kMapEnd. The first entry that
    // holds the word wins.
    for (; r->low != kMapEnd; ++r)
        if (bus_detail::HoldsWord(r, even)) return r;
    return nullptr;
}

}  // namespace

uint32_t CpuPeekMemoryWord(uint32_t address) {
    const uint32_t a = address & 0xFFFFFE;
    const MemRegion* r = WordReadRegion(a);
    // A region with a read callback is not asked, since a call could have side effects; it reports
    // all ones like an unmapped address. A real word has at most 16 bits, so the two cannot be
    // confused.
    return r && !r->onRead ? bus_detail::LoadWord(r, a) : 0xFFFFFFFF;
}

uint32_t CpuPokeByte(uint32_t address, uint32_t value) {
    const uint32_t a = address & 0xFFFFFF;
    const MemRegion* r = g_Cpu.supervisor.writeByte;
    if (!r) return 0xFFFFFFFF;
    for (; r->low != kMapEnd; ++r) {
        if (!bus_detail::Holds(r, a)) continue;
        if (!r->onWrite) {
            // The two bytes of a word lie swapped in host memory: offset 0 goes to host byte 1 and
            // offset 1 to host byte 0.
            r->hostBase[(a - r->low) ^ 1] = static_cast<uint8_t>(value);
        } else {
            // The callback may charge cycles, end the run or signal a bus error. Those changes are
            // undone afterwards, so a poke in the middle of a run does not disturb it.
            const EngineWords saved = SaveEngineWords();
            r->onWrite(a, value & 0xFF, r, CpuElapsedCycles());
            RestoreEngineWords(saved);
        }
        return 0;
    }
    return 0xFFFFFFFF;
}

int32_t CpuElapsedCycles() {
    if (!(g_CpuRunFlags & kRunActive)) return g_Cpu.elapsedCycles;
    return CpuCyclePosition();
}

int32_t CpuTakeElapsedCycles() {
    if (g_CpuRunFlags & kRunActive) {
        g_Cpu.elapsedCycles = CpuCyclePosition();
        // Restart the slice's count here; parked cycles still come back at the slice end.
        g_CpuRequestedCycles = g_CpuCyclesLeft + g_CpuParkedCycles;
    }
    const int32_t elapsed = g_Cpu.elapsedCycles;
    g_Cpu.elapsedCycles = 0;
    return elapsed;
}

uint32_t CpuCurrentPc() { return (g_CpuRunFlags & kRunActive) ? g_CpuPc : g_Cpu.pc; }

void CpuSignalBusError() {
    // The first signal stays. Overwriting a waiting kBusErrorFetch would lose its kind, and
    // FetchOpcodeSlow would then not report the saved fetch address.
    if (!g_CpuBusErrorPending) g_CpuBusErrorPending = kBusErrorSignalled;
}

// Unlike CpuSignalBusError this replaces a waiting signal, even with 0, and returns the old one so
// that the caller can put it back.
uint8_t CpuSwapBusErrorSignal(uint8_t signal) {
    const uint8_t replaced = g_CpuBusErrorPending;
    g_CpuBusErrorPending = signal;
    return replaced;
}

CpuCarriedWords CpuTakeCarriedWords() {
    // This copies the words and clears none of them. Of the nominal count just the remainder on
    // the four-cycle grid is kept: 14 becomes 2.
    return {g_CpuPairingCredit,   g_CpuPrefetchLatch.pos, g_CpuPrefetchLatch.opcode, g_CpuPrefetchLatch.ext,
            g_CpuBusErrorPending, g_CpuFetchFaultAddress, g_CpuNominalCycles & 3};
}

void CpuPutCarriedWords(const CpuCarriedWords& words) {
    g_CpuPairingCredit = words.pairingCredit;
    g_CpuPrefetchLatch = {words.latchPos, words.latchOpcode, words.latchExt};
    g_CpuBusErrorPending = words.busErrorPending;
    g_CpuFetchFaultAddress = words.fetchFaultAddress;
    g_CpuNominalCycles = words.roundingIdle;  // only its rounding is read before the next sets it
}
