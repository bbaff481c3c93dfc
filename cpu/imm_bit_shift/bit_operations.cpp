// BTST, BCHG, BCLR and BSET with the bit number in an extension word (static) or in D0-D7
// (dynamic): a whole data register with the bit number modulo 32, or one byte of memory with
// the bit number modulo 8. Only Z changes.
#include "cpu/imm_bit_shift/imm_bit_shift.h"
#include "cpu/imm_bit_shift/opcode_exceptions.h"
#include "cpu/kit/kit.h"

namespace imm_bit_shift {
namespace {

using namespace kit;

struct Test {
    static constexpr bool kWrites = false;
    static constexpr int kRegisterCycles = 6;  // dynamic form on Dn; static forms add 4
    static constexpr int kMemoryCycles = 4;    // dynamic form, plus the EA time
};
struct Change {
    static constexpr bool kWrites = true;
    static constexpr int kRegisterCycles = 8;
    static constexpr int kMemoryCycles = 8;
    static uint32_t Apply(uint32_t v, uint32_t mask) { return v ^ mask; }
};
struct Clear {
    static constexpr bool kWrites = true;
    static constexpr int kRegisterCycles = 10;
    static constexpr int kMemoryCycles = 8;
    static uint32_t Apply(uint32_t v, uint32_t mask) { return v & ~mask; }
};
struct Set {
    static constexpr bool kWrites = true;
    static constexpr int kRegisterCycles = 8;
    static constexpr int kMemoryCycles = 8;
    static uint32_t Apply(uint32_t v, uint32_t mask) { return v | mask; }
};

// Where the bit number comes from: the word after the opcode, or a data register read before
// any extension word.
template <uint32_t kOpcode>
struct StaticBit {
    static constexpr int kExtraCycles = 4;
    static uint32_t Take() { return FetchFirstExtension<kOpcode>(); }
};
template <unsigned kDr>
struct RegisterBit {
    static constexpr int kExtraCycles = 0;
    static uint32_t Take() { return g_Cpu.d[kDr]; }
};

template <class Op, class Bit, Mode M>
constexpr int PublishedCycles() {
    if constexpr (M == Mode::Dn) return Op::kRegisterCycles + Bit::kExtraCycles;
    else return Op::kMemoryCycles + Bit::kExtraCycles + EaTimeFor<Byte>(M);
}

template <uint32_t kOpcode, class Op, class Bit, Mode M>
void BitOperation(uint32_t opcode) {
    constexpr int kCycles = NominalCycles(kOpcode, PublishedCycles<Op, Bit, M>());
    const uint32_t bit = Bit::Take();
    const unsigned reg = opcode & 7;
    if constexpr (M == Mode::Dn) {
        const uint32_t mask = 1u << (bit & 31);
        const uint32_t v = g_Cpu.d[reg];
        g_CpuCc.z = (v & mask) == 0;
        if constexpr (Op::kWrites) g_Cpu.d[reg] = Op::Apply(v, mask);
    } else {
        const uint32_t mask = 1u << (bit & 7);
        const auto operand = Operand<M, Byte>::Locate(reg);
        const uint32_t v = operand.Read();
        g_CpuCc.z = (v & mask) == 0;
        if constexpr (Op::kWrites) operand.Modify(Op::Apply(v, mask));
    }
    ChargeAndFinish<CreditBase>(kCycles);
}

template <uint32_t kBase, class Op, class Bit, Mode M>
void Claim(OpcodeTableBuilder& b) {
    ClaimEa(b, kBase, M, BitOperation<kBase | EaField(M), Op, Bit, M>);
}

// BTST also reads the PC-relative modes and immediate data; the others only alterable operands.
template <uint32_t kBase, class Op, template <uint32_t> class BitOf>
void RegisterOperation(OpcodeTableBuilder& b) {
    ForModes<Mode::Dn, Mode::Ind, Mode::PostInc, Mode::PreDec, Mode::Disp16, Mode::Index, Mode::AbsW, Mode::AbsL>(
        [&](auto m) {
            constexpr Mode M = decltype(m)::value;
            Claim<kBase, Op, BitOf<kBase | EaField(M)>, M>(b);
        });
    if constexpr (!Op::kWrites) {
        ForModes<Mode::PcDisp, Mode::PcIndex, Mode::Imm>([&](auto m) {
            constexpr Mode M = decltype(m)::value;
            Claim<kBase, Op, BitOf<kBase | EaField(M)>, M>(b);
        });
    }
}

template <uint32_t kBase, template <uint32_t> class BitOf>
void RegisterFour(OpcodeTableBuilder& b) {
    RegisterOperation<kBase | 0x00, Test, BitOf>(b);
    RegisterOperation<kBase | 0x40, Change, BitOf>(b);
    RegisterOperation<kBase | 0x80, Clear, BitOf>(b);
    RegisterOperation<kBase | 0xC0, Set, BitOf>(b);
}

// The bit-number register is the opcode's bits 11-9.
template <uint32_t kOpcode>
using RegisterBitOf = RegisterBit<(kOpcode >> 9) & 7>;

}  // namespace

void RegisterBitHandlers(OpcodeTableBuilder& b) {
    RegisterFour<0x0800, StaticBit>(b);
    StaticFor<8>([&](auto r) {
        constexpr uint32_t kDr = decltype(r)::value;
        RegisterFour<0x0100 | (kDr << 9), RegisterBitOf>(b);
    });
}

}  // namespace imm_bit_shift
