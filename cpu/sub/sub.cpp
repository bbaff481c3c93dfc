// Line 9: SUB, SUBA and SUBX, the templates of line D with the subtraction.
#include "cpu/add/arithmetic_line.h"

namespace {

using namespace kit;

struct Subtraction {
    static constexpr bool kWritesResult = true;
    template <class S>
    static uint32_t Apply(uint32_t src, uint32_t dst) {
        const uint32_t r = (dst - src) & S::kMask;
        SetFlagsSub<S>(src, dst, r);
        return r;
    }
};

struct SubtractionWithExtend {
    static constexpr bool kWritesResult = true;
    template <class S>
    static uint32_t Apply(uint32_t src, uint32_t dst) {
        const uint32_t r = (dst - src - g_CpuFlagX) & S::kMask;
        SetFlagsSubX<S>(src, dst, r);
        return r;
    }
};

struct SubFamily {
    using Operation = Subtraction;
    using Extended = SubtractionWithExtend;
    static uint32_t Address(uint32_t an, uint32_t src) { return an - src; }
};

}  // namespace

void RegisterSubHandlers(OpcodeTableBuilder& b) { arithmetic::RegisterArithmeticLine<SubFamily>(b, 0x9000); }
