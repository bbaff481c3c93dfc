// Which member serves which opcodes, for every size: one registration over the size and the
// bank of destination registers.
#include "cpu/move/move.h"

#include "cpu/move/move_families.h"

namespace {

using kit::Mode;

template <class S>
constexpr uint32_t kMoveLine = S::kBytes == 1 ? 0x1000 : (S::kBytes == 2 ? 0x3000 : 0x2000);

// An address register is no byte operand: no SrcAn and no MOVEA of a byte.
template <class S>
constexpr bool Moves(Mode m) {
    return S::kBytes > 1 || m != Mode::An;
}

// One destination: the member of every source kind, each claiming its source encodings (mode 7
// with register 5-7 names no operand and stays illegal).
template <class S, Mode Dst, unsigned kReg>
void ClaimDestination(OpcodeTableBuilder& b) {
    const uint32_t base = kMoveLine<S> | kit::MoveDestinationField(Dst, kReg);
    kit::StaticFor<kSourceKinds>([&](auto k) {
        constexpr SourceKind kSrc = static_cast<SourceKind>(decltype(k)::value);
        if constexpr (Moves<S>(SourceMode(kSrc))) {
            kit::ClaimEa(b, base, SourceMode(kSrc), MoveMember<S, kSrc, Dst, kReg>());
        }
    });
}

// The register destinations of registers kFirst to kFirst + kCount - 1, then the absolute
// destinations (mode 7, register 0 and 1) when the bank has them.
template <class S, unsigned kFirst, unsigned kCount, bool kAbsolute>
void RegisterMoves(OpcodeTableBuilder& b) {
    kit::ForModes<Mode::Dn, Mode::An, Mode::Ind, Mode::PostInc, Mode::PreDec, Mode::Disp16, Mode::Index>([&](auto d) {
        constexpr Mode kDst = decltype(d)::value;
        if constexpr (Moves<S>(kDst)) {
            kit::StaticFor<kCount>([&](auto r) { ClaimDestination<S, kDst, kFirst + decltype(r)::value>(b); });
        }
    });
    if constexpr (kAbsolute) {
        ClaimDestination<S, Mode::AbsW, 0>(b);
        ClaimDestination<S, Mode::AbsL, 0>(b);
    }
}

}  // namespace

void RegisterMoveByteHandlers(OpcodeTableBuilder& b) { RegisterMoves<kit::Byte, 0, 8, true>(b); }
void RegisterMoveWordHandlers(OpcodeTableBuilder& b) { RegisterMoves<kit::Word, 0, 8, true>(b); }
void RegisterMoveLongLowHandlers(OpcodeTableBuilder& b) { RegisterMoves<kit::Long, 0, 4, true>(b); }
void RegisterMoveLongHighHandlers(OpcodeTableBuilder& b) { RegisterMoves<kit::Long, 4, 4, false>(b); }
