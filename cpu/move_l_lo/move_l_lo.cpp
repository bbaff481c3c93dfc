// Line 2 with destination register field 0-3: which family member serves which opcodes.
#include "cpu/move_l_lo/move_l_lo.h"

#include "cpu/move_l_lo/move_l_families.h"

namespace {

using kit::Mode;

// Claims the opcodes of one member: its destination placed in bits 11-6, its source in 5-0.
void ClaimMember(OpcodeTableBuilder& b, Mode dst, unsigned reg, SourceKind src, OpcodeHandler h) {
    kit::ClaimEa(b, 0x2000 | kit::MoveDestinationField(dst, reg), SourceMode(src), h);
}

}  // namespace

void RegisterMoveLongLowHandlers(OpcodeTableBuilder& b) {
    kit::StaticFor<kSourceKinds>([&](auto k) {
        constexpr SourceKind kSrc = static_cast<SourceKind>(decltype(k)::value);
        kit::StaticFor<4>([&](auto r) {
            constexpr unsigned n = decltype(r)::value;
            ClaimMember(b, Mode::Dn, n, kSrc, MoveLToDn<kSrc, n>);
            ClaimMember(b, Mode::An, n, kSrc, MoveAL<kSrc, n>);
            ClaimMember(b, Mode::Ind, n, kSrc, MoveLToInd<kSrc, n>);
            ClaimMember(b, Mode::PostInc, n, kSrc, MoveLToPostInc<kSrc, n>);
            ClaimMember(b, Mode::PreDec, n, kSrc, MoveLToPreDec<kSrc, n>);
            ClaimMember(b, Mode::Disp16, n, kSrc, MoveLToDisp<kSrc, n>);
            ClaimMember(b, Mode::Index, n, kSrc, MoveLToIndex<kSrc, n>);
        });
        ClaimMember(b, Mode::AbsW, 0, kSrc, MoveLToAbsW<kSrc>);
        ClaimMember(b, Mode::AbsL, 0, kSrc, MoveLToAbsL<kSrc>);
    });
}
