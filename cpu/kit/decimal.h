// Packed-decimal digit arithmetic of ABCD, SBCD and NBCD on one byte, with X as carry or borrow in.
#pragma once

#include <cstdint>

namespace bcd {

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
    const bool lowBorrow =
        static_cast<int32_t>(d & 0x0F) - static_cast<int32_t>(s & 0x0F) - static_cast<int32_t>(x) < 0;
    Result r{binary, 0};
    if ((binary & 0x0F) > 9 || lowBorrow) r = {(binary - 6) & 0xFF, borrow | (binary < 6)};
    if (binary > 0x99 || borrow) r = {(r.value - 0x60) & 0xFF, 1};
    return r;
}

}  // namespace bcd
