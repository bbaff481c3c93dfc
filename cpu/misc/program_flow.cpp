// Line 4, program flow and addresses: JMP, JSR, RTS, LEA, PEA, LINK, UNLK, CHK, TRAP, ILLEGAL.
#include "cpu/kit/kit.h"
#include "cpu/misc/misc.h"
#include "cpu/kit/mode_lists.h"

namespace {

using namespace kit;

// Cycles of an instruction by control mode.
struct ControlCycles {
    int ind, disp16, index, absW, absL, pcDisp, pcIndex;

    constexpr int Of(Mode m) const {
        switch (m) {
            case Mode::Ind: return ind;
            case Mode::Disp16: return disp16;
            case Mode::Index: return index;
            case Mode::AbsW: return absW;
            case Mode::AbsL: return absL;
            case Mode::PcDisp: return pcDisp;
            case Mode::PcIndex: return pcIndex;
            default: return 0;
        }
    }
};
constexpr ControlCycles kJmpCycles{8, 10, 14, 10, 12, 10, 14};
constexpr ControlCycles kJsrCycles{16, 18, 22, 18, 20, 18, 22};
constexpr ControlCycles kLeaCycles{4, 8, 16, 8, 12, 8, 12};  // d8(An,Xn) 16, d8(PC,Xn) 12
constexpr ControlCycles kPeaCycles{12, 16, 20, 16, 20, 16, 20};

// A7 is stepped before the capturing write, so a faulting push leaves it stepped.
void Push(uint32_t value) {
    const uint32_t sp = g_Cpu.a[7] - 4;
    g_Cpu.a[7] = sp;
    BusWriteLong(sp, value);
}

template <Mode M>
void Jmp(uint32_t opcode) {
    g_CpuPc = EffectiveAddress<M>(opcode & 7);
    ChargeAndFinish<CreditBase>(kJmpCycles.Of(M));
}

// The return address is pushed after the jump, so the latch holds the target's first words.
// As on the 68000, an odd target takes its address error before the push.
template <Mode M>
void Jsr(uint32_t opcode) {
    const uint32_t target = EffectiveAddress<M>(opcode & 7);
    const uint32_t returnAddress = g_CpuPc;
    g_CpuPc = target;
    if (target & 1) {
        g_CpuAccessAddress = target;
        AccessFault(3);
    }
    Push(returnAddress);
    ChargeAndFinish<CreditBase>(kJsrCycles.Of(M));
}

void Rts(uint32_t) {
    const uint32_t pc = BusReadLong(g_Cpu.a[7]);
    g_Cpu.a[7] += 4;
    g_CpuPc = pc;
    ChargeAndFinish<CreditBase>(16);
}

template <Mode M, unsigned kAn>
void Lea(uint32_t opcode) {
    g_Cpu.a[kAn] = EffectiveAddress<M>(opcode & 7);
    ChargeAndFinish<CreditBase>(kLeaCycles.Of(M));
}

template <Mode M>
void Pea(uint32_t opcode) {
    Push(EffectiveAddress<M>(opcode & 7));
    ChargeAndFinish<CreditBase>(kPeaCycles.Of(M));
}

// The displacement word is read (from memory, not the latch) before the push, as every
// instruction reads its extension words before it writes.
void Link(uint32_t opcode) {
    const unsigned n = opcode & 7;
    const uint32_t displacement = static_cast<uint32_t>(static_cast<int16_t>(FetchExtDirect()));
    Push(g_Cpu.a[n]);
    g_Cpu.a[n] = g_Cpu.a[7];
    g_Cpu.a[7] += displacement;
    ChargeAndFinish<CreditBase>(16);
}

// Nothing is installed when the read faults; UNLK A7 leaves A7 holding the long read.
void Unlk(uint32_t opcode) {
    const unsigned n = opcode & 7;
    const uint32_t frame = g_Cpu.a[n];
    const uint32_t saved = BusReadLong(frame);
    g_Cpu.a[7] = frame + 4;
    g_Cpu.a[n] = saved;
    ChargeAndFinish<CreditBase>(12);
}

// CHK <ea>,Dn: traps (vector 6) when the low word of Dn is negative or above the bound.
template <Mode M, unsigned kDn>
void Chk(uint32_t opcode) {
    const int16_t bound = static_cast<int16_t>(Operand<M, Word>::Locate(opcode & 7).Read());
    const int16_t value = static_cast<int16_t>(g_Cpu.d[kDn]);
    constexpr int kCycles = 10 + EaTimeFor<Word>(M);
    g_CpuCc.all = value < 0 ? kFlagN : 0;
    if (value < 0 || value > bound) TakeTrap(6, 30 + kCycles);
    else ChargeAndFinish<CreditBase>(kCycles);
}

void Trap(uint32_t opcode) { TakeTrap(32 + (opcode & 15), 34); }

// ILLEGAL ($4AFC) and $4AFB, which decodes as a TAS with a PC-relative operand.
void IllegalOpcode(uint32_t) { TakeTrapAtOpcode(4); }
void IllegalTasPcIndex(uint32_t) { TakeTrapAtOpcode(4); }

}  // namespace

void RegisterProgramFlowHandlers(OpcodeTableBuilder& b) {
    modes::ForControl([&](auto m) {
        constexpr Mode M = decltype(m)::value;
        ClaimEa(b, 0x4EC0, M, Jmp<M>);
        ClaimEa(b, 0x4E80, M, Jsr<M>);
        ClaimEa(b, 0x4840, M, Pea<M>);
        StaticFor<8>([&](auto an) {
            constexpr unsigned kAn = decltype(an)::value;
            ClaimEa(b, 0x41C0 | (kAn << 9), M, Lea<M, kAn>);
        });
    });
    modes::ForData([&](auto m) {
        constexpr Mode M = decltype(m)::value;
        StaticFor<8>([&](auto dn) {
            constexpr unsigned kDn = decltype(dn)::value;
            ClaimEa(b, 0x4180 | (kDn << 9), M, Chk<M, kDn>);
        });
    });
    b.Claim(0x4E75, Rts);
    b.ClaimRegisterField(0x4E50, Link);
    b.ClaimRegisterField(0x4E58, Unlk);
    b.ClaimRange(0x4E40, 0x4E4F, Trap);
    b.Claim(0x4AFB, IllegalTasPcIndex);
    b.Claim(0x4AFC, IllegalOpcode);
}
