// Line 5, Scc and DBcc.
#include "cpu/kit/kit.h"
#include "cpu/kit/mode_lists.h"
#include "cpu/quick/quick.h"

namespace {

using namespace kit;

// Scc to Dn: 6 when the condition holds, else 4; the nominal count is 4 except for ST, whose 6
// leaves the pairing credit.
template <unsigned kCc>
void SetDataRegister(uint32_t opcode) {
    uint32_t& d = g_Cpu.d[opcode & 7];
    if (Condition<kCc>()) {
        d |= 0xFF;
        Charge(6);
        FinishInstruction<CreditBase>(kCc == 0 ? 6 : 4);
    } else {
        d &= ~0xFFu;
        ChargeAndFinish<CreditBase>(4);
    }
}

// Scc to memory reads the byte first (a read callback sees the access); the same cost either way.
template <unsigned kCc, Mode M>
void SetMemory(uint32_t opcode) {
    const auto op = Operand<M, Byte>::Locate(opcode & 7);
    op.Read();
    op.Modify(Condition<kCc>() ? 0xFF : 0x00);
    ChargeAndFinish<CreditBase>(8 + EaTimeFor<Byte>(M));
}

// DBcc: the displacement is not read when the condition holds or the counter expires.
template <unsigned kCc>
void DecrementAndBranch(uint32_t opcode) {
    if (Condition<kCc>()) {
        g_CpuPc += 2;
        return ChargeAndFinish<CreditBase>(12);
    }
    uint32_t& d = g_Cpu.d[opcode & 7];
    d = MergeInto<Word>(d, d - 1);
    if ((d & 0xFFFF) == 0xFFFF) {
        g_CpuPc += 2;
        return ChargeAndFinish<CreditBase>(14);
    }
    TakenWordBranch();
}

}  // namespace

void RegisterSetAndLoopHandlers(OpcodeTableBuilder& b) {
    StaticFor<16>([&](auto cc) {
        constexpr unsigned kCc = decltype(cc)::value;
        const uint32_t base = 0x50C0 | (kCc << 8);
        ClaimEa(b, base, Mode::Dn, SetDataRegister<kCc>);
        modes::ForMemoryAlterable([&](auto m) {
            constexpr Mode M = decltype(m)::value;
            ClaimEa(b, base, M, SetMemory<kCc, M>);
        });
        ClaimEa(b, base, Mode::An, DecrementAndBranch<kCc>);
    });
}
