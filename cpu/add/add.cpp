// Line D: ADD, ADDA and ADDX.
#include "cpu/add/arithmetic_line.h"

namespace {

using namespace kit;

struct Addition {
    static constexpr bool kWritesResult = true;
    template <class S>
    static uint32_t Apply(uint32_t src, uint32_t dst) {
        const uint32_t r = (dst + src) & S::kMask;
        SetFlagsAdd<S>(src, dst, r);
        return r;
    }
};

struct AdditionWithExtend {
    static constexpr bool kWritesResult = true;
    template <class S>
    static uint32_t Apply(uint32_t src, uint32_t dst) {
        const uint32_t r = (dst + src + g_CpuFlagX) & S::kMask;
        SetFlagsAddX<S>(src, dst, r);
        return r;
    }
};

struct AddFamily {
    using Operation = Addition;
    using Extended = AdditionWithExtend;
    static uint32_t Address(uint32_t an, uint32_t src) { return an + src; }
};

}  // namespace

void RegisterAddHandlers(OpcodeTableBuilder& b) { arithmetic::RegisterArithmeticLine<AddFamily>(b, 0xD000); }
