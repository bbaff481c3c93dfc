// Line B: CMP <ea>,Dn, CMPA <ea>,An, CMPM (Ay)+,(Ax)+ and EOR Dn,<ea>. One set of templates
// over the register field (bits 11-9), so all eight fields run the same code.
#include "cpu/cmp_eor/cmp_eor.h"

#include "cpu/cmp_eor/cmp_eor_timing.h"
#include "cpu/kit/kit.h"
#include "cpu/kit/mode_lists.h"

namespace {

using namespace kit;
using cmp_eor::CompareAddressTiming;
using cmp_eor::CompareMemoryTiming;
using cmp_eor::CompareTiming;
using cmp_eor::EorTiming;

// CMPA: a word source sign-extended, compared with the whole An read after the source's
// (An)+ or -(An) step; the word immediate read from memory, not the latch.
template <class S, Mode Src, unsigned kAn>
void CompareAddress(uint32_t opcode) {
    using T = CompareAddressTiming<S, Src>;
    constexpr bool kLatchImmediate = S::kIsLong;
    const uint32_t v = Operand<Src, S, kLatchImmediate>::Locate(opcode & 7).Read();
    Compare::Apply<Long>(S::kIsLong ? v : SignExtend<S>(v), g_Cpu.a[kAn]);
    Charge(T::kAfter);
    FinishWith<T>();
}

// CMPM: the source read and Ay stepped before Ax is taken, so (A0)+,(A0)+ compares neighbours.
template <class S, unsigned kAx>
void CompareMemory(uint32_t opcode) {
    using T = CompareMemoryTiming<S>;
    const uint32_t s = Operand<Mode::PostInc, S>::Locate(opcode & 7).Read();
    const uint32_t d = Operand<Mode::PostInc, S>::Locate(kAx).Read();
    Compare::Apply<S>(s, d);
    Charge(T::kAfter);
    FinishWith<T>();
}

// Opmodes 0-2: CMP <ea>,Dn, every source but An for a byte.
template <class S, unsigned kReg>
void RegisterCompare(OpcodeTableBuilder& b, uint32_t base) {
    const auto claim = [&](auto m) {
        constexpr Mode M = decltype(m)::value;
        ClaimEa(b, base, M, EaToDataRegister<Compare, S, M, kReg, CompareTiming<S, M>>);
    };
    modes::ForData(claim);
    if constexpr (S::kBytes > 1) claim(ModeConstant<Mode::An>{});
}

// Opmodes 3 and 7: CMPA <ea>,An, every source mode.
template <class S, unsigned kReg>
void RegisterCompareAddress(OpcodeTableBuilder& b, uint32_t base) {
    const auto claim = [&](auto m) {
        constexpr Mode M = decltype(m)::value;
        ClaimEa(b, base, M, CompareAddress<S, M, kReg>);
    };
    modes::ForData(claim);
    claim(ModeConstant<Mode::An>{});
}

// Opmodes 4-6: EOR Dn,<ea> on Dy and the alterable memory modes; mode 1 is CMPM.
template <class S, unsigned kReg>
void RegisterEor(OpcodeTableBuilder& b, uint32_t base) {
    modes::ForDataAlterable([&](auto m) {
        constexpr Mode M = decltype(m)::value;
        ClaimEa(b, base, M, DataRegisterToEa<Eor, S, M, kReg, EorTiming<S, M>>);
    });
    ClaimEa(b, base, Mode::An, CompareMemory<S, kReg>);
}

}  // namespace

void RegisterCmpEorHandlers(OpcodeTableBuilder& b) {
    StaticFor<8>([&](auto field) {
        constexpr unsigned kReg = decltype(field)::value;
        const uint32_t base = 0xB000 | (kReg << 9);
        RegisterCompare<Byte, kReg>(b, base | SizeField<Byte>());
        RegisterCompare<Word, kReg>(b, base | SizeField<Word>());
        RegisterCompare<Long, kReg>(b, base | SizeField<Long>());
        RegisterCompareAddress<Word, kReg>(b, base | 0x0C0);
        RegisterCompareAddress<Long, kReg>(b, base | 0x1C0);
        RegisterEor<Byte, kReg>(b, base | 0x100 | SizeField<Byte>());
        RegisterEor<Word, kReg>(b, base | 0x100 | SizeField<Word>());
        RegisterEor<Long, kReg>(b, base | 0x100 | SizeField<Long>());
    });
}
