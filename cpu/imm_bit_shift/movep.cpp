// MOVEP.W and MOVEP.L between D0-D7 and every second byte from d16(An), most significant byte
// first. All bytes are accessed at the instruction's start; only the first byte written arms
// the prefetch latch.
#include "cpu/imm_bit_shift/imm_bit_shift.h"
#include "cpu/imm_bit_shift/opcode_exceptions.h"
#include "cpu/kit/kit.h"

namespace imm_bit_shift {
namespace {

using namespace kit;

template <class S>
constexpr uint32_t kMovepCycles = S::kIsLong ? 24 : 16;

// Memory to register: the register is written once, after the last byte.
template <uint32_t kOpcode, class S, unsigned kDn>
void MovepToRegister(uint32_t opcode) {
    const uint32_t base = g_Cpu.a[opcode & 7] + SignExtend<Word>(FetchFirstExtension<kOpcode>());
    uint32_t v = 0;
    StaticFor<S::kBytes>([&](auto k) { v = (v << 8) | BusReadByte(base + 2 * decltype(k)::value); });
    g_Cpu.d[kDn] = MergeInto<S>(g_Cpu.d[kDn], v);
    ChargeAndFinish<CreditBase>(kMovepCycles<S>);
}

template <uint32_t kOpcode, class S, unsigned kDn>
void MovepToMemory(uint32_t opcode) {
    const uint32_t base = g_Cpu.a[opcode & 7] + SignExtend<Word>(FetchFirstExtension<kOpcode>());
    const uint32_t v = g_Cpu.d[kDn];
    StaticFor<S::kBytes>([&](auto k) {
        constexpr int kIndex = decltype(k)::value;
        constexpr unsigned kShift = 8 * (S::kBytes - 1 - kIndex);
        if constexpr (kIndex == 0) BusWriteByte(base, v >> kShift);
        else BusWriteByteDirect(base + 2 * kIndex, v >> kShift);
    });
    ChargeAndFinish<CreditBase>(kMovepCycles<S>);
}

}  // namespace

void RegisterMovepHandlers(OpcodeTableBuilder& b) {
    StaticFor<8>([&](auto n) {
        constexpr unsigned kDn = decltype(n)::value;
        constexpr uint32_t kBase = 0x0108 | (kDn << 9);
        b.ClaimRegisterField(kBase | 0x00, MovepToRegister<kBase | 0x00, Word, kDn>);
        b.ClaimRegisterField(kBase | 0x40, MovepToRegister<kBase | 0x40, Long, kDn>);
        b.ClaimRegisterField(kBase | 0x80, MovepToMemory<kBase | 0x80, Word, kDn>);
        b.ClaimRegisterField(kBase | 0xC0, MovepToMemory<kBase | 0xC0, Long, kDn>);
    });
}

}  // namespace imm_bit_shift
