// The operations of the two-operand instructions, one set for every group: Apply<S>(src, dst)
// returns dst op src cut to the size and sets the condition codes; kWritesResult is false where
// only the flags count (CMP, CMPI, CMPA, CMPM). The single-operand forms below (NEG, NEGX, NBCD,
// NOT, ADDQ, SUBQ) are these operations with one operand fixed, for ReadModifyWrite.
#pragma once

#include <cstdint>

#include "cpu/engine.h"
#include "cpu/kit/decimal.h"
#include "cpu/kit/flags.h"

namespace kit {

struct Add {
    static constexpr bool kWritesResult = true;
    template <class S>
    static uint32_t Apply(uint32_t src, uint32_t dst) {
        const uint32_t r = (dst + src) & S::kMask;
        SetFlagsAdd<S>(src, dst, r);
        return r;
    }
};

// ADDX: X as carry in; Z only cleared.
struct AddExtended {
    static constexpr bool kWritesResult = true;
    template <class S>
    static uint32_t Apply(uint32_t src, uint32_t dst) {
        const uint32_t r = (dst + src + g_CpuFlagX) & S::kMask;
        SetFlagsAddX<S>(src, dst, r);
        return r;
    }
};

struct Subtract {
    static constexpr bool kWritesResult = true;
    template <class S>
    static uint32_t Apply(uint32_t src, uint32_t dst) {
        const uint32_t r = (dst - src) & S::kMask;
        SetFlagsSub<S>(src, dst, r);
        return r;
    }
};

// SUBX: X as borrow in; Z only cleared.
struct SubtractExtended {
    static constexpr bool kWritesResult = true;
    template <class S>
    static uint32_t Apply(uint32_t src, uint32_t dst) {
        const uint32_t r = (dst - src - g_CpuFlagX) & S::kMask;
        SetFlagsSubX<S>(src, dst, r);
        return r;
    }
};

// dst - src for the condition codes alone; X untouched.
struct Compare {
    static constexpr bool kWritesResult = false;
    template <class S>
    static uint32_t Apply(uint32_t src, uint32_t dst) {
        const uint32_t r = (dst - src) & S::kMask;
        SetFlagsCompare<S>(src, dst, r);
        return r;
    }
};

// The logical operations: N and Z of the result, V and C cleared, X kept.
struct And {
    static constexpr bool kWritesResult = true;
    template <class S>
    static uint32_t Apply(uint32_t src, uint32_t dst) {
        const uint32_t r = (dst & src) & S::kMask;
        SetFlagsLogical<S>(r);
        return r;
    }
};
struct Or {
    static constexpr bool kWritesResult = true;
    template <class S>
    static uint32_t Apply(uint32_t src, uint32_t dst) {
        const uint32_t r = (dst | src) & S::kMask;
        SetFlagsLogical<S>(r);
        return r;
    }
};
struct Eor {
    static constexpr bool kWritesResult = true;
    template <class S>
    static uint32_t Apply(uint32_t src, uint32_t dst) {
        const uint32_t r = (dst ^ src) & S::kMask;
        SetFlagsLogical<S>(r);
        return r;
    }
};

// ABCD and SBCD on a byte, X as carry or borrow in: X = C = the decimal carry, N = bit 7, Z
// cleared by a non-zero result and otherwise kept, V cleared.
template <bcd::Result (*kDigits)(uint32_t d, uint32_t s, uint32_t x)>
struct Decimal {
    static constexpr bool kWritesResult = true;
    template <class S>
    static uint32_t Apply(uint32_t src, uint32_t dst) {
        const bcd::Result r = kDigits(dst, src, g_CpuFlagX);
        g_CpuCc.z = static_cast<uint8_t>(g_CpuCc.z & (r.value == 0));
        g_CpuCc.n = static_cast<uint8_t>(r.value >> 7);
        g_CpuCc.v = 0;
        g_CpuCc.c = static_cast<uint8_t>(r.carry);
        g_CpuFlagX = static_cast<uint8_t>(r.carry);
        return r.value;
    }
};
using AddDecimal = Decimal<bcd::Add>;
using SubtractDecimal = Decimal<bcd::Subtract>;

// ---- single-operand forms: Apply<S>(operand) ---------------------------------------------------

// 0 - operand (NEG, NEGX, NBCD).
template <class Op>
struct FromZero {
    template <class S>
    static uint32_t Apply(uint32_t v) {
        return Op::template Apply<S>(v, 0);
    }
};

// operand op kSource (ADDQ and SUBQ #1-8; NOT as EOR with all ones).
template <class Op, uint32_t kSource>
struct FixedSource {
    template <class S>
    static uint32_t Apply(uint32_t v) {
        return Op::template Apply<S>(kSource, v);
    }
};

using Negate = FromZero<Subtract>;
using NegateExtended = FromZero<SubtractExtended>;
using NegateDecimal = FromZero<SubtractDecimal>;
using Not = FixedSource<Eor, 0xFFFFFFFF>;

}  // namespace kit
