// The handlers of the moves: one member per size, source kind, destination kind and destination
// register, each an instantiation of the kit's MOVE templates. Everything that differs between
// them (charge pieces, nominal counts, pairing credit, the byte step of A7, the latch rules,
// MOVEA's sign extension and rounding) is decided by the templates from the size and the modes.
#pragma once

#include "cpu/kit/kit.h"
#include "cpu/move/source_kind.h"

// MOVEA for an address-register destination, MOVE otherwise.
template <class S, SourceKind K, kit::Mode Dst, unsigned kReg>
constexpr OpcodeHandler MoveMember() {
    if constexpr (Dst == kit::Mode::An) return kit::MoveToAddressRegister<S, SourceMode(K), kReg>;
    else return kit::Move<S, SourceMode(K), Dst, kReg>;
}

// The long moves' handler families, one per destination kind.
template <SourceKind K, unsigned kDn>
constexpr OpcodeHandler MoveLToDn = MoveMember<kit::Long, K, kit::Mode::Dn, kDn>();
template <SourceKind K, unsigned kAn>
constexpr OpcodeHandler MoveAL = MoveMember<kit::Long, K, kit::Mode::An, kAn>();
template <SourceKind K, unsigned kAn>
constexpr OpcodeHandler MoveLToInd = MoveMember<kit::Long, K, kit::Mode::Ind, kAn>();
template <SourceKind K, unsigned kAn>
constexpr OpcodeHandler MoveLToPostInc = MoveMember<kit::Long, K, kit::Mode::PostInc, kAn>();
template <SourceKind K, unsigned kAn>
constexpr OpcodeHandler MoveLToPreDec = MoveMember<kit::Long, K, kit::Mode::PreDec, kAn>();
template <SourceKind K, unsigned kAn>
constexpr OpcodeHandler MoveLToDisp = MoveMember<kit::Long, K, kit::Mode::Disp16, kAn>();
template <SourceKind K, unsigned kAn>
constexpr OpcodeHandler MoveLToIndex = MoveMember<kit::Long, K, kit::Mode::Index, kAn>();
template <SourceKind K>
constexpr OpcodeHandler MoveLToAbsW = MoveMember<kit::Long, K, kit::Mode::AbsW, 0>();
template <SourceKind K>
constexpr OpcodeHandler MoveLToAbsL = MoveMember<kit::Long, K, kit::Mode::AbsL, 0>();
