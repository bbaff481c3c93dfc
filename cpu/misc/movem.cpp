// Line 4, MOVEM: registers to memory and memory to registers, word and long.
//
// The mask word and the operand's extension words come from memory, never the prefetch latch
// (the latch could only hold the mask, which is read without it). The per-register cycles are
// charged between the accesses, the mode's base after the walk; the nominal count is the base.
// A faulting access ends the walk there: the registers moved before it stand, An is not updated.
#include "cpu/kit/kit.h"
#include "cpu/misc/misc.h"

namespace {

using namespace kit;

// Base cycles by mode.
template <Mode M>
constexpr int ToMemoryBase() {
    switch (M) {
        case Mode::Ind:
        case Mode::PreDec: return 8;
        case Mode::Index: return 14;
        default: return 4 + EaTimeFor<Word>(M);  // d16(An) 12, abs.w 12, abs.l 16
    }
}
template <Mode M>
constexpr int ToRegistersBase() {
    return 8 + EaTimeFor<Word>(M);  // (An) and (An)+ 12, d16 16, d8 18, abs.w 16, abs.l 20
}

template <class S>
constexpr int PerRegister() {
    return S::kIsLong ? 8 : 4;
}

// Walks D0-D7, A0-A7 upwards from the operand address.
template <class S, Mode M>
void RegistersToMemory(uint32_t opcode) {
    const uint32_t mask = FetchExtDirect();
    uint32_t address = EffectiveAddress<M>(opcode & 7);
    for (unsigned i = 0; i < 16; ++i) {
        if (!(mask & (1u << i))) continue;
        BusWrite<S>(address, g_Cpu.regs[i]);
        address += S::kBytes;
        Charge(PerRegister<S>());
    }
    ChargeAndFinish<CreditBase>(ToMemoryBase<M>());
}

// -(An): mask bit 0 is A7 ... bit 15 D0; An written for itself is its value at the start.
template <class S>
void RegistersToPredecrement(uint32_t opcode) {
    const unsigned n = opcode & 7;
    const uint32_t mask = FetchExtDirect();
    uint32_t address = g_Cpu.a[n];
    for (unsigned i = 0; i < 16; ++i) {
        if (!(mask & (1u << i))) continue;
        address -= S::kBytes;
        Charge(PerRegister<S>());
        BusWrite<S>(address, g_Cpu.regs[15 - i]);
    }
    g_Cpu.a[n] = address;
    ChargeAndFinish<CreditBase>(ToMemoryBase<Mode::PreDec>());
}

// Words are sign-extended into the whole register. For (An)+ the final address replaces a value
// loaded into An; in the other modes a loaded An keeps it and the walk's addresses do not change.
template <class S, Mode M>
void MemoryToRegisters(uint32_t opcode) {
    const unsigned n = opcode & 7;
    const uint32_t mask = FetchExtDirect();
    uint32_t address = EffectiveAddress<M>(n);
    for (unsigned i = 0; i < 16; ++i) {
        if (!(mask & (1u << i))) continue;
        g_Cpu.regs[i] = SignExtend<S>(BusRead<S>(address));
        address += S::kBytes;
        Charge(PerRegister<S>());
    }
    if constexpr (M == Mode::PostInc) g_Cpu.a[n] = address;
    ChargeAndFinish<CreditBase>(ToRegistersBase<M>());
}

template <class S>
void RegisterSize(OpcodeTableBuilder& b, uint32_t sizeBit) {
    ForModes<Mode::Ind, Mode::Disp16, Mode::Index, Mode::AbsW, Mode::AbsL>([&](auto m) {
        constexpr Mode M = decltype(m)::value;
        ClaimEa(b, 0x4880 | sizeBit, M, RegistersToMemory<S, M>);
    });
    ClaimEa(b, 0x4880 | sizeBit, Mode::PreDec, RegistersToPredecrement<S>);
    ForModes<Mode::Ind, Mode::PostInc, Mode::Disp16, Mode::Index, Mode::AbsW, Mode::AbsL, Mode::PcDisp, Mode::PcIndex>(
        [&](auto m) {
            constexpr Mode M = decltype(m)::value;
            ClaimEa(b, 0x4C80 | sizeBit, M, MemoryToRegisters<S, M>);
        });
}

}  // namespace

void RegisterMovemHandlers(OpcodeTableBuilder& b) {
    RegisterSize<Word>(b, 0x00);
    RegisterSize<Long>(b, 0x40);
}
