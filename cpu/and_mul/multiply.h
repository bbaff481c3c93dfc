// MULU.W and MULS.W <ea>,Dn: the source word read with nothing charged before it, then one charge
// computed from its bit pattern, (38 + EA time + 2n) on the grid, and the budget rounded. They
// record 0 as their count and clear the pairing credit.
#pragma once

#include <cstdint>

#include "cpu/kit/kit.h"

namespace multiply {

using kit::Mode;

// Unsigned: n is the number of one bits of the source.
struct Unsigned {
    static uint32_t Count(uint32_t s) { return static_cast<uint32_t>(__builtin_popcount(s)); }
    static uint32_t Product(uint32_t d, uint32_t s) { return (d & 0xFFFF) * s; }
};

// Signed: n is the number of bit changes of the source with a 0 appended below bit 0.
struct Signed {
    static uint32_t Count(uint32_t s) { return static_cast<uint32_t>(__builtin_popcount((s ^ (s << 1)) & 0xFFFF)); }
    static uint32_t Product(uint32_t d, uint32_t s) {
        return static_cast<uint32_t>(int32_t{static_cast<int16_t>(d)} * int32_t{static_cast<int16_t>(s)});
    }
};

constexpr uint32_t Cost(int eaTime, uint32_t n) { return (38 + static_cast<uint32_t>(eaTime) + 2 * n + 3) & ~3u; }

template <class Kind, Mode Src, unsigned kDn>
void Multiply(uint32_t opcode) {
    const uint32_t s = kit::Operand<Src, kit::Word>::Locate(opcode & 7).Read();
    const uint32_t product = Kind::Product(g_Cpu.d[kDn], s);
    g_Cpu.d[kDn] = product;
    kit::SetFlagsLogical<kit::Long>(product);
    Charge(static_cast<int32_t>(Cost(kit::EaTimeFor<kit::Word>(Src), Kind::Count(s))));
    kit::FinishInstruction<kit::CreditClear>(0);
}

}  // namespace multiply
