#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "cpu/cpu.h"
#include "cpu/engine.h"
#include "machine/debug_stops.h"
#include "machine/scheduler.h"
#include "machine/snapshot/machine_chunks.h"

namespace {

// Version 3 adds the engine's words a run leaves to the next (CpuCarriedWords); older versions load
// them as after power-on: no credit, the latch not armed, no bus error waiting. Version 4 adds the
// idle cycles the last instruction's rounding left (a save in the middle of a frame falls between
// any two instructions); older versions load none.
constexpr uint32_t kCpuVersion = 4;
constexpr uint32_t kCpuCarriedVersion = 3;
constexpr uint32_t kCpuRoundingVersion = 4;
constexpr CpuCarriedWords kPowerOnWords = {0, kLatchNone, 0, 0, 0, 0, 0};
constexpr uint32_t kPairingCredit = 4;
constexpr uint32_t kMaxBusErrorPending = 2;
constexpr uint32_t kSrBits = 0xA71F;  // T, S, the interrupt mask and X N Z V C
// A run may end some way past the frame's end (a long blit); nothing legitimate goes further.
constexpr uint32_t kMaxCycleCounter = 2 * kFrameCycles;

struct CpuChunk {
    uint32_t d[8], a[8], extra[8];  // extra: the pending byte, then the vector of levels 1-7
    uint32_t otherSp, pc, cycles, sr;
    uint32_t breakpointCount;
    uint32_t breakpoints[kMaxBreakpoints];
    CpuCarriedWords carried;
};

// The carried words, each checked but the fetch fault address, which may be any value the PC can
// hold: a refusal names the field and its value.
bool ReadCarriedWords(SnapshotStream& file, CpuCarriedWords& w, uint32_t version) {
    if (!SnapshotHolds(file, 6 * 4, "engine words")) return false;
    w.pairingCredit = SnapshotReadU32(file);
    w.latchPos = SnapshotReadU32(file);
    const uint32_t opcode = SnapshotReadU32(file);
    const uint32_t ext = SnapshotReadU32(file);
    const uint32_t busError = SnapshotReadU32(file);
    w.fetchFaultAddress = SnapshotReadU32(file);
    if (w.pairingCredit != 0 && w.pairingCredit != kPairingCredit)
        return SnapshotRefuse(file, "holds the pairing credit " + std::to_string(w.pairingCredit) +
                                        ", where a 68000 leaves 0 or 4 cycles.");
    if (w.latchPos != kLatchNone && (w.latchPos & 1))
        return SnapshotRefuse(file, "holds the prefetch latch at " + SnapshotHex(w.latchPos, 8) +
                                        ", an odd address no instruction is fetched from.");
    if (!SnapshotWithin(file, opcode, 0, 0xFFFF, "the prefetch latch's opcode") ||
        !SnapshotWithin(file, ext, 0, 0xFFFF, "the prefetch latch's extension word") ||
        !SnapshotWithin(file, busError, 0, kMaxBusErrorPending, "the waiting bus error"))
        return false;
    w.latchOpcode = uint16_t(opcode);
    w.latchExt = uint16_t(ext);
    w.busErrorPending = uint8_t(busError);
    if (version < kCpuRoundingVersion) return true;
    return SnapshotReadField(file, w.roundingIdle, "rounding's idle cycles") &&
           SnapshotWithin(file, w.roundingIdle, 0, 3, "the rounding's idle cycles");
}

// A refusal names the first value no 68000 could hold.
bool Valid(SnapshotStream& file, const CpuChunk& c) {
    if (!SnapshotWithin(file, c.extra[0], 0, 0xFF, "the pending interrupt byte")) return false;
    for (int level = 1; level < 8; ++level)
        if (!SnapshotWithin(file, c.extra[level], 0, 0xFF, "level " + std::to_string(level) + "'s vector"))
            return false;
    if (!SnapshotWithin(file, c.cycles, 0, kMaxCycleCounter, "the cycle counter")) return false;
    if (c.sr > 0xFFFF || (c.sr & ~kSrBits) != 0)
        return SnapshotRefuse(file, "holds the status register " + SnapshotHex(c.sr, 4) + ", whose bits " +
                                        SnapshotHex(c.sr & ~kSrBits, 4) + " no 68000 has.");
    return true;
}

}  // namespace

