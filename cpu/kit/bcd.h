// Packed-decimal addition and subtraction with extend (ABCD in line C, SBCD in line 8): the kit's
// decimal operations (kit::AddDecimal, kit::SubtractDecimal; digits in kit/decimal.h) in the
// register form Dy,Dx and the memory form -(Ay),-(Ax).
#pragma once

#include <cstdint>

#include "cpu/kit/arithmetic_line.h"
#include "cpu/kit/kit.h"

namespace bcd {

using kit::Mode;

// Dy,Dx: 6 after the operation, counted and rounded; the credit untouched.
using RegisterTiming = kit::AfterAccesses<6, kit::CreditKeep>;

// The memory form is the extended-arithmetic one: source read (Ay stepped), destination read and
// written at -(Ax), 18 after the write, counted and rounded, the credit untouched.
template <class Op>
struct MemoryFamily {
    using Extended = Op;
};

// Opmode 4, modes 0 and 1 of register field kRx.
template <class Op, unsigned kRx>
void RegisterForms(OpcodeTableBuilder& b, uint32_t base) {
    kit::ClaimEa(b, base | 0x100, Mode::Dn, kit::EaToDataRegister<Op, kit::Byte, Mode::Dn, kRx, RegisterTiming>);
    kit::ClaimEa(b, base | 0x100, Mode::An, arithmetic::ExtendedMemory<MemoryFamily<Op>, kit::Byte, kRx>);
}

}  // namespace bcd
