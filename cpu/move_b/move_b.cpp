// Line 1 handlers: one instantiation of the kit's move template per (source kind, destination
// kind, destination register). The charge pieces, nominal counts, pairing credit, the byte step
// of (A7)+ and -(A7) and the latch clear after an (xxx).L write are decided by the template from
// the size and the modes, so this file only says which cell serves which opcodes.
#include "cpu/move_b/move_b.h"

#include "cpu/kit/kit.h"

namespace {

using namespace kit;

// The eleven byte sources. An address register is no byte operand, and mode 7 with register 5-7
// names no operand: those opcodes stay illegal.
template <class F>
void ForEachSource(F&& f) {
    ForModes<Mode::Dn, Mode::Ind, Mode::PostInc, Mode::PreDec, Mode::Disp16, Mode::Index, Mode::AbsW,
             Mode::AbsL, Mode::PcDisp, Mode::PcIndex, Mode::Imm>(f);
}

// One destination cell: its eleven handlers, each claiming its source encodings.
template <Mode Dst, unsigned kReg>
void RegisterDestinationCell(OpcodeTableBuilder& b) {
    const uint32_t base = 0x1000 | MoveDestinationField(Dst, kReg);
    ForEachSource([&](auto src) {
        constexpr Mode kSrc = decltype(src)::value;
        ClaimEa(b, base, kSrc, Move<Byte, kSrc, Dst, kReg>);
    });
}

}  // namespace

void RegisterMoveByteHandlers(OpcodeTableBuilder& b) {
    // Destinations with a register field: eight cells each (no MOVEA of a byte).
    ForModes<Mode::Dn, Mode::Ind, Mode::PostInc, Mode::PreDec, Mode::Disp16, Mode::Index>([&](auto dst) {
        constexpr Mode kDst = decltype(dst)::value;
        StaticFor<8>([&](auto r) { RegisterDestinationCell<kDst, decltype(r)::value>(b); });
    });
    // Absolute destinations: one cell each (mode 7, register 0 and 1).
    RegisterDestinationCell<Mode::AbsW, 0>(b);
    RegisterDestinationCell<Mode::AbsL, 0>(b);
}
