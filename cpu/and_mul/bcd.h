// Packed-decimal addition and subtraction with extend (ABCD in line C, SBCD in line 8): one
// template over the digit arithmetic, in the register form Dy,Dx and the memory form -(Ay),-(Ax).
#pragma once

#include <cstdint>

#include "cpu/add/arithmetic_line.h"
#include "cpu/kit/kit.h"

namespace bcd {

using kit::Mode;

struct Result {
    uint32_t value;  // the result byte
    uint32_t carry;  // decimal carry or borrow, 0 or 1
};

// d + s + x: a binary sum, +6 when the low digit overflowed, +$60 when the binary sum (before
// the low correction) passed $99 or carried. Non-decimal digits get no other treatment.
inline Result Add(uint32_t d, uint32_t s, uint32_t x) {
    const uint32_t t = d + s + x;
    const uint32_t binary = t & 0xFF;
    const bool lowCarry = (d & 0x0F) + (s & 0x0F) + x > 0x0F;
    const uint32_t low = ((binary & 0x0F) > 9 || lowCarry) ? (binary + 6) & 0xFF : binary;
    if (binary > 0x99 || t > 0xFF) return {(low + 0x60) & 0xFF, 1};
    return {low, 0};
}

// d - s - x: a binary difference, -6 when the low digit borrowed or is above 9, -$60 when the
// binary difference (before the low correction) is above $99 or borrowed.
inline Result Subtract(uint32_t d, uint32_t s, uint32_t x) {
    const int32_t t = static_cast<int32_t>(d) - static_cast<int32_t>(s) - static_cast<int32_t>(x);
    const uint32_t binary = static_cast<uint32_t>(t) & 0xFF;
    const uint32_t borrow = t < 0;
    const bool lowBorrow = static_cast<int32_t>(d & 0x0F) - static_cast<int32_t>(s & 0x0F) - static_cast<int32_t>(x) < 0;
    Result r{binary, 0};
    if ((binary & 0x0F) > 9 || lowBorrow) r = {(binary - 6) & 0xFF, borrow | (binary < 6)};
    if (binary > 0x99 || borrow) r = {(r.value - 0x60) & 0xFF, 1};
    return r;
}

// A kit operation over Digits::Of(d, s, x): X = C = the decimal carry, N = bit 7, Z cleared by a
// non-zero result and otherwise kept, V cleared.
template <class Digits>
struct Operation {
    static constexpr bool kWritesResult = true;
    template <class S>
    static uint32_t Apply(uint32_t src, uint32_t dst) {
        const Result r = Digits::Of(dst, src, g_CpuFlagX);
        g_CpuCc.z = static_cast<uint8_t>(g_CpuCc.z & (r.value == 0));
        g_CpuCc.n = static_cast<uint8_t>(r.value >> 7);
        g_CpuCc.v = 0;
        g_CpuCc.c = static_cast<uint8_t>(r.carry);
        g_CpuFlagX = static_cast<uint8_t>(r.carry);
        return r.value;
    }
};

// Dy,Dx: 6 after the operation, counted and rounded; the credit untouched.
using RegisterTiming = kit::Timing<0, 0, 6, 6, kit::CreditKeep>;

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
