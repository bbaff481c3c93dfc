// Cycle charging: the pieces a handler charges, and the policies for the nominal count and the
// pairing credit that it applies at its end.
#pragma once

#include <cstdint>

#include "cpu/engine.h"

namespace kit {

// ---- pairing-credit policies (what a handler does with g_CpuPairingCredit at its end) ----------

// Rule 1, the base rule: cleared when the stored nominal count is a multiple of 4, else left.
struct CreditBase {
    static void Apply(uint32_t nominal) {
        if ((nominal & 3) == 0) g_CpuPairingCredit = 0;
    }
};
// Cleared whatever the count (MOVE with a source that does not take the credit; MOVEQ).
struct CreditClear {
    static void Apply(uint32_t) { g_CpuPairingCredit = 0; }
};
// Never touched (ADD, SUB, AND, OR, EOR, the SR writes, RTE, STOP; BRA.b, BSR, traps).
struct CreditKeep {
    static void Apply(uint32_t) {}
};
// Set to 4 when the count is not a multiple of 4, else left (CMP.B/W/L).
struct CreditSetIfOdd {
    static void Apply(uint32_t nominal) {
        if (nominal & 3) g_CpuPairingCredit = 4;
    }
};
// Set to 4 when the count is not a multiple of 4, else cleared (CMPA; the immediate shifts).
struct CreditSetOrClear {
    static void Apply(uint32_t nominal) { g_CpuPairingCredit = (nominal & 3) ? 4 : 0; }
};
// Always set to 4 (EXG).
struct CreditSet {
    static void Apply(uint32_t) { g_CpuPairingCredit = 4; }
};

// The ALU's own time in the two-operand instructions: 4 for a byte or word, 8 for a long.
template <class S>
constexpr int OperationTime() {
    return S::kIsLong ? 8 : 4;
}

// ---- nominal-count policies -------------------------------------------------------------------

struct StoreNominal {
    static void Store(uint32_t nominal) { g_CpuNominalCycles = nominal; }
};
// ADD, SUB, AND, OR to memory and every EOR: the word keeps the previous instruction's value.
struct KeepNominal {
    static void Store(uint32_t) {}
};

// The end of every handler: I/O marker cleared, nominal count stored, credit policy applied,
// budget rounded down to the 4-cycle grid. The cycles themselves are charged before, in pieces.
template <class Credit, class Nominal = StoreNominal>
inline void FinishInstruction(uint32_t nominal) {
    g_CpuIoMarker = 0;
    Nominal::Store(nominal);
    Credit::Apply(nominal);
    RoundBudget();
}

// Charges `cycles` in one piece after the last access and finishes: the common tail of the
// handlers whose accesses all see the instruction's starting position.
template <class Credit, class Nominal = StoreNominal>
inline void ChargeAndFinish(uint32_t cycles) {
    Charge(static_cast<int32_t>(cycles));
    FinishInstruction<Credit, Nominal>(cycles);
}

}  // namespace kit
