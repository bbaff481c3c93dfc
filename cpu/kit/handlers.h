// Generic handler skeletons. A group supplies an operation type (the computation and its flags)
// and a timing type (the charges around the accesses and the end-of-instruction policies); the
// skeleton supplies operands, charge order, fault behaviour and the ending.
#pragma once

#include <cstdint>

#include "cpu/engine.h"
#include "cpu/kit/cycles.h"
#include "cpu/kit/flags.h"
#include "cpu/kit/mode.h"
#include "cpu/kit/operand.h"
#include "cpu/kit/size.h"

namespace kit {

// Timing of one handler: cycles charged before the (first) read, between the read and the write
// (or, without a write, after the read), after the write, the nominal count stored, the credit
// policy and the nominal policy. kRound false leaves the budget as the pieces left it.
template <int kBeforeReadC, int kBeforeWriteC, int kAfterC, int kNominalC, class CreditC, class NominalC = StoreNominal,
          bool kRoundC = true>
struct Timing {
    static constexpr int kBeforeRead = kBeforeReadC;
    static constexpr int kBeforeWrite = kBeforeWriteC;
    static constexpr int kAfter = kAfterC;
    static constexpr int kNominal = kNominalC;
    static constexpr bool kRound = kRoundC;
    using Credit = CreditC;
    using Nominal = NominalC;
};

// The whole count charged after the accesses, stored as the nominal one, the budget rounded.
template <int kCycles, class Credit>
using AfterAccesses = Timing<0, 0, kCycles, kCycles, Credit>;

template <class T>
inline void FinishWith() {
    g_CpuIoMarker = 0;
    T::Nominal::Store(T::kNominal);
    T::Credit::Apply(T::kNominal);
    if constexpr (T::kRound) RoundBudget();
}

// An operation: `template <class S> static uint32_t Apply(uint32_t src, uint32_t dst)` returns
// the result and sets the flags; `static constexpr bool kWritesResult` (false for CMP, TST-like).

// <ea>,Dn (ADD, SUB, AND, OR, CMP to a data register; the source register from bits 2-0).
template <class Op, class S, Mode Src, unsigned kDn, class T>
void EaToDataRegister(uint32_t opcode) {
    Charge(T::kBeforeRead);
    const uint32_t s = Operand<Src, S>::Locate(opcode & 7).Read();
    const uint32_t r = Op::template Apply<S>(s, g_Cpu.d[kDn] & S::kMask);
    if constexpr (Op::kWritesResult) g_Cpu.d[kDn] = MergeInto<S>(g_Cpu.d[kDn], r);
    Charge(T::kBeforeWrite + T::kAfter);
    FinishWith<T>();
}

// Dn,<ea> (ADD, SUB, AND, OR, EOR to an operand named by bits 5-0): read, compute, write back.
template <class Op, class S, Mode Dst, unsigned kDn, class T>
void DataRegisterToEa(uint32_t opcode) {
    Charge(T::kBeforeRead);
    const auto dst = Operand<Dst, S>::Locate(opcode & 7);
    const uint32_t d = dst.Read();
    const uint32_t r = Op::template Apply<S>(g_Cpu.d[kDn] & S::kMask, d);
    Charge(T::kBeforeWrite);
    if constexpr (Op::kWritesResult) dst.Modify(r);
    Charge(T::kAfter);
    FinishWith<T>();
}

// #imm,<ea> (ORI, ANDI, SUBI, ADDI, EORI, CMPI): the immediate first, then as DataRegisterToEa.
template <class Op, class S, Mode Dst, class T>
void ImmediateToEa(uint32_t opcode) {
    Charge(T::kBeforeRead);
    const uint32_t s = FetchImmediate<S>();
    const auto dst = Operand<Dst, S>::Locate(opcode & 7);
    const uint32_t d = dst.Read();
    const uint32_t r = Op::template Apply<S>(s, d);
    Charge(T::kBeforeWrite);
    if constexpr (Op::kWritesResult) dst.Modify(r);
    Charge(T::kAfter);
    FinishWith<T>();
}

// One operand read, changed and written back (NEG, NEGX, NOT, NBCD, TAS, and the memory shifts):
// `template <class S> static uint32_t Apply(uint32_t operand)`.
template <class Op, class S, Mode M, class T>
void ReadModifyWrite(uint32_t opcode) {
    Charge(T::kBeforeRead);
    const auto op = Operand<M, S>::Locate(opcode & 7);
    const uint32_t r = Op::template Apply<S>(op.Read());
    Charge(T::kBeforeWrite);
    op.Modify(r);
    Charge(T::kAfter);
    FinishWith<T>();
}

// ---- MOVE and MOVEA ---------------------------------------------------------------------------

// The destination term of a MOVE's 68000 time.
constexpr int MoveDestinationTime(Mode m, bool isLong) {
    return m == Mode::PreDec ? (isLong ? 8 : 4) : EaTime(m, isLong);
}

// The charge pieces of MOVE: before the source read the source's EA time on the grid; before
// the destination access 4 for Dn, else the destination time on the grid; 4 after a memory write.
// A long move shifts its pieces by 4 (its second word is read or written 4 cycles later).
template <class S, Mode Src, Mode Dst>
struct MoveTiming {
    // A long move reads its source 4 cycles earlier and ends 4 cycles later than a word move.
    static constexpr int kLongShift = S::kIsLong ? 4 : 0;
    static constexpr int kBeforeRead = RoundUp4(EaTimeFor<S>(Src)) - kLongShift;
    static constexpr int kBeforeWrite =
        Dst == Mode::Dn ? 4 + kLongShift : RoundUp4(MoveDestinationTime(Dst, S::kIsLong));
    static constexpr int kAfter = Dst == Mode::Dn ? 0 : 4 + kLongShift;
    static constexpr int kNominal = 4 + EaTimeFor<S>(Src) + MoveDestinationTime(Dst, S::kIsLong);
};

constexpr bool MoveTakesCredit(Mode src) { return src == Mode::PreDec || src == Mode::Index || src == Mode::PcIndex; }

// MOVE.B/W/L <src>,<dst>: the source register from bits 2-0, the destination register fixed.
template <class S, Mode Src, Mode Dst, unsigned kDstReg, class T = MoveTiming<S, Src, Dst>>
void Move(uint32_t opcode) {
    static_assert(IsDataAlterable(Dst), "MOVE destination must be data alterable");
    if constexpr (MoveTakesCredit(Src)) TakePairingCredit();
    else g_CpuPairingCredit = 0;
    Charge(T::kBeforeRead);
    const uint32_t v = Operand<Src, S>::Locate(opcode & 7).Read();
    Charge(T::kBeforeWrite);
    SetFlagsLogical<S>(v);
    if constexpr (Dst == Mode::Dn) {
        g_Cpu.d[kDstReg] = MergeInto<S>(g_Cpu.d[kDstReg], v);
    } else {
        Operand<Dst, S>::Locate(kDstReg).Write(v);
        Charge(T::kAfter);
        if constexpr (Dst == Mode::AbsL && IsMemoryMode(Src)) g_CpuPrefetchLatch.pos = kLatchNone;
    }
    g_CpuIoMarker = 0;
    g_CpuNominalCycles = T::kNominal;
}

// MOVEA.W/L: one charge of the nominal count after the read; credit cleared except after the
// -(An), d8(An,Xn) and d8(PC,Xn) sources; #imm of MOVEA.W read from memory, not the latch.
template <class S, Mode Src>
struct MoveaTiming {
    static constexpr int kNominal = 4 + EaTimeFor<S>(Src);
};

template <class S, Mode Src, unsigned kAn, class T = MoveaTiming<S, Src>>
void MoveToAddressRegister(uint32_t opcode) {
    constexpr bool kLatchImmediate = S::kIsLong;
    const uint32_t v = Operand<Src, S, kLatchImmediate>::Locate(opcode & 7).Read();
    g_Cpu.a[kAn] = S::kIsLong ? v : SignExtend<S>(v);
    Charge(T::kNominal);
    if constexpr (!MoveTakesCredit(Src)) g_CpuPairingCredit = 0;
    g_CpuIoMarker = 0;
    g_CpuNominalCycles = T::kNominal;
    RoundBudget();
}

}  // namespace kit
