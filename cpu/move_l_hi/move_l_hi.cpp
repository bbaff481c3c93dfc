// Line 2 with destination register field 4-7: one instantiation of the kit's MOVE templates per
// source form, destination mode and destination register.
#include "cpu/move_l_hi/move_l_hi.h"

#include "cpu/kit/kit.h"

namespace {

using kit::Mode;

// Charge pieces of a long move: 4 cycles of the source's addressing time overlap the opcode
// fetch (a register source gives them back), so the read comes 4 earlier and the end 4 later
// than the word moves place them. d8(An,Xn) is rounded by itself, which makes the three
// credit-taking sources into d8(An,Xn) cost 4 more than their nominal count rounded up.
template <Mode Src, Mode Dst>
struct LongMoveTiming {
    static constexpr int kBeforeRead = kit::RoundUp4(kit::EaTime(Src, true)) - 4;
    static constexpr int kBeforeWrite = Dst == Mode::Dn ? 8 : kit::RoundUp4(kit::MoveDestinationTime(Dst, true));
    static constexpr int kAfter = 8;
    static constexpr int kNominal = kit::MoveTiming<kit::Long, Src, Dst>::kNominal;
};

template <Mode Src, Mode Dst, unsigned kReg>
constexpr OpcodeHandler HandlerFor() {
    if constexpr (Dst == Mode::An) return kit::MoveToAddressRegister<kit::Long, Src, kReg>;
    else return kit::Move<kit::Long, Src, Dst, kReg, LongMoveTiming<Src, Dst>>;
}

}  // namespace

void RegisterMoveLongHighHandlers(OpcodeTableBuilder& b) {
    kit::ForModes<Mode::Dn, Mode::An, Mode::Ind, Mode::PostInc, Mode::PreDec, Mode::Disp16,
                  Mode::Index, Mode::AbsW, Mode::AbsL, Mode::PcDisp, Mode::PcIndex, Mode::Imm>([&](auto s) {
        constexpr Mode kSrc = decltype(s)::value;
        kit::ForModes<Mode::Dn, Mode::An, Mode::Ind, Mode::PostInc, Mode::PreDec, Mode::Disp16,
                      Mode::Index>([&](auto d) {
            constexpr Mode kDst = decltype(d)::value;
            kit::StaticFor<4>([&](auto r) {
                constexpr unsigned n = 4 + decltype(r)::value;
                kit::ClaimEa(b, 0x2000 | kit::MoveDestinationField(kDst, n), kSrc, HandlerFor<kSrc, kDst, n>());
            });
        });
    });
}
