// Interrupt inputs and acceptance, the trace latch, and CPU reset.
#include "cpu/engine.h"
#include "cpu/engine_internal.h"

namespace {

// Records interrupt requests, takes the highest one the mask lets through, and puts the CPU into
// its reset state. CpuRaiseIrq sets a level's bit in pendingIrq and stores its vector; AcceptIrq
// later consumes both. CpuServiceIrq does this outside a run, so it must set up and fold back the
// run-time globals itself.
uint32_t InterruptMask() { return (g_Cpu.sr >> 8) & 7; }
// A stopped CPU with an odd pc is halted: new requests do not wake it, and CpuServiceIrq refuses
// it.
bool Halted() { return (g_Cpu.pendingIrq & kCpuStopped) && (g_Cpu.pc & 1); }

const FetchRegion* FetchRegionOf(const FetchRegion* map, uint32_t first, uint32_t last) {
    for (const FetchRegion* f = map; f && f->low != kMapEnd; ++f)
        if (first >= f->low && last <= f->high) return f;
    return nullptr;
}

// Does no range check, so the caller must have found a region covering all four bytes.
uint32_t HostLong(const FetchRegion* f, uint32_t a) {
    uint16_t high, low;
    std::memcpy(&high, reinterpret_cast<const void*>(f->hostOffset + a), 2);
    std::memcpy(&low, reinterpret_cast<const void*>(f->hostOffset + a + 2), 2);
    return (static_cast<uint32_t>(high) << 16) | low;
}

}  // namespace

// Level 7 ignores the mask. With mask 3, level 4 gives $10 >> 4 = 1 and qualifies, while level 3
// gives 0.
bool InterruptQualifies() {
    const uint32_t pending = g_Cpu.pendingIrq & 0xFE;
    return (pending & 0x80) || (pending >> (InterruptMask() + 1));
}

void AcceptIrq() {
    const uint32_t pending = g_Cpu.pendingIrq;
    uint32_t level = 0;
    if (pending & 0x80) {
        level = 7;
    } else {
        for (uint32_t l = 6; l > InterruptMask(); --l) {
            if (pending & (1u << l)) {
                level = l;
                break;
            }
        }
    }
    if (!level) return;
    // Cleared before the exception entry, which can throw; otherwise the same request would stay
    // pending.
    g_Cpu.pendingIrq &= static_cast<uint8_t>(~(1u << level));
    EnterException(g_Cpu.irqVector[level - 1]);
    // Raised only after the entry, so the stacked SR keeps the old mask.
    g_Cpu.sr = static_cast<uint16_t>((g_Cpu.sr & ~0x0700u) | (level << 8));
    Charge(56);
}

void LatchTrace() {
    g_CpuTraceLatch = (g_Cpu.sr & 0x8000) ? 0x80 : 0;
    if (g_CpuTraceLatch) {
        g_CpuParkedCycles += g_CpuCyclesLeft;
        g_CpuCyclesLeft = 0;
    }
}

int32_t CpuRaiseIrq(int32_t level, int32_t vector) {
    if (level < 1 || level > 7 || vector < -2 || vector > 255) return 2;
    const uint8_t bit = static_cast<uint8_t>(1u << level);
    if (g_Cpu.pendingIrq & bit) return 1;
    // -2 selects vector 24, -1 the level's autovector: level 4 gives 28.
    const int32_t number = vector == -2 ? 24 : vector == -1 ? 24 + level : vector;
    g_Cpu.irqVector[level - 1] = static_cast<uint8_t>(number);
    g_Cpu.pendingIrq |= bit;
    if (g_CpuRunFlags & kRunActive) {
        g_Cpu.pendingIrq &= ~kCpuStopped;
        g_CpuParkedCycles += g_CpuCyclesLeft;
        g_CpuCyclesLeft = 0;
    } else if (!Halted()) {
        g_Cpu.pendingIrq &= ~kCpuStopped;
    }
    return 0;
}

bool CpuServiceIrq() {
    if ((g_CpuRunFlags & kRunActive) || Halted()) return false;
    UnpackCcr(g_Cpu.sr);
    g_Cpu.sr &= 0xFF00;
    const bool taken = InterruptQualifies();
    if (taken) {
        g_CpuPc = g_Cpu.pc;
        // From a zero budget the charge goes negative, so subtracting the balance below adds the
        // cycles spent to elapsedCycles.
        g_CpuCyclesLeft = 0;
        g_CpuRequestedCycles = 0;
        g_CpuParkedCycles = 0;
        g_CpuHaltedInRun = false;
        try {
            AcceptIrq();
        } catch (const CpuUnwind&) {
            // An access fault while taking the interrupt has already taken its exception.
        }
        g_Cpu.elapsedCycles -= g_CpuCyclesLeft;
        g_Cpu.pc = g_CpuHaltedInRun ? (g_CpuPc | 1) : g_CpuPc;
        g_CpuHaltedInRun = false;
        g_CpuCyclesLeft = 0;
    }
    g_Cpu.sr = static_cast<uint16_t>(CurrentSr());
    return taken;
}

int CpuReset() {
    if ((g_CpuRunFlags & kRunActive) || !g_Cpu.supervisor.fetch) return 1;
    g_CpuRunFlags = 0;
    for (uint32_t& r : g_Cpu.regs) r = 0;
    g_Cpu.otherSp = 0;
    g_Cpu.sr = 0x2700;
    g_Cpu.current = g_Cpu.supervisor;
    g_Cpu.pendingIrq = 0;
    // The vectors come straight from host memory; a map without them leaves the CPU halted.
    const FetchRegion* f = FetchRegionOf(g_Cpu.supervisor.fetch, 0, 7);
    if (!f) {
        g_Cpu.pc = 1;
        g_Cpu.pendingIrq = kCpuStopped;
        return -1;
    }
    // Long 0 is the initial stack pointer, long 4 the initial pc.
    g_Cpu.a[7] = HostLong(f, 0);
    g_Cpu.pc = HostLong(f, 4);
    g_Cpu.pendingIrq = g_Cpu.pc & 1;
    return (g_Cpu.pc & 1) ? -1 : 0;
}
