// Line 8: OR, DIVU, DIVS and SBCD. Per register field: OR in opmodes 0-2 and 4-6, DIVU in opmode 3,
// DIVS in opmode 7, SBCD in the register fields of opmode 4. OR and SBCD are line C's AND and ABCD
// templates with the OR and the decimal subtraction.
#include "cpu/or_div/or_div.h"

#include "cpu/and_mul/bcd.h"
#include "cpu/and_mul/logical_line.h"
#include "cpu/kit/kit.h"
#include "cpu/misc/mode_lists.h"
#include "cpu/or_div/divide.h"

namespace {

using namespace kit;

struct OrBits {
    static uint32_t Of(uint32_t src, uint32_t dst) { return dst | src; }
};
struct DecimalSubtract {
    static bcd::Result Of(uint32_t d, uint32_t s, uint32_t x) { return bcd::Subtract(d, s, x); }
};

template <class Kind, unsigned kDn>
void RegisterDivide(OpcodeTableBuilder& b, uint32_t base) {
    modes::ForData([&](auto m) {
        constexpr Mode M = decltype(m)::value;
        ClaimEa(b, base, M, divide::Divide<Kind, M, kDn>);
    });
}

}  // namespace

void RegisterOrDivHandlers(OpcodeTableBuilder& b) {
    StaticFor<8>([&](auto field) {
        constexpr unsigned kReg = decltype(field)::value;
        const uint32_t base = 0x8000 | (kReg << 9);
        logical::RegisterBothDirections<logical::Operation<OrBits>, kReg>(b, base);
        RegisterDivide<divide::Unsigned, kReg>(b, base | 0x0C0);
        RegisterDivide<divide::Signed, kReg>(b, base | 0x1C0);
        bcd::RegisterForms<bcd::Operation<DecimalSubtract>, kReg>(b, base);
    });
}
