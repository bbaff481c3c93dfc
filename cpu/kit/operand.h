// Operands by addressing mode and size: extension words, effective address, read and write.
//
// Use: auto op = Operand<M, S>::Locate(reg);   // extension words, address; -(An) written back
//      uint32_t v = op.Read();                  // (An)+ written back here, unless an address error
//      op.Write(v);                             // write-only use: (An)+ written back here
//      op.Modify(v);                            // the write of a read-modify-write (no step)
// A fault in an access unwinds the instruction at that access.
#pragma once

#include <cstdint>

#include "cpu/bus.h"
#include "cpu/engine.h"
#include "cpu/kit/mode.h"
#include "cpu/kit/size.h"

namespace kit {

template <class S>
inline uint32_t BusRead(uint32_t address) {
    if constexpr (S::kBytes == 1) return BusReadByte(address);
    else if constexpr (S::kBytes == 2) return BusReadWord(address);
    else return BusReadLong(address);
}
// Capturing write (arms the prefetch latch).
template <class S>
inline void BusWrite(uint32_t address, uint32_t value) {
    if constexpr (S::kBytes == 1) BusWriteByte(address, value);
    else if constexpr (S::kBytes == 2) BusWriteWord(address, value);
    else BusWriteLong(address, value);
}

// Immediate of size S from the instruction stream; kLatch false reads its first word from memory.
template <class S, bool kLatch = true>
inline uint32_t FetchImmediate() {
    const uint32_t first = kLatch ? FetchExt() : FetchExtDirect();
    if constexpr (S::kBytes == 1) return first & 0xFF;
    else if constexpr (S::kBytes == 2) return first;
    else return (first << 16) | FetchExtDirect();
}

// Address of a control or memory mode (LEA, PEA, JMP, JSR, and every memory operand).
template <Mode M>
inline uint32_t EffectiveAddress(unsigned reg) {
    static_assert(IsMemoryMode(M), "no address for register and immediate modes");
    if constexpr (M == Mode::Ind || M == Mode::PostInc) return g_Cpu.a[reg];
    else if constexpr (M == Mode::Disp16) return g_Cpu.a[reg] + FetchDisp16();
    else if constexpr (M == Mode::Index) return g_Cpu.a[reg] + IndexDisplacement();
    else if constexpr (M == Mode::AbsW) return FetchDisp16();
    else if constexpr (M == Mode::AbsL) return FetchExtLong();
    else if constexpr (M == Mode::PcDisp) {
        const uint32_t base = g_CpuPc;
        return base + FetchDisp16();
    } else if constexpr (M == Mode::PcIndex) {
        const uint32_t base = g_CpuPc;
        return base + IndexDisplacement();
    } else {
        static_assert(M == Mode::PreDec, "unhandled mode");
        return g_Cpu.a[reg];  // the caller steps it
    }
}

template <Mode M, class S, bool kLatchImmediate = true>
struct Operand {
    unsigned reg;
    uint32_t addr;  // effective address; for #imm the immediate value

    static Operand Locate(unsigned reg) {
        Operand op{reg, 0};
        if constexpr (M == Mode::Imm) {
            op.addr = FetchImmediate<S, kLatchImmediate>();
        } else if constexpr (M == Mode::PreDec) {
            g_Cpu.a[reg] -= AddressStep<S>(reg);
            op.addr = g_Cpu.a[reg];
        } else if constexpr (IsMemoryMode(M)) {
            op.addr = EffectiveAddress<M>(reg);
        }
        return op;
    }

    uint32_t Read() const {
        if constexpr (M == Mode::Dn) return g_Cpu.d[reg] & S::kMask;
        else if constexpr (M == Mode::An) return g_Cpu.a[reg] & S::kMask;
        else if constexpr (M == Mode::Imm) return addr;
        else {
            if constexpr (M == Mode::PostInc) StepPostIncrement();
            return BusRead<S>(addr);
        }
    }

    void Write(uint32_t v) const {
        static_assert(!IsPcRelative(M) && M != Mode::Imm, "not writable");
        if constexpr (M == Mode::PostInc) StepPostIncrement();
        Modify(v);
    }

    void Modify(uint32_t v) const {
        static_assert(!IsPcRelative(M) && M != Mode::Imm, "not writable");
        if constexpr (M == Mode::Dn) g_Cpu.d[reg] = MergeInto<S>(g_Cpu.d[reg], v);
        else if constexpr (M == Mode::An) g_Cpu.a[reg] = S::kIsLong ? v : SignExtend<S>(v);
        else BusWrite<S>(addr, v);
    }

private:
    // (An)+ is written back unless the access takes an address error; a bus error of the access
    // comes after the step.
    void StepPostIncrement() const {
        if (S::kBytes > 1 && (addr & 1)) {
            g_CpuAccessAddress = addr;
            AccessFault(3);
        }
        g_Cpu.a[reg] += AddressStep<S>(reg);
    }
};

}  // namespace kit
