// Exception entry, access faults, the halt, and the SR write that swaps modes.
#include "cpu/bus.h"
#include "cpu/engine.h"
#include "cpu/engine_internal.h"
#include "cpu/kit/control_flow.h"

bool g_CpuHaltedInRun;

namespace {

void EnterSupervisorMode() {
    if (InSupervisorMode()) return;
    const uint32_t sp = g_Cpu.a[7];
    g_Cpu.a[7] = g_Cpu.otherSp;
    g_Cpu.otherSp = sp;
    g_Cpu.current = g_Cpu.supervisor;
    g_Cpu.sr |= 0x2000;
    g_CpuFetchWords = 0;  // the next fetch translates through the new fetch map
}

// The common start of every exception frame: supervisor mode, trace off, then the PC and the
// given SR image pushed. Returns the stack pointer from before the push.
uint32_t PushProgramCounterAndStatus(uint32_t srImage) {
    EnterSupervisorMode();
    g_Cpu.sr &= 0x27FF;
    g_CpuTraceLatch = 0;
    const uint32_t sp = g_Cpu.a[7];
    BusWriteLongDirect(sp - 4, g_CpuPc);
    BusWriteWordDirect(sp - 6, srImage);
    return sp;
}

void RaiseAccessFault(uint32_t vector) {
    g_CpuPrefetchLatch.pos = kLatchNone;
    if (g_CpuRunFlags & kRunAccessFault) CpuHalt();
    g_CpuFaultAddress = g_CpuAccessAddress;
    g_Cpu.pendingIrq &= ~kCpuStopped;
    g_CpuRunFlags |= kRunAccessFault;
    const uint32_t newPc = BusReadLongFromMap(g_Cpu.supervisor.readWord, vector * 4);
    const uint32_t sp = PushProgramCounterAndStatus(CurrentSr());
    BusWriteWordDirect(sp - 8, g_CpuOpcode);
    BusWriteLongDirect(sp - 12, g_CpuFaultAddress & 0xFFFFFF);
    BusWriteWordDirect(sp - 14, (g_CpuOpcode & 0xFFE0) | 5);
    g_Cpu.a[7] = sp - 14;
    g_CpuPc = newPc;
    // Fetching the handler's first word belongs to the fault's processing: an odd handler
    // address is a double fault, not another address error (which would loop for ever).
    if (newPc & 1) CpuHalt();
    g_CpuRunFlags &= ~kRunAccessFault;
}

}  // namespace

void WriteStatusRegister(uint32_t sr) {
    if ((sr ^ g_Cpu.sr) & 0x2000) {
        const uint32_t sp = g_Cpu.a[7];
        g_Cpu.a[7] = g_Cpu.otherSp;
        g_Cpu.otherSp = sp;
        g_Cpu.current = (sr & 0x2000) ? g_Cpu.supervisor : g_Cpu.user;
        g_CpuFetchWords = 0;  // the next fetch translates through the new fetch map
    }
    g_Cpu.sr = static_cast<uint16_t>(sr & 0xA700);
    UnpackCcr(sr);
}

void EnterException(uint32_t vector) {
    g_CpuPrefetchLatch.pos = kLatchNone;
    if (g_CpuRunFlags & kRunAccessFault) CpuHalt();
    g_Cpu.pendingIrq &= ~kCpuStopped;
    const uint32_t newPc = BusReadLong(vector * 4);
    const uint32_t sp = PushProgramCounterAndStatus(CurrentSr());
    g_Cpu.a[7] = sp - 6;
    g_CpuPc = newPc;
}

void AccessFault(uint32_t vector) {
    RaiseAccessFault(vector);
    Charge(56);
    RoundBudget();
    throw CpuUnwind{};
}

void CpuHalt() {
    g_Cpu.pendingIrq |= kCpuStopped;
    g_CpuRunFlags &= ~kRunAccessFault;
    g_CpuHaltedInRun = true;
    throw CpuUnwind{};
}

void PrivilegeViolation() { kit::TakeTrapAtOpcode(8); }

void IllegalInstruction(uint32_t) { kit::TakeTrapAtOpcode(4); }
