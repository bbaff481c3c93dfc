// Line E: ASd, LSd, ROXd and ROd on a data register, by an immediate count (1-8) or by a count
// register (modulo 64), and on a word of memory by one place.
#include "cpu/imm_bit_shift/imm_bit_shift.h"
#include "cpu/imm_bit_shift/shift_operations.h"
#include "cpu/kit/kit.h"

namespace imm_bit_shift {
namespace {

using namespace kit;
using namespace shifts;

template <class S>
constexpr int kShiftBaseCycles = S::kIsLong ? 8 : 6;

// #n,Dy: 6 + 2n (long 8 + 2n) charged and stored; the credit set when that is off the grid.
template <class Kind, class S, unsigned kCount>
void ShiftByImmediate(uint32_t opcode) {
    uint32_t& dy = g_Cpu.d[opcode & 7];
    dy = MergeInto<S>(dy, Kind::template Shift<S>(dy & S::kMask, kCount));
    ChargeAndFinish<CreditSetOrClear>(kShiftBaseCycles<S> + 2 * kCount);
}

// Dc,Dy: 2 per place on top of the base, of which only the base is stored. Byte and word set
// the credit for any count but 0, which leaves it; long clears it.
template <class Kind, class S, unsigned kDc>
void ShiftByRegister(uint32_t opcode) {
    const unsigned n = g_Cpu.d[kDc] & 63;
    uint32_t& dy = g_Cpu.d[opcode & 7];
    if (n) dy = MergeInto<S>(dy, Kind::template Shift<S>(dy & S::kMask, n));
    else CountZeroFlags<Kind, S>(dy & S::kMask);
    Charge(kShiftBaseCycles<S> + 2 * static_cast<int32_t>(n));
    if constexpr (S::kIsLong) FinishInstruction<CreditClear>(kShiftBaseCycles<S>);
    else if (n) FinishInstruction<CreditSet>(kShiftBaseCycles<S>);
    else FinishInstruction<CreditKeep>(kShiftBaseCycles<S>);
}

template <class Kind>
struct OnePlace {
    template <class S>
    static uint32_t Apply(uint32_t v) {
        return Kind::template Shift<S>(v, 1);
    }
};

// <ea>: 8 plus the EA time, all after the write; the base credit rule.
template <Mode M>
using MemoryShiftTiming = AfterAccesses<8 + EaTimeFor<Word>(M), CreditBase>;

// Register forms: $E000 | count field << 9 | direction << 8 | size << 6 | i << 5 | kind << 3.
template <class Kind, uint32_t kBase, class S>
void RegisterRegisterForms(OpcodeTableBuilder& b) {
    StaticFor<8>([&](auto field) {
        constexpr unsigned kField = decltype(field)::value;
        b.ClaimRegisterField(kBase | (kField << 9), ShiftByImmediate < Kind, S, kField == 0 ? 8 : kField >);
        b.ClaimRegisterField(kBase | (kField << 9) | 0x20, ShiftByRegister<Kind, S, kField>);
    });
}

template <class Kind, unsigned kKind, unsigned kLeft>
void RegisterDirection(OpcodeTableBuilder& b) {
    constexpr uint32_t kRegisterBase = 0xE000 | (kLeft << 8) | (kKind << 3);
    RegisterRegisterForms<Kind, kRegisterBase | 0x00, Byte>(b);
    RegisterRegisterForms<Kind, kRegisterBase | 0x40, Word>(b);
    RegisterRegisterForms<Kind, kRegisterBase | 0x80, Long>(b);
    constexpr uint32_t kMemoryBase = 0xE0C0 | (kKind << 9) | (kLeft << 8);
    ForModes<Mode::Ind, Mode::PostInc, Mode::PreDec, Mode::Disp16, Mode::Index, Mode::AbsW, Mode::AbsL>([&](auto m) {
        constexpr Mode M = decltype(m)::value;
        ClaimEa(b, kMemoryBase, M, ReadModifyWrite<OnePlace<Kind>, Word, M, MemoryShiftTiming<M>>);
    });
}

template <class Right, class Left, unsigned kKind>
void RegisterKind(OpcodeTableBuilder& b) {
    RegisterDirection<Right, kKind, 0>(b);
    RegisterDirection<Left, kKind, 1>(b);
}

}  // namespace

void RegisterShiftHandlers(OpcodeTableBuilder& b) {
    RegisterKind<Asr, Asl, 0>(b);
    RegisterKind<Lsr, Lsl, 1>(b);
    RegisterKind<Roxr, Roxl, 2>(b);
    RegisterKind<Ror, Rol, 3>(b);
}

}  // namespace imm_bit_shift
