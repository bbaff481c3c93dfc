// Line 3 handlers: one instantiation of the kit's move templates per (source kind, destination
// kind, destination register). Everything that differs between them (charge pieces, nominal
// counts, pairing credit, the latch rules, MOVEA's sign extension and rounding) is decided by
// the templates from the modes, so this file only says which cell serves which opcodes.
#include "cpu/move_w/move_w.h"

#include "cpu/kit/kit.h"

namespace {

using namespace kit;

// The twelve source kinds; mode 7 with register 5-7 names no operand and stays illegal.
template <class F>
void ForEachSource(F&& f) {
    ForModes<Mode::Dn, Mode::An, Mode::Ind, Mode::PostInc, Mode::PreDec, Mode::Disp16, Mode::Index,
             Mode::AbsW, Mode::AbsL, Mode::PcDisp, Mode::PcIndex, Mode::Imm>(f);
}

// The handler of one cell: MOVEA.W for an address-register destination, MOVE.W otherwise.
template <Mode Src, Mode Dst, unsigned kReg>
constexpr OpcodeHandler CellHandler() {
    if constexpr (Dst == Mode::An) return MoveToAddressRegister<Word, Src, kReg>;
    else return Move<Word, Src, Dst, kReg>;
}

// One destination cell: its twelve handlers, each claiming its source encodings.
template <Mode Dst, unsigned kReg>
void RegisterDestinationCell(OpcodeTableBuilder& b) {
    const uint32_t base = 0x3000 | MoveDestinationField(Dst, kReg);
    ForEachSource([&](auto src) {
        constexpr Mode kSrc = decltype(src)::value;
        ClaimEa(b, base, kSrc, CellHandler<kSrc, Dst, kReg>());
    });
}

}  // namespace

void RegisterMoveWordHandlers(OpcodeTableBuilder& b) {
    // Destinations with a register field: eight cells each.
    ForModes<Mode::Dn, Mode::An, Mode::Ind, Mode::PostInc, Mode::PreDec, Mode::Disp16, Mode::Index>(
        [&](auto dst) {
            constexpr Mode kDst = decltype(dst)::value;
            StaticFor<8>([&](auto r) { RegisterDestinationCell<kDst, decltype(r)::value>(b); });
        });
    // Absolute destinations: one cell each (mode 7, register 0 and 1).
    RegisterDestinationCell<Mode::AbsW, 0>(b);
    RegisterDestinationCell<Mode::AbsL, 0>(b);
}
