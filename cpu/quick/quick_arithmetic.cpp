// Line 5, ADDQ and SUBQ #1-8 on a data register, an address register or memory.
#include "cpu/kit/kit.h"
#include "cpu/kit/mode_lists.h"
#include "cpu/quick/quick.h"

namespace {

using namespace kit;

// 4 on Dn (8 long), 8 plus the EA time on memory (12 long); everything after the accesses.
template <class S, Mode M>
constexpr int QuickCycles() {
    if constexpr (M == Mode::Dn) return S::kIsLong ? 8 : 4;
    else return (S::kIsLong ? 12 : 8) + EaTimeFor<S>(M);
}
template <class S, Mode M>
using QuickTiming = AfterAccesses<QuickCycles<S, M>(), CreditBase>;

// An address register gains or loses the data in all 32 bits, word or long; no flag changes.
template <int32_t kDelta>
void QuickToAddressRegister(uint32_t opcode) {
    g_Cpu.a[opcode & 7] += static_cast<uint32_t>(kDelta);
    ChargeAndFinish<CreditBase>(8);
}

template <class S, uint32_t kData>
void RegisterSize(OpcodeTableBuilder& b, uint32_t base) {
    constexpr uint32_t size = SizeField<S>();
    modes::ForDataAlterable([&](auto m) {
        constexpr Mode M = decltype(m)::value;
        ClaimEa(b, base | size, M, ReadModifyWrite<FixedSource<Add, kData>, S, M, QuickTiming<S, M>>);
        ClaimEa(b, base | 0x100 | size, M, ReadModifyWrite<FixedSource<Subtract, kData>, S, M, QuickTiming<S, M>>);
    });
    if constexpr (S::kBytes > 1) {
        ClaimEa(b, base | size, Mode::An, QuickToAddressRegister<static_cast<int32_t>(kData)>);
        ClaimEa(b, base | 0x100 | size, Mode::An, QuickToAddressRegister<-static_cast<int32_t>(kData)>);
    }
}

}  // namespace

void RegisterQuickArithmeticHandlers(OpcodeTableBuilder& b) {
    StaticFor<8>([&](auto field) {
        constexpr uint32_t kField = decltype(field)::value;
        constexpr uint32_t kData = kField == 0 ? 8 : kField;
        const uint32_t base = 0x5000 | (kField << 9);
        RegisterSize<Byte, kData>(b, base);
        RegisterSize<Word, kData>(b, base);
        RegisterSize<Long, kData>(b, base);
    });
}
