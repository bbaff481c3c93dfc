// The handlers of an arithmetic line over one operation family: line D (ADD, ADDA, ADDX) and
// line 9 (SUB, SUBA, SUBX) are the same templates with the addition or the subtraction.
//
// A family supplies
//   Operation  a kit operation: Apply<S>(src, dst) gives dst op src and sets X N Z V C;
//   Extended   the same with X as carry or borrow in, Z only cleared;
//   Address(an, src)  the 32-bit result for an address register, no flag touched.
#pragma once

#include <cstdint>

#include "cpu/kit/arithmetic_timing.h"
#include "cpu/kit/kit.h"
#include "cpu/kit/mode_lists.h"

namespace arithmetic {

// <ea>,An: a word source sign-extended; the word immediate is read from memory, not the latch.
template <class Family, class S, Mode Src, unsigned kAn>
void EaToAddressRegister(uint32_t opcode) {
    using T = ToAddressTiming<S, Src>;
    constexpr bool kLatchImmediate = S::kIsLong;
    const uint32_t v = kit::Operand<Src, S, kLatchImmediate>::Locate(opcode & 7).Read();
    g_Cpu.a[kAn] = Family::Address(g_Cpu.a[kAn], S::kIsLong ? v : kit::SignExtend<S>(v));
    Charge(T::kAfter);
    kit::FinishWith<T>();
}

// -(Ay),-(Ax): the source read (Ay stepped), then the destination read, changed and written at
// the same address; the whole count after the write.
template <class Family, class S, unsigned kAx>
void ExtendedMemory(uint32_t opcode) {
    using T = ExtendedMemoryTiming<S>;
    const uint32_t s = kit::Operand<Mode::PreDec, S>::Locate(opcode & 7).Read();
    const auto dst = kit::Operand<Mode::PreDec, S>::Locate(kAx);
    dst.Modify(Family::Extended::template Apply<S>(s, dst.Read()));
    Charge(T::kAfter);
    kit::FinishWith<T>();
}

// Opmodes 0-2: <ea>,Dn (no An source for a byte).
template <class Family, class S, unsigned kReg>
void RegisterToDataRegister(OpcodeTableBuilder& b, uint32_t base) {
    const auto claim = [&](auto m) {
        constexpr Mode M = decltype(m)::value;
        kit::ClaimEa(b, base, M, kit::EaToDataRegister<typename Family::Operation, S, M, kReg, ToRegisterTiming<S, M>>);
    };
    modes::ForData(claim);
    if constexpr (S::kBytes > 1) claim(kit::ModeConstant<Mode::An>{});
}

// Opmodes 3 and 7: <ea>,An, every source mode.
template <class Family, class S, unsigned kReg>
void RegisterToAddressRegister(OpcodeTableBuilder& b, uint32_t base) {
    const auto claim = [&](auto m) {
        constexpr Mode M = decltype(m)::value;
        kit::ClaimEa(b, base, M, EaToAddressRegister<Family, S, M, kReg>);
    };
    modes::ForData(claim);
    claim(kit::ModeConstant<Mode::An>{});
}

// Opmodes 4-6: Dn,<ea> on the alterable memory modes; modes 0 and 1 are the extended forms.
template <class Family, class S, unsigned kReg>
void RegisterToMemory(OpcodeTableBuilder& b, uint32_t base) {
    modes::ForMemoryAlterable([&](auto m) {
        constexpr Mode M = decltype(m)::value;
        kit::ClaimEa(b, base, M, kit::DataRegisterToEa<typename Family::Operation, S, M, kReg, ToMemoryTiming<S, M>>);
    });
    kit::ClaimEa(b, base, Mode::Dn,
                 kit::EaToDataRegister<typename Family::Extended, S, Mode::Dn, kReg, ExtendedRegisterTiming<S>>);
    kit::ClaimEa(b, base, Mode::An, ExtendedMemory<Family, S, kReg>);
}

// Every opcode of the line whose top nibble is `line` ($D000 or $9000).
template <class Family>
void RegisterArithmeticLine(OpcodeTableBuilder& b, uint32_t line) {
    kit::StaticFor<8>([&](auto field) {
        constexpr unsigned kReg = decltype(field)::value;
        const uint32_t base = line | (kReg << 9);
        RegisterToDataRegister<Family, kit::Byte, kReg>(b, base | kit::SizeField<kit::Byte>());
        RegisterToDataRegister<Family, kit::Word, kReg>(b, base | kit::SizeField<kit::Word>());
        RegisterToDataRegister<Family, kit::Long, kReg>(b, base | kit::SizeField<kit::Long>());
        RegisterToAddressRegister<Family, kit::Word, kReg>(b, base | 0x0C0);
        RegisterToAddressRegister<Family, kit::Long, kReg>(b, base | 0x1C0);
        RegisterToMemory<Family, kit::Byte, kReg>(b, base | 0x100 | kit::SizeField<kit::Byte>());
        RegisterToMemory<Family, kit::Word, kReg>(b, base | 0x100 | kit::SizeField<kit::Word>());
        RegisterToMemory<Family, kit::Long, kReg>(b, base | 0x100 | kit::SizeField<kit::Long>());
    });
}

}  // namespace arithmetic
