// Shared control-flow tails: the taken word branch (BRA.w, Bcc.w, DBcc) and exception-raising
// instruction endings.
#pragma once

#include <cstdint>

#include "cpu/engine.h"
#include "cpu/kit/cycles.h"

namespace kit {

// The taken word branch: displacement with the latch rule, relative to its own address; the
// pairing credit taken back; 10 cycles (12, or 8 with the credit).
inline void TakenWordBranch() {
    const uint32_t base = g_CpuPc;
    g_CpuPc = base + FetchDisp16();
    TakePairingCredit();
    Charge(10);
    FinishInstruction<CreditKeep>(10);
}

// An instruction that traps: frame with the PC at g_CpuPc (the next instruction), new PC from
// the vector, `cycles` charged (TRAP 34, TRAPV 38, CHK 40 + EA, zero divide 38 + EA).
template <class Credit = CreditBase>
inline void TakeTrap(uint32_t vector, uint32_t cycles) {
    EnterException(vector);
    ChargeAndFinish<Credit>(cycles);
}

// An exception whose frame holds the opcode's own address (illegal, line A, line F): 34 cycles.
inline void TakeTrapAtOpcode(uint32_t vector) {
    g_CpuPc -= 2;
    EnterException(vector);
    ChargeAndFinish<CreditKeep>(34);
}

}  // namespace kit
