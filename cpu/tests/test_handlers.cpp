/*
 * Implements small instructions on the kit's bus, charging and SR primitives and installs them in
 * the opcode table, giving engine tests cheap triggers for single mechanisms. Handlers take their
 * operands from fixed registers and end either through the kit's finish step or with their own
 * nominal count.
 */
#include "cpu/tests/test_handlers.h"

#include "cpu/kit/kit.h"
#include "cpu/tests/test_machine.h"

namespace test_ops {
namespace {

using namespace kit;

void Six(uint32_t) { ChargeAndFinish<CreditBase>(6); }
void Ten(uint32_t) { ChargeAndFinish<CreditBase>(10); }

void StoreWord(uint32_t) {
    BusWriteWord(g_Cpu.a[0], g_Cpu.d[0]);
    ChargeAndFinish<CreditBase>(8);
}

// The charge is split so that the callback sees a position 4 cycles into the instruction.
void IoRead(uint32_t) {
    Charge(4);
    g_Cpu.d[1] = BusReadWord(g_Cpu.a[1]);
    Charge(4);
    FinishInstruction<CreditBase>(8);
}

void JumpA0(uint32_t) {
    g_CpuPc = g_Cpu.a[0];
    ChargeAndFinish<CreditBase>(8);
}

void Stop(uint32_t) {
    if (!InSupervisorMode()) return PrivilegeViolation();
    WriteStatusRegister(FetchExtDirect());
    Charge(4);
    EnterStopState();
    g_CpuIoMarker = 0;
    g_CpuNominalCycles = 4;
}

void MoveToSr(uint32_t) {
    WriteStatusRegister(g_Cpu.d[0]);
    Charge(12);
    g_CpuIoMarker = 0;
    g_CpuNominalCycles = 12;
    DispatchAfterSrWrite();
}

void Rte(uint32_t) {
    const uint32_t sp = g_Cpu.a[7];
    const uint32_t sr = BusReadWord(sp);
    WriteStatusRegister(sr);
    // If the restored SR selects user mode, A7 now holds the user stack, and the supervisor
    // pointer that must drop the six-byte frame sits in otherSp.
    if (sr & 0x2000) g_Cpu.a[7] += 6;
    else g_Cpu.otherSp += 6;
    g_CpuPc = BusReadLong(sp + 2);
    Charge(20);
    g_CpuIoMarker = 0;
    g_CpuNominalCycles = 20;
    EndSliceAfterRte();
}

}  // namespace

void InstallAll() {
    TestMachine::Install(kSix, Six);
    TestMachine::Install(kTen, Ten);
    TestMachine::Install(kStoreWord, StoreWord);
    TestMachine::Install(kIoRead, IoRead);
    TestMachine::Install(kJumpA0, JumpA0);
    TestMachine::Install(kStop, Stop);
    TestMachine::Install(kMoveToSr, MoveToSr);
    TestMachine::Install(kRte, Rte);
}

}  // namespace test_ops
