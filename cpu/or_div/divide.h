// DIVU.W and DIVS.W <ea>,Dn: the source word read with nothing charged before it, then a fixed
// count charged and recorded, the budget rounded and the base credit rule. A zero divisor takes
// the zero-divide trap (vector 5) at 38 plus the source's EA time.
#pragma once

#include <cstdint>

#include "cpu/kit/kit.h"

namespace divide {

using kit::Mode;

// Divides a 32-bit dividend by a non-zero divisor word; false when the quotient does not fit in
// 16 bits. Otherwise remainder:quotient in `result`.
struct Unsigned {
    static constexpr uint32_t kCycles = 133;
    static bool Divide(uint32_t dividend, uint32_t divisor, uint32_t& result) {
        const uint32_t q = dividend / divisor;
        if (q > 0xFFFF) return false;
        result = ((dividend % divisor) << 16) | q;
        return true;
    }
};

struct Signed {
    static constexpr uint32_t kCycles = 150;
    static bool Divide(uint32_t dividend, uint32_t divisor, uint32_t& result) {
        const int64_t a = static_cast<int32_t>(dividend);
        const int64_t b = static_cast<int16_t>(divisor);
        const int64_t q = a / b;  // 64-bit: $80000000 / -1 is an overflow, not a trap
        if (q < -32768 || q > 32767) return false;
        result = (static_cast<uint32_t>(a % b) << 16) | (static_cast<uint32_t>(q) & 0xFFFF);
        return true;
    }
};

template <class Kind, Mode Src, unsigned kDn>
void Divide(uint32_t opcode) {
    constexpr uint32_t kEaTime = kit::EaTimeFor<kit::Word>(Src);
    const uint32_t divisor = kit::Operand<Src, kit::Word>::Locate(opcode & 7).Read();
    if (divisor == 0) {
        kit::TakeTrap<kit::CreditBase>(5, 38 + kEaTime);
        return;
    }
    uint32_t result;
    if (Kind::Divide(g_Cpu.d[kDn], divisor, result)) {
        g_Cpu.d[kDn] = result;
        kit::SetFlagsLogical<kit::Word>(result);  // N and Z of the quotient
    } else {
        g_CpuCc.all = kFlagV;  // the register unchanged
    }
    kit::ChargeAndFinish<kit::CreditBase>(Kind::kCycles + kEaTime);
}

}  // namespace divide
