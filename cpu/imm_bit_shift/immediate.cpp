// ORI, ANDI, SUBI, ADDI, EORI and CMPI #imm,<ea> on the data-alterable modes, in three sizes.
#include "cpu/imm_bit_shift/imm_bit_shift.h"
#include "cpu/imm_bit_shift/opcode_exceptions.h"
#include "cpu/kit/kit.h"

namespace imm_bit_shift {
namespace {

using namespace kit;

// Published counts: on Dn 8 (long 16, CMPI.L 14); on memory 12 (long 20) plus the EA time,
// CMPI 8 (long 12) plus the EA time, which writes nothing back.
template <class Op, class S, Mode M>
constexpr int PublishedCycles() {
    constexpr bool kCompare = !Op::kWritesResult;
    if constexpr (M == Mode::Dn) return S::kIsLong ? (kCompare ? 14 : 16) : 8;
    else if constexpr (kCompare) return (S::kIsLong ? 12 : 8) + EaTimeFor<S>(M);
    else return (S::kIsLong ? 20 : 12) + EaTimeFor<S>(M);
}

// Everything is charged after the accesses; the base credit rule.
template <uint32_t kOpcode, class Op, class S, Mode M>
using ImmediateTiming = AfterAccesses<NominalCycles(kOpcode, PublishedCycles<Op, S, M>()), CreditBase>;

template <uint32_t kOperation, class Op, class S>
void RegisterSize(OpcodeTableBuilder& b) {
    constexpr uint32_t kBase = kOperation | SizeField<S>();
    ForModes<Mode::Dn, Mode::Ind, Mode::PostInc, Mode::PreDec, Mode::Disp16, Mode::Index, Mode::AbsW, Mode::AbsL>(
        [&](auto m) {
            constexpr Mode M = decltype(m)::value;
            ClaimEa(b, kBase, M, ImmediateToEa<Op, S, M, ImmediateTiming<kBase | EaField(M), Op, S, M>>);
        });
}

template <uint32_t kOperation, class Op>
void RegisterOperation(OpcodeTableBuilder& b) {
    RegisterSize<kOperation, Op, Byte>(b);
    RegisterSize<kOperation, Op, Word>(b);
    RegisterSize<kOperation, Op, Long>(b);
}

}  // namespace

void RegisterImmediateHandlers(OpcodeTableBuilder& b) {
    RegisterOperation<0x0000, Or>(b);
    RegisterOperation<0x0200, And>(b);
    RegisterOperation<0x0400, Subtract>(b);
    RegisterOperation<0x0600, Add>(b);
    RegisterOperation<0x0A00, Eor>(b);
    RegisterOperation<0x0C00, Compare>(b);
}

}  // namespace imm_bit_shift
