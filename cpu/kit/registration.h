// Registration helpers: compile-time loops over registers, modes and conditions, and claims of
// the opcodes an addressing mode covers.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "cpu/kit/mode.h"
#include "cpu/opcode_table.h"

namespace kit {

template <int I>
using Index = std::integral_constant<int, I>;
template <Mode M>
using ModeConstant = std::integral_constant<Mode, M>;

namespace detail {
template <class F, int... Is>
void StaticForImpl(F&& f, std::integer_sequence<int, Is...>) {
    (f(Index<Is>{}), ...);
}
}  // namespace detail

// Calls f(Index<0>{}) ... f(Index<N-1>{}); inside, `decltype(i)::value` is a constant.
template <int N, class F>
void StaticFor(F&& f) {
    detail::StaticForImpl(std::forward<F>(f), std::make_integer_sequence<int, N>{});
}

// Calls f(ModeConstant<M>{}) for each listed mode.
template <Mode... Ms, class F>
void ForModes(F&& f) {
    (f(ModeConstant<Ms>{}), ...);
}

// Claims the opcodes of base with the mode/register field of m: the eight registers for the
// modes with a register field, the single opcode for the mode-7 kinds.
inline void ClaimEa(OpcodeTableBuilder& b, uint32_t base, Mode m, OpcodeHandler h) {
    if (HasRegisterField(m)) b.ClaimRegisterField(base | EaField(m), h);
    else b.Claim(base | EaField(m), h);
}

}  // namespace kit
