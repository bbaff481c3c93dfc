// Line 2 with destination register field 4-7: one instantiation of the kit's MOVE templates per
// source form, destination mode and destination register.
#include "cpu/move_l_hi/move_l_hi.h"

#include "cpu/kit/kit.h"

namespace {

using kit::Mode;

// Builds the handlers for long moves into registers 4-7 at compile time. Nested loops over source
// mode, destination mode and register each choose one template instantiation, which is then
// claimed for its source encodings. Address-register destinations take the MOVEA template, the
// others plain MOVE.
template <Mode Src, Mode Dst, unsigned kReg>
constexpr OpcodeHandler HandlerFor() {
    if constexpr (Dst == Mode::An) return kit::MoveToAddressRegister<kit::Long, Src, kReg>;
    else return kit::Move<kit::Long, Src, Dst, kReg>;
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
                // StaticFor counts from 0 to 3, so 4 is added: destination Dn with n = 4 gives the
                // base opcode $2800.
                constexpr unsigned n = 4 + decltype(r)::value;
                kit::ClaimEa(b, 0x2000 | kit::MoveDestinationField(kDst, n), kSrc, HandlerFor<kSrc, kDst, n>());
            });
        });
    });
}
