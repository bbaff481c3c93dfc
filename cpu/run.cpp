// The run loop: dispatch through g_OpcodeTable, the slice end with trace and interrupt checks,
// and the continuations that end a slice early.
#include "cpu/engine.h"
#include "cpu/engine_internal.h"

bool g_CpuResetExitTaken;

namespace {
// Set when an SR write latched T: the next instruction runs although the budget is parked.
bool g_dispatchOnce;
}

namespace {

enum class FetchResult { kOpcode, kEndRun };

// Opcode fetch when the fast path does not apply: a pending bus error (the bounds are kept
// invalid while one waits), an odd PC, or a PC outside the fetch bounds. Faults unwind; kEndRun when no fetch region
// holds the PC.
FetchResult FetchOpcodeSlow(uint32_t pc, uint32_t& opcode) {
    if (g_CpuBusErrorPending) {
        if (g_CpuBusErrorPending == kBusErrorFetch) g_CpuAccessAddress = g_CpuFetchFaultAddress;
        g_CpuBusErrorPending = 0;
        AccessFault(2);
    }
    if (pc & 1) {
        g_CpuAccessAddress = pc;
        AccessFault(3);
    }
    if (!FetchInBounds(pc) && !(TranslateFetch(pc) && FetchInBounds(pc))) return FetchResult::kEndRun;
    opcode = HostFetchWord(pc);
    return FetchResult::kOpcode;
}

bool TakeDispatchOnce() {
    const bool once = g_dispatchOnce;
    g_dispatchOnce = false;
    return once;
}

// Runs instructions while the budget lasts; the first one whatever the budget.
// Returns false when the run must end at once (no fetch region holds the PC).
bool DispatchLoop() {
    do {
        g_CpuIoMarker = 0;
        const uint32_t pc = g_CpuPc;
        uint32_t opcode;
        if (pc == g_CpuPrefetchLatch.pos) {
            opcode = g_CpuPrefetchLatch.opcode;
            g_CpuLatchedExtPc = pc + 2;
        } else {
            g_CpuLatchedExtPc = kLatchNone;
            if (FetchInBounds(pc)) opcode = HostFetchWord(pc);
            else if (FetchOpcodeSlow(pc, opcode) == FetchResult::kEndRun) return false;
        }
        g_CpuPc = pc + 2;
        g_CpuOpcode = opcode;
        g_OpcodeTable[opcode](opcode);
    } while (g_CpuCyclesLeft > 0 || TakeDispatchOnce());
    return true;
}

// Slice end: the address error of an odd PC, a latched trace, an interrupt that qualifies, and
// the parked cycles given back. True when budget remains and dispatching goes on.
bool SliceEnd() {
    if (g_CpuPc & 1) {
        // A transfer to an odd address faults before any exception processing runs there.
        g_CpuAccessAddress = g_CpuPc;
        AccessFault(3);
    }
    if (g_CpuTraceLatch) {
        EnterException(9);
        Charge(36);
    }
    if (InterruptQualifies()) AcceptIrq();
    g_CpuCyclesLeft += g_CpuParkedCycles;
    g_CpuParkedCycles = 0;
    if (g_Cpu.pendingIrq & kCpuStopped) {
        if (g_CpuCyclesLeft > 0) g_CpuCyclesLeft = 0;  // a stopped CPU consumes the slice
        return false;
    }
    return g_CpuCyclesLeft > 0;
}

void FinishRun(bool halted) {
    g_Cpu.sr = static_cast<uint16_t>(CurrentSr());
    g_Cpu.pc = halted ? (g_CpuPc | 1) : g_CpuPc;
    g_Cpu.elapsedCycles += g_CpuRequestedCycles - g_CpuCyclesLeft - g_CpuParkedCycles;
    g_CpuRunFlags &= ~(kRunActive | kRunAccessFault);
    g_CpuRequestedCycles = 0;
    g_CpuParkedCycles = 0;
    g_CpuCyclesLeft = 0;
}

}  // namespace

