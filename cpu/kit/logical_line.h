// The logical half of lines C and 8: AND and OR in both directions are the same templates with
// the kit operation (kit::And, kit::Or) as a parameter. Their charges are the split charge the arithmetic lines
// use (source or destination EA time on the grid before the first access, 4 or 8 after the last;
// the credit untouched, no nominal count for a memory destination).
#pragma once

#include <cstdint>
#include <type_traits>

#include "cpu/kit/arithmetic_line.h"
#include "cpu/kit/kit.h"
#include "cpu/kit/mode_lists.h"

namespace logical {

using kit::Mode;

// Opmodes 0-2 (<ea>,Dn, every data source) and 4-6 (Dn,<ea>, every alterable memory destination)
// of register field kReg; the Dn and An fields of opmodes 4-6 belong to the line's other families.
template <class Op, unsigned kReg>
void RegisterBothDirections(OpcodeTableBuilder& b, uint32_t base) {
    kit::StaticFor<3>([&](auto size) {
        using S = std::conditional_t<decltype(size)::value == 0, kit::Byte,
                                     std::conditional_t<decltype(size)::value == 1, kit::Word, kit::Long>>;
        const uint32_t sized = base | kit::SizeField<S>();
        modes::ForData([&](auto m) {
            constexpr Mode M = decltype(m)::value;
            kit::ClaimEa(b, sized, M, kit::EaToDataRegister<Op, S, M, kReg, arithmetic::ToRegisterTiming<S, M>>);
        });
        modes::ForMemoryAlterable([&](auto m) {
            constexpr Mode M = decltype(m)::value;
            kit::ClaimEa(b, sized | 0x100, M, kit::DataRegisterToEa<Op, S, M, kReg, arithmetic::ToMemoryTiming<S, M>>);
        });
    });
}

}  // namespace logical