bool Save68kChunk(SnapshotStream& file) {
    SnapshotWriteU32(file, kCpuVersion);
    for (int n = 0; n < 8; ++n) {
        SnapshotWriteU32(file, g_Cpu.d[n]);
        SnapshotWriteU32(file, g_Cpu.a[n]);
        SnapshotWriteU32(file, n == 0 ? g_Cpu.pendingIrq : g_Cpu.irqVector[n - 1]);
    }
    SnapshotWriteU32(file, g_Cpu.otherSp);
    SnapshotWriteU32(file, g_Cpu.pc);
    SnapshotWriteU32(file, uint32_t(g_Cpu.elapsedCycles));
    SnapshotWriteU32(file, g_Cpu.sr);
    const int32_t count = g_BreakpointCount < 0 ? 0 : std::min(g_BreakpointCount, kMaxBreakpoints);
    SnapshotWriteU32(file, uint32_t(count));
    for (int32_t i = 0; i < count; ++i) SnapshotWriteU32(file, g_Breakpoints[i] & 0xFFFFFF);
    const CpuCarriedWords w = CpuTakeCarriedWords();
    for (uint32_t v : {w.pairingCredit, w.latchPos, uint32_t(w.latchOpcode), uint32_t(w.latchExt),
                       uint32_t(w.busErrorPending), w.fetchFaultAddress, w.roundingIdle})
        SnapshotWriteU32(file, v);
    return true;
}

bool Load68kChunk(SnapshotStream& file) {
    CpuChunk c{};
    const uint32_t version = SnapshotReadVersion(file, 0, kCpuVersion);
    if (!SnapshotHolds(file, 8 * 3 * 4, "registers")) return false;
    for (int n = 0; n < 8; ++n) {
        c.d[n] = SnapshotReadU32(file);
        c.a[n] = SnapshotReadU32(file);
        c.extra[n] = SnapshotReadU32(file);
    }
    const std::pair<uint32_t*, const char*> words[] = {
        {&c.otherSp, "other stack pointer"}, {&c.pc, "PC"}, {&c.cycles, "cycle counter"}, {&c.sr, "status register"}};
    for (const auto& word : words)
        if (!SnapshotReadField(file, *word.first, word.second)) return false;
    if (version >= 2) {
        if (!SnapshotReadField(file, c.breakpointCount, "breakpoint count")) return false;
        if (!SnapshotWithin(file, c.breakpointCount, 0, kMaxBreakpoints, "the breakpoint count")) return false;
        if (!SnapshotHolds(file, 4 * c.breakpointCount, "breakpoints")) return false;
        for (uint32_t i = 0; i < c.breakpointCount; ++i) c.breakpoints[i] = SnapshotReadU32(file) & 0xFFFFFF;
    }
    c.carried = kPowerOnWords;
    if (version >= kCpuCarriedVersion && !ReadCarriedWords(file, c.carried, version)) return false;
    if (SnapshotFailed(file) || !Valid(file, c)) return false;

    // The current maps follow the loaded S bit; the loaded A7 is the stack of that mode.
    WriteStatusRegister(c.sr);
    g_Cpu.sr = uint16_t(c.sr);
    for (int n = 0; n < 8; ++n) {
        g_Cpu.d[n] = c.d[n];
        g_Cpu.a[n] = c.a[n];
    }
    g_Cpu.pendingIrq = uint8_t(c.extra[0]);
    for (int level = 1; level < 8; ++level) g_Cpu.irqVector[level - 1] = uint8_t(c.extra[level]);
    g_Cpu.otherSp = c.otherSp;
    g_Cpu.pc = c.pc;
    g_Cpu.elapsedCycles = int32_t(c.cycles);
    g_BreakpointCount = int32_t(c.breakpointCount);
    std::memcpy(g_Breakpoints, c.breakpoints, sizeof g_Breakpoints);
    CpuPutCarriedWords(c.carried);
    return true;
}
