// Line 4, one data operand: NEGX, CLR, NEG, NOT, TST, TAS, NBCD, SWAP, EXT.
#include "cpu/kit/kit.h"
#include "cpu/misc/misc.h"
#include "cpu/kit/mode_lists.h"

namespace {

using namespace kit;

struct TasOp {
    template <class S>
    static uint32_t Apply(uint32_t v) {
        SetFlagsLogical<Byte>(v);
        return v | 0x80;
    }
};

// NEGX, NEG, NOT: 4 (6 long) on Dn, else 8 (12 long) plus the operand's EA time. CLR.L Dn is 8.
template <class S, Mode M, int kDnLong = 6>
constexpr int UnaryCycles() {
    if constexpr (M == Mode::Dn) return S::kIsLong ? kDnLong : 4;
    else return (S::kIsLong ? 12 : 8) + EaTimeFor<S>(M);
}

// CLR reads before it writes (a read callback sees the access), except a word or long at an odd
// address, whose write takes the address error at once.
template <class S, Mode M>
void Clr(uint32_t opcode) {
    const auto op = Operand<M, S>::Locate(opcode & 7);
    if (S::kBytes == 1 || !(op.addr & 1)) {
        op.Read();
        op.Modify(0);
    } else {
        op.Write(0);
    }
    SetFlagsLogical<S>(0);
    ChargeAndFinish<CreditBase>(UnaryCycles<S, M, 8>());
}

// TST charges the operand's byte/word EA time before its read, the rest after (8 for a long in
// memory, else 4); no rounding step.
template <class S, Mode M>
using TstTiming = Timing<RoundUp4(EaTime(M, false)), S::kIsLong && M != Mode::Dn ? 8 : 4, 0, 4 + EaTimeFor<S>(M),
                         CreditBase, StoreNominal, false>;

template <class S, Mode M, class T = TstTiming<S, M>>
void Tst(uint32_t opcode) {
    Charge(T::kBeforeRead);
    SetFlagsLogical<S>(Operand<M, S>::Locate(opcode & 7).Read());
    Charge(T::kBeforeWrite);
    FinishWith<T>();
}

void Swap(uint32_t opcode) {
    uint32_t& d = g_Cpu.d[opcode & 7];
    d = (d >> 16) | (d << 16);
    SetFlagsLogical<Long>(d);
    ChargeAndFinish<CreditBase>(4);
}

void ExtWord(uint32_t opcode) {
    uint32_t& d = g_Cpu.d[opcode & 7];
    d = MergeInto<Word>(d, SignExtend<Byte>(d));
    SetFlagsLogical<Word>(d);
    ChargeAndFinish<CreditBase>(4);
}

void ExtLong(uint32_t opcode) {
    uint32_t& d = g_Cpu.d[opcode & 7];
    d = SignExtend<Word>(d);
    SetFlagsLogical<Long>(d);
    ChargeAndFinish<CreditBase>(4);
}

template <class S>
void RegisterSized(OpcodeTableBuilder& b) {
    constexpr uint32_t size = SizeField<S>();
    modes::ForDataAlterable([&](auto m) {
        constexpr Mode M = decltype(m)::value;
        constexpr int kUnary = UnaryCycles<S, M>();
        ClaimEa(b, 0x4000 | size, M, ReadModifyWrite<NegateExtended, S, M, AfterAccesses<kUnary, CreditBase>>);
        ClaimEa(b, 0x4200 | size, M, Clr<S, M>);
        ClaimEa(b, 0x4400 | size, M, ReadModifyWrite<Negate, S, M, AfterAccesses<kUnary, CreditBase>>);
        ClaimEa(b, 0x4600 | size, M, ReadModifyWrite<Not, S, M, AfterAccesses<kUnary, CreditBase>>);
        ClaimEa(b, 0x4A00 | size, M, Tst<S, M>);
    });
}

}  // namespace

void RegisterSingleOperandHandlers(OpcodeTableBuilder& b) {
    RegisterSized<Byte>(b);
    RegisterSized<Word>(b);
    RegisterSized<Long>(b);
    modes::ForDataAlterable([&](auto m) {
        constexpr Mode M = decltype(m)::value;
        constexpr bool kDn = M == Mode::Dn;
        // TAS to memory costs 14 plus the EA time.
        ClaimEa(b, 0x4AC0, M,
                ReadModifyWrite<TasOp, Byte, M, AfterAccesses<kDn ? 4 : 14 + EaTimeFor<Byte>(M), CreditBase>>);
        ClaimEa(b, 0x4800, M,
                ReadModifyWrite<NegateDecimal, Byte, M, AfterAccesses<kDn ? 6 : 8 + EaTimeFor<Byte>(M), CreditBase>>);
    });
    b.ClaimRegisterField(0x4840, Swap);
    b.ClaimRegisterField(0x4880, ExtWord);
    b.ClaimRegisterField(0x48C0, ExtLong);
}
