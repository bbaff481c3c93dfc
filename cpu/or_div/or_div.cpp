// Line 8: OR, DIVU, DIVS and SBCD. Per register field: OR in opmodes 0-2 and 4-6, DIVU in opmode 3,
// DIVS in opmode 7, SBCD in the register fields of opmode 4. OR and SBCD are line C's AND and ABCD
// templates with kit::Or and kit::SubtractDecimal.
#include "cpu/or_div/or_div.h"

#include "cpu/kit/bcd.h"
#include "cpu/kit/logical_line.h"
#include "cpu/kit/kit.h"
#include "cpu/kit/mode_lists.h"
#include "cpu/or_div/divide.h"

namespace {

using namespace kit;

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
        logical::RegisterBothDirections<Or, kReg>(b, base);
        RegisterDivide<divide::Unsigned, kReg>(b, base | 0x0C0);
        RegisterDivide<divide::Signed, kReg>(b, base | 0x1C0);
        bcd::RegisterForms<SubtractDecimal, kReg>(b, base);
    });
}
