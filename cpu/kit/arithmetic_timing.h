// Cycle rules of the two arithmetic lines (ADD, ADDA, ADDX in line D; SUB, SUBA, SUBX in line 9):
// both lines charge the same pieces, so one set of timing types serves them.
#pragma once

#include "cpu/kit/kit.h"

namespace arithmetic {

using kit::Mode;

// <ea>,Dn: the source's EA time on the grid before the read, the operation's time after it; the
// 68000's count as the nominal one (6 + EA for a long from memory, 8 + EA otherwise). No grid
// rounding (every piece is a multiple of 4) and the credit untouched.
template <class S, Mode Src>
constexpr int ToRegisterNominal() {
    const int base = S::kIsLong && kit::IsMemoryMode(Src) ? 6 : kit::OperationTime<S>();
    return base + kit::EaTimeFor<S>(Src);
}
template <class S, Mode Src>
using ToRegisterTiming = kit::Timing<kit::RoundUp4(kit::EaTimeFor<S>(Src)), 0, kit::OperationTime<S>(),
                                     ToRegisterNominal<S, Src>(), kit::CreditKeep, kit::StoreNominal, false>;

// Dn,<ea>: 4 plus the destination's EA time on the grid before the read, nothing between the read
// and the write, the operation's time after the write; no nominal count, no rounding, the credit
// untouched.
template <class S, Mode Dst>
using ToMemoryTiming = kit::Timing<4 + kit::RoundUp4(kit::EaTimeFor<S>(Dst)), 0, kit::OperationTime<S>(), 0,
                                   kit::CreditKeep, kit::KeepNominal, false>;

// Counts of <ea>,An that are not the published 8 + EA (word) or 6 + EA / 8 + EA (long).
struct AddressCountException {
    bool isLong;
    Mode source;
    int cycles;
};
constexpr AddressCountException kAddressCountExceptions[] = {
    {true, Mode::Index, 22},  // the published figure is 20; d8(PC,Xn) keeps its 20
};

template <class S, Mode Src>
constexpr int ToAddressCycles() {
    for (const AddressCountException& e : kAddressCountExceptions)
        if (e.isLong == S::kIsLong && e.source == Src) return e.cycles;
    const int base = S::kIsLong && kit::IsMemoryMode(Src) ? 6 : 8;
    return base + kit::EaTimeFor<S>(Src);
}
// <ea>,An: everything after the read, the count stored, grid rounding, the base credit rule.
template <class S, Mode Src>
using ToAddressTiming = kit::AfterAccesses<ToAddressCycles<S, Src>(), kit::CreditBase>;

// The extended forms: Dy,Dx 4 (long 8) with the credit cleared; -(Ay),-(Ax) 18 (long 30) after
// the write with the credit untouched. Both store their count and round.
template <class S>
using ExtendedRegisterTiming = kit::AfterAccesses<kit::OperationTime<S>(), kit::CreditClear>;
template <class S>
using ExtendedMemoryTiming = kit::AfterAccesses<S::kIsLong ? 30 : 18, kit::CreditKeep>;

}  // namespace arithmetic
