// Cycle rules of line B. CMP and EOR split their charge into two pieces on the 4-cycle grid
// around their accesses and never round; CMPA and CMPM charge their whole count after their
// reads and round.
#pragma once

#include "cpu/kit/kit.h"

namespace cmp_eor {

using kit::Mode;

// CMP <ea>,Dn: the source's EA time on the grid before the read (before the immediate's words
// for #imm), the operation's time after it. The 68000's count (4 + EA, a long 6 + EA) is stored;
// the credit is set when that count is off the grid and left otherwise.
template <class S, Mode Src>
constexpr int CompareNominal() {
    return (S::kIsLong ? 6 : 4) + kit::EaTimeFor<S>(Src);
}
template <class S, Mode Src>
using CompareTiming = kit::Timing<kit::RoundUp4(kit::EaTimeFor<S>(Src)), 0, kit::OperationTime<S>(),
                                  CompareNominal<S, Src>(), kit::CreditSetIfOdd, kit::StoreNominal, false>;

// CMPA <ea>,An: 6 + EA after the read, stored, rounded; the credit set when the count is off the
// grid, cleared otherwise.
template <class S, Mode Src>
constexpr int CompareAddressCycles() {
    return 6 + kit::EaTimeFor<S>(Src);
}
template <class S, Mode Src>
using CompareAddressTiming = kit::AfterAccesses<CompareAddressCycles<S, Src>(), kit::CreditSetOrClear>;

// CMPM (Ay)+,(Ax)+: 4 plus two (An)+ operand times after both reads (12, 12, 20), stored,
// rounded, the base credit rule (every count is on the grid, so the credit is cleared).
template <class S>
constexpr int CompareMemoryCycles() {
    return 4 + 2 * kit::EaTimeFor<S>(Mode::PostInc);
}
template <class S>
using CompareMemoryTiming = kit::AfterAccesses<CompareMemoryCycles<S>(), kit::CreditBase>;

// EOR Dn,<ea>. Into Dy: 4 before the operation, a long 4 more after it. Into memory: 4 plus the
// destination's EA time on the grid before the read, nothing between read and write, the
// operation's time after the write. No count stored, no rounding, the credit untouched.
template <class S, Mode Dst>
constexpr int EorBefore() {
    return Dst == Mode::Dn ? 4 : 4 + kit::RoundUp4(kit::EaTimeFor<S>(Dst));
}
template <class S, Mode Dst>
constexpr int EorAfter() {
    return Dst == Mode::Dn ? kit::OperationTime<S>() - 4 : kit::OperationTime<S>();
}
template <class S, Mode Dst>
using EorTiming = kit::Timing<EorBefore<S, Dst>(), 0, EorAfter<S, Dst>(), 0, kit::CreditKeep, kit::KeepNominal, false>;

}  // namespace cmp_eor
