// The handler families of the long moves with destination register field 0-3: one member per
// destination register and source kind, each an instantiation of the kit's MOVE templates.
#pragma once

#include "cpu/kit/kit.h"
#include "cpu/move_l_lo/source_kind.h"

// Charge pieces of a long move: 4 cycles of the source's addressing time overlap the opcode
// fetch (a register source gives them back), so the read comes 4 earlier and the end 4 later
// than the word moves place them. d8(An,Xn) is rounded by itself, which makes the three
// credit-taking sources into d8(An,Xn) cost 4 more than their nominal count rounded up.
template <kit::Mode Src, kit::Mode Dst>
struct MoveLongTiming {
    static constexpr int kBeforeRead = kit::RoundUp4(kit::EaTime(Src, true)) - 4;
    static constexpr int kBeforeWrite =
        Dst == kit::Mode::Dn ? 8 : kit::RoundUp4(kit::MoveDestinationTime(Dst, true));
    static constexpr int kAfter = 8;
    static constexpr int kNominal = kit::MoveTiming<kit::Long, Src, Dst>::kNominal;
};

template <SourceKind K, kit::Mode Dst, unsigned kReg>
constexpr OpcodeHandler kMoveLong =
    kit::Move<kit::Long, SourceMode(K), Dst, kReg, MoveLongTiming<SourceMode(K), Dst>>;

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
