// The handler families of the long moves with destination register field 0-3: one member per
// destination register and source kind, each an instantiation of the kit's MOVE templates.
#pragma once

#include "cpu/kit/kit.h"
#include "cpu/move_l_lo/source_kind.h"

template <SourceKind K, kit::Mode Dst, unsigned kReg>
constexpr OpcodeHandler kMoveLong =
    kit::Move<kit::Long, SourceMode(K), Dst, kReg>;

template <SourceKind K, unsigned kDn>
constexpr OpcodeHandler MoveLToDn = kMoveLong<K, kit::Mode::Dn, kDn>;
template <SourceKind K, unsigned kAn>
constexpr OpcodeHandler MoveAL = kit::MoveToAddressRegister<kit::Long, SourceMode(K), kAn>;
template <SourceKind K, unsigned kAn>
constexpr OpcodeHandler MoveLToInd = kMoveLong<K, kit::Mode::Ind, kAn>;
template <SourceKind K, unsigned kAn>
constexpr OpcodeHandler MoveLToPostInc = kMoveLong<K, kit::Mode::PostInc, kAn>;
template <SourceKind K, unsigned kAn>
constexpr OpcodeHandler MoveLToPreDec = kMoveLong<K, kit::Mode::PreDec, kAn>;
template <SourceKind K, unsigned kAn>
constexpr OpcodeHandler MoveLToDisp = kMoveLong<K, kit::Mode::Disp16, kAn>;
template <SourceKind K, unsigned kAn>
constexpr OpcodeHandler MoveLToIndex = kMoveLong<K, kit::Mode::Index, kAn>;
template <SourceKind K>
constexpr OpcodeHandler MoveLToAbsW = kMoveLong<K, kit::Mode::AbsW, 0>;
template <SourceKind K>
constexpr OpcodeHandler MoveLToAbsL = kMoveLong<K, kit::Mode::AbsL, 0>;
