// The eight shifts and rotates of line E on an operand of size S by n = 1..63 places, with the
// result of n single-place steps and their flags (X, N, Z, V, C; the rotates without X keep X).
#pragma once

#include <cstdint>

#include "cpu/kit/kit.h"

namespace imm_bit_shift::shifts {

using kit::MsbBit;

template <class S>
inline void SetResultFlags(uint32_t result, uint32_t carry, uint32_t overflow) {
    g_CpuCc.all = (MsbBit<S>(result) << 24) | (static_cast<uint32_t>(result == 0) << 16) | (overflow << 8) | carry;
}
template <class S>
inline void SetResultFlagsAndX(uint32_t result, uint32_t carry, uint32_t overflow) {
    SetResultFlags<S>(result, carry, overflow);
    g_CpuFlagX = static_cast<uint8_t>(carry);
}

// The operand v is already cut to the size; w is its width.
struct Asl {
    static constexpr bool kCountZeroCarryIsX = false;
    template <class S>
    static uint32_t Shift(uint32_t v, unsigned n) {
        constexpr unsigned w = S::kBits;
        const uint32_t r = n >= w ? 0 : static_cast<uint32_t>((uint64_t{v} << n) & S::kMask);
        const uint32_t c = n > w ? 0 : static_cast<uint32_t>((uint64_t{v} >> (w - n)) & 1);
        // V: the top bit changed at some step, so bits w-1 .. w-1-n were not all equal.
        uint32_t changed;
        if (n >= w) {
            changed = v != 0;
        } else {
            const uint32_t top = static_cast<uint32_t>(((uint64_t{1} << (n + 1)) - 1) << (w - 1 - n));
            changed = (v & top) != 0 && (v & top) != top;
        }
        SetResultFlagsAndX<S>(r, c, changed);
        return r;
    }
};

struct Asr {
    static constexpr bool kCountZeroCarryIsX = false;
    template <class S>
    static uint32_t Shift(uint32_t v, unsigned n) {
        constexpr unsigned w = S::kBits;
        const int64_t sv = static_cast<int32_t>(kit::SignExtend<S>(v));
        const uint32_t r = static_cast<uint32_t>((sv >> (n >= w ? w - 1 : n))) & S::kMask;
        const uint32_t c = n > w ? MsbBit<S>(v) : (v >> (n - 1)) & 1;
        SetResultFlagsAndX<S>(r, c, 0);
        return r;
    }
};

struct Lsl {
    static constexpr bool kCountZeroCarryIsX = false;
    template <class S>
    static uint32_t Shift(uint32_t v, unsigned n) {
        constexpr unsigned w = S::kBits;
        const uint32_t r = n >= w ? 0 : static_cast<uint32_t>((uint64_t{v} << n) & S::kMask);
        const uint32_t c = n > w ? 0 : static_cast<uint32_t>((uint64_t{v} >> (w - n)) & 1);
        SetResultFlagsAndX<S>(r, c, 0);
        return r;
    }
};

struct Lsr {
    static constexpr bool kCountZeroCarryIsX = false;
    template <class S>
    static uint32_t Shift(uint32_t v, unsigned n) {
        constexpr unsigned w = S::kBits;
        const uint32_t r = n >= w ? 0 : v >> n;
        const uint32_t c = n > w ? 0 : (v >> (n - 1)) & 1;
        SetResultFlagsAndX<S>(r, c, 0);
        return r;
    }
};

// X and the operand form a ring of w + 1 bits, X on top; a right rotation by k is a left
// rotation by w + 1 - k. The last bit rotated out ends in the X position.
template <class S>
inline uint32_t RotateLeftThroughX(uint32_t v, unsigned k) {
    constexpr unsigned w = S::kBits;
    const uint64_t ringMask = (uint64_t{1} << (w + 1)) - 1;
    uint64_t ring = (uint64_t{g_CpuFlagX} << w) | v;
    if (k) ring = ((ring << k) | (ring >> (w + 1 - k))) & ringMask;
    const uint32_t r = static_cast<uint32_t>(ring) & S::kMask;
    SetResultFlagsAndX<S>(r, static_cast<uint32_t>(ring >> w), 0);
    return r;
}

struct Roxl {
    static constexpr bool kCountZeroCarryIsX = true;
    template <class S>
    static uint32_t Shift(uint32_t v, unsigned n) {
        return RotateLeftThroughX<S>(v, n % (S::kBits + 1));
    }
};

struct Roxr {
    static constexpr bool kCountZeroCarryIsX = true;
    template <class S>
    static uint32_t Shift(uint32_t v, unsigned n) {
        const unsigned k = n % (S::kBits + 1);
        return RotateLeftThroughX<S>(v, k ? S::kBits + 1 - k : 0);
    }
};

struct Rol {
    static constexpr bool kCountZeroCarryIsX = false;
    template <class S>
    static uint32_t Shift(uint32_t v, unsigned n) {
        constexpr unsigned w = S::kBits;
        const unsigned k = n % w;
        const uint32_t r = k ? static_cast<uint32_t>(((uint64_t{v} << k) | (v >> (w - k))) & S::kMask) : v;
        SetResultFlags<S>(r, r & 1, 0);
        return r;
    }
};

struct Ror {
    static constexpr bool kCountZeroCarryIsX = false;
    template <class S>
    static uint32_t Shift(uint32_t v, unsigned n) {
        constexpr unsigned w = S::kBits;
        const unsigned k = n % w;
        const uint32_t r = k ? static_cast<uint32_t>(((uint64_t{v} << (w - k)) | (v >> k)) & S::kMask) : v;
        SetResultFlags<S>(r, MsbBit<S>(r), 0);
        return r;
    }
};

// A register count of 0: the operand unchanged, N and Z from it, V = 0, C = 0 (the rotates
// through X: C = X), X unchanged.
template <class Kind, class S>
inline void CountZeroFlags(uint32_t v) {
    SetResultFlags<S>(v, Kind::kCountZeroCarryIsX ? g_CpuFlagX : 0, 0);
}

}  // namespace imm_bit_shift::shifts
