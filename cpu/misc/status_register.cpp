// Line 4, status register and machine state: MOVE from/to SR and CCR, MOVE USP, RESET, NOP,
// STOP, RTE, RTR, TRAPV.
#include "cpu/kit/kit.h"
#include "cpu/misc/misc.h"
#include "cpu/kit/mode_lists.h"

namespace {

using namespace kit;

// MOVE from SR: not privileged; to memory a plain write with no read before it.
template <Mode M>
void MoveFromSr(uint32_t opcode) {
    Operand<M, Word>::Locate(opcode & 7).Write(CurrentSr());
    ChargeAndFinish<CreditBase>(M == Mode::Dn ? 6 : 8 + EaTimeFor<Word>(M));
}

template <Mode M>
constexpr int SrSourceCycles() {
    return 12 + EaTimeFor<Word>(M);
}

template <Mode M>
void MoveToCcr(uint32_t opcode) {
    UnpackCcr(Operand<M, Word>::Locate(opcode & 7).Read());
    ChargeAndFinish<CreditBase>(SrSourceCycles<M>());
}

template <Mode M>
void MoveToSr(uint32_t opcode) {
    if (!InSupervisorMode()) return PrivilegeViolation();
    WriteStatusRegister(Operand<M, Word>::Locate(opcode & 7).Read());
    ChargeAndFinish<CreditKeep>(SrSourceCycles<M>());
    DispatchAfterSrWrite();
}

void MoveToUsp(uint32_t opcode) {
    if (!InSupervisorMode()) return PrivilegeViolation();
    g_Cpu.otherSp = g_Cpu.a[opcode & 7];
    ChargeAndFinish<CreditBase>(4);
}

void MoveFromUsp(uint32_t opcode) {
    if (!InSupervisorMode()) return PrivilegeViolation();
    g_Cpu.a[opcode & 7] = g_Cpu.otherSp;
    ChargeAndFinish<CreditBase>(4);
}

// With no reset callback the run ends before the RESET, which CpuRun reports by its address.
void Reset(uint32_t) {
    if (!InSupervisorMode()) return PrivilegeViolation();
    if (!g_Cpu.resetCallback) ResetInstructionExit();
    g_Cpu.resetCallback();
    CheckBusError();
    ChargeAndFinish<CreditBase>(132);
}

void Nop(uint32_t) { ChargeAndFinish<CreditBase>(4); }

void Stop(uint32_t) {
    if (!InSupervisorMode()) return PrivilegeViolation();
    WriteStatusRegister(FetchExtDirect());
    Charge(4);
    FinishWith<Timing<0, 0, 4, 4, CreditKeep, StoreNominal, false>>();
    EnterStopState();
}

// RTE and RTR read their whole frame before they install any of it, so a faulting read leaves
// SR, the stack pointers and the PC as they were.
void Rte(uint32_t) {
    if (!InSupervisorMode()) return PrivilegeViolation();
    const uint32_t sp = g_Cpu.a[7];
    const uint32_t sr = BusReadWord(sp);
    const uint32_t pc = BusReadLong(sp + 2);
    WriteStatusRegister(sr);
    if (InSupervisorMode()) g_Cpu.a[7] += 6;
    else g_Cpu.otherSp += 6;
    g_CpuPc = pc;
    Charge(20);
    FinishWith<Timing<0, 0, 20, 20, CreditKeep, StoreNominal, false>>();
    EndSliceAfterRte();
}

void Rtr(uint32_t) {
    const uint32_t sp = g_Cpu.a[7];
    const uint32_t ccr = BusReadWord(sp);
    const uint32_t pc = BusReadLong(sp + 2);
    UnpackCcr(ccr);
    g_Cpu.a[7] = sp + 6;
    g_CpuPc = pc;
    ChargeAndFinish<CreditBase>(20);
}

// The trap stacks the address after the TRAPV; 38 cycles, 4 more than TRAP.
void Trapv(uint32_t) {
    if (g_CpuCc.v) TakeTrap(7, 38);
    else ChargeAndFinish<CreditBase>(4);
}

}  // namespace

void RegisterStatusRegisterHandlers(OpcodeTableBuilder& b) {
    modes::ForDataAlterable([&](auto m) {
        constexpr Mode M = decltype(m)::value;
        ClaimEa(b, 0x40C0, M, MoveFromSr<M>);
    });
    modes::ForData([&](auto m) {
        constexpr Mode M = decltype(m)::value;
        ClaimEa(b, 0x44C0, M, MoveToCcr<M>);
        ClaimEa(b, 0x46C0, M, MoveToSr<M>);
    });
    b.ClaimRegisterField(0x4E60, MoveToUsp);
    b.ClaimRegisterField(0x4E68, MoveFromUsp);
    b.Claim(0x4E70, Reset);
    b.Claim(0x4E71, Nop);
    b.Claim(0x4E72, Stop);
    b.Claim(0x4E73, Rte);
    b.Claim(0x4E76, Trapv);
    b.Claim(0x4E77, Rtr);
}