namespace {
bool MapsInstalled() {
    const CpuMaps& c = g_Cpu.current;
    const CpuMaps& s = g_Cpu.supervisor;
    return c.fetch && c.readByte && c.readWord && c.writeByte && c.writeWord && s.readWord;
}
}  // namespace

uint32_t CpuRun(int32_t cycles) {
    if (!MapsInstalled()) return kCpuRunHalted;  // nothing to run on
    if (g_Cpu.pendingIrq & kCpuStopped) {
        if (g_Cpu.pc & 1) return kCpuRunHalted;
        g_Cpu.elapsedCycles += cycles;
        return kCpuRunNormal;
    }
    g_CpuRequestedCycles = cycles;
    g_CpuCyclesLeft = cycles;
    g_CpuParkedCycles = 0;
    UnpackCcr(g_Cpu.sr);
    g_Cpu.sr &= 0xFF00;
    g_CpuRunFlags |= kRunActive;
    g_CpuHaltedInRun = false;
    g_CpuResetExitTaken = false;
    g_dispatchOnce = false;
    g_CpuPc = g_Cpu.pc;
    TranslateFetch(g_CpuPc);
    if (g_CpuBusErrorPending) g_CpuFetchWords = 0;  // raised at the first dispatch from memory

    // Phases of the loop, re-entered after an instruction unwound.
    bool firstDispatch = true;
    bool dispatchOn = true;
    for (;;) {
        try {
            if (firstDispatch) {
                firstDispatch = false;
                if (InterruptQualifies()) AcceptIrq();
                LatchTrace();
                dispatchOn = DispatchLoop();
            } else if (dispatchOn && g_CpuCyclesLeft > 0) {
                dispatchOn = DispatchLoop();
            }
            while (dispatchOn && SliceEnd()) dispatchOn = DispatchLoop();
            break;
        } catch (const CpuUnwind&) {
            if (g_CpuHaltedInRun || g_CpuResetExitTaken) break;
        }
    }
    const bool halted = g_CpuHaltedInRun;
    const bool resetExit = g_CpuResetExitTaken;
    FinishRun(halted);
    g_CpuHaltedInRun = false;
    g_CpuResetExitTaken = false;
    if (halted) return kCpuRunHalted;
    if (resetExit) return g_Cpu.pc & 0xFFFFFF;
    return kCpuRunNormal;
}

int CpuEndRun() {
    if (g_CpuRunFlags & kRunActive) {
        g_CpuCyclesLeft -= g_CpuRequestedCycles;
        g_CpuRequestedCycles = 0;
    }
    return 0;
}

void CpuEndRunBelowMask(int32_t level) { g_CpuMaskWatch = level; }

namespace {
bool MaskBelowWatch() { return static_cast<int32_t>((g_Cpu.sr >> 8) & 7) < g_CpuMaskWatch; }
}  // namespace

void DispatchAfterSrWrite() {
    if (g_CpuCyclesLeft < 1) return;
    if (InterruptQualifies()) AcceptIrq();
    LatchTrace();
    g_dispatchOnce = g_CpuTraceLatch != 0;
    if (MaskBelowWatch()) CpuEndRun();
}

void EndSliceAfterRte() {
    g_CpuRequestedCycles -= g_CpuCyclesLeft;
    g_CpuParkedCycles = 0;
    g_CpuCyclesLeft = 0;
}

void EnterStopState() {
    g_Cpu.pendingIrq |= kCpuStopped;
    if (MaskBelowWatch()) CpuEndRun();  // the held interrupt ends the stop at once
    else if (g_CpuCyclesLeft > 0) g_CpuCyclesLeft = 0;
}

void ResetInstructionExit() {
    g_CpuPc -= 2;
    g_CpuResetExitTaken = true;
    throw CpuUnwind{};
}
