// Line 7: MOVEQ. The opcodes with bit 8 set stay illegal.
#include "cpu/control/control.h"
#include "cpu/kit/kit.h"

namespace {

using namespace kit;

template <unsigned kDn>
void Moveq(uint32_t opcode) {
    // A low byte of 0x80 becomes 0xFFFFFF80, and the flags follow that full long.
    const uint32_t v = SignExtend<Byte>(opcode);
    g_Cpu.d[kDn] = v;
    SetFlagsLogical<Long>(v);
    ChargeAndFinish<CreditClear>(4);
}

}  // namespace

void RegisterMoveqHandlers(OpcodeTableBuilder& b) {
    StaticFor<8>([&](auto i) {
        constexpr unsigned kDn = decltype(i)::value;
        // Register 3 gives base 0x7600 and claims 0x7600-0x76FF, which leaves 0x7700-0x77FF
        // unclaimed here.
        const uint32_t base = 0x7000 | (kDn << 9);
        b.ClaimRange(base, base + 0xFF, Moveq<kDn>);
    });
}
