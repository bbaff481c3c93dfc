// Line C: AND, MULU, MULS, ABCD and EXG. Per register field: AND in opmodes 0-2 and 4-6, MULU in
// opmode 3, MULS in opmode 7, ABCD in the register fields of opmode 4, EXG in those of 5 and 6.
#include "cpu/and_mul/and_mul.h"

#include "cpu/kit/bcd.h"
#include "cpu/kit/logical_line.h"
#include "cpu/and_mul/multiply.h"
#include "cpu/kit/kit.h"
#include "cpu/kit/mode_lists.h"

namespace {

using namespace kit;

// EXG: both registers read before both are written (register numbers 0-15: D0-D7, A0-A7); 6
// cycles, counted and rounded, and the pairing credit set.
template <unsigned kFixed, unsigned kOtherBase>
void Exchange(uint32_t opcode) {
    const unsigned other = kOtherBase + (opcode & 7);
    const uint32_t fixed = g_Cpu.regs[kFixed];
    g_Cpu.regs[kFixed] = g_Cpu.regs[other];
    g_Cpu.regs[other] = fixed;
    ChargeAndFinish<CreditSet>(6);
}

template <class Kind, unsigned kDn>
void RegisterMultiply(OpcodeTableBuilder& b, uint32_t base) {
    modes::ForData([&](auto m) {
        constexpr Mode M = decltype(m)::value;
        ClaimEa(b, base, M, multiply::Multiply<Kind, M, kDn>);
    });
}

}  // namespace

void RegisterAndMulHandlers(OpcodeTableBuilder& b) {
    StaticFor<8>([&](auto field) {
        constexpr unsigned kReg = decltype(field)::value;
        const uint32_t base = 0xC000 | (kReg << 9);
        logical::RegisterBothDirections<And, kReg>(b, base);
        RegisterMultiply<multiply::Unsigned, kReg>(b, base | 0x0C0);
        RegisterMultiply<multiply::Signed, kReg>(b, base | 0x1C0);
        bcd::RegisterForms<AddDecimal, kReg>(b, base);
        ClaimEa(b, base | 0x140, Mode::Dn, Exchange<kReg, 0>);      // EXG Dx,Dy
        ClaimEa(b, base | 0x140, Mode::An, Exchange<8 + kReg, 8>);  // EXG Ax,Ay
        ClaimEa(b, base | 0x180, Mode::An, Exchange<kReg, 8>);      // EXG Dx,Ay
    });
}
