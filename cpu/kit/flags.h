// Condition-code helpers on the working form (g_CpuCc: one byte per flag; X in g_CpuFlagX).
#pragma once

#include <cstdint>

#include "cpu/engine.h"
#include "cpu/kit/size.h"

namespace kit {

template <class S>
inline uint32_t MsbBit(uint32_t v) {
    return (v >> (S::kBits - 1)) & 1;
}

// N and Z from the result, V = C = 0 (MOVE, logical operations, TST). X unchanged.
template <class S>
inline void SetFlagsLogical(uint32_t result) {
    g_CpuCc.all = (MsbBit<S>(result) << 24) | (static_cast<uint32_t>((result & S::kMask) == 0) << 16);
}

// result = dst + src (+ X): C and V of the addition, N, Z; X = C.
template <class S>
inline void SetFlagsAdd(uint32_t src, uint32_t dst, uint32_t result) {
    const uint32_t carry = MsbBit<S>((src & dst) | (~result & (src | dst)));
    const uint32_t overflow = MsbBit<S>((src ^ result) & (dst ^ result));
    g_CpuCc.all =
        (MsbBit<S>(result) << 24) | (static_cast<uint32_t>((result & S::kMask) == 0) << 16) | (overflow << 8) | carry;
    g_CpuFlagX = static_cast<uint8_t>(carry);
}

// result = dst - src (- X): borrow and overflow of the subtraction, N, Z. X untouched.
template <class S>
inline void SetFlagsCompare(uint32_t src, uint32_t dst, uint32_t result) {
    const uint32_t borrow = MsbBit<S>((src & ~dst) | (result & ~dst) | (src & result));
    const uint32_t overflow = MsbBit<S>((src ^ dst) & (result ^ dst));
    g_CpuCc.all =
        (MsbBit<S>(result) << 24) | (static_cast<uint32_t>((result & S::kMask) == 0) << 16) | (overflow << 8) | borrow;
}

// As SetFlagsCompare, and X = C (SUB, NEG).
template <class S>
inline void SetFlagsSub(uint32_t src, uint32_t dst, uint32_t result) {
    SetFlagsCompare<S>(src, dst, result);
    g_CpuFlagX = g_CpuCc.c;
}

// ADDX, SUBX, NEGX: as add/sub, but Z is only cleared by a non-zero result, never set.
template <class S>
inline void SetFlagsAddX(uint32_t src, uint32_t dst, uint32_t result) {
    const uint8_t z = g_CpuCc.z;
    SetFlagsAdd<S>(src, dst, result);
    g_CpuCc.z = static_cast<uint8_t>(z & g_CpuCc.z);
}
template <class S>
inline void SetFlagsSubX(uint32_t src, uint32_t dst, uint32_t result) {
    const uint8_t z = g_CpuCc.z;
    SetFlagsSub<S>(src, dst, result);
    g_CpuCc.z = static_cast<uint8_t>(z & g_CpuCc.z);
}

// The 16 conditions of Bcc, Scc and DBcc (0 T, 1 F, 2 HI ... 15 LE).
inline bool TestCondition(unsigned cc) {
    const CpuFlags f = g_CpuCc;
    switch (cc & 15) {
        case 0: return true;
        case 1: return false;
        case 2: return !f.c && !f.z;
        case 3: return f.c || f.z;
        case 4: return !f.c;
        case 5: return f.c;
        case 6: return !f.z;
        case 7: return f.z;
        case 8: return !f.v;
        case 9: return f.v;
        case 10: return !f.n;
        case 11: return f.n;
        case 12: return f.n == f.v;
        case 13: return f.n != f.v;
        case 14: return !f.z && f.n == f.v;
        default: return f.z || f.n != f.v;
    }
}
template <unsigned kCc>
inline bool Condition() {
    return TestCondition(kCc);  // kCc is a constant: the switch folds away
}

}  // namespace kit
