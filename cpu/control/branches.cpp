// Line 6: BRA, BSR and Bcc.
#include "cpu/control/control.h"
#include "cpu/kit/kit.h"

namespace {

using namespace kit;

// The casts sign-extend the low byte: 0xFE becomes 0xFFFFFFFE, and the wrapping addition moves the
// PC back by 2.
uint32_t ByteDisplacement(uint32_t opcode) { return static_cast<uint32_t>(static_cast<int8_t>(opcode & 0xFF)); }

void BraByte(uint32_t opcode) {
    g_CpuPc += ByteDisplacement(opcode);
    ChargeAndFinish<CreditKeep>(10);
}

void BraWord(uint32_t) { TakenWordBranch(); }

// The return address is pushed with a capturing write, so the latch holds the target's words.
void PushReturnAddress(uint32_t returnAddress) {
    const uint32_t sp = g_Cpu.a[7] - 4;
    g_Cpu.a[7] = sp;
    BusWriteLong(sp, returnAddress);
}

void BsrByte(uint32_t opcode) {
    const uint32_t returnAddress = g_CpuPc;
    // The PC moves before the push, so a fault during the push stacks the target as its PC.
    g_CpuPc += ByteDisplacement(opcode);
    PushReturnAddress(returnAddress);
    ChargeAndFinish<CreditKeep>(18);
}

void BsrWord(uint32_t) {
    // The displacement counts from its own word, so the base is saved before the fetch advances
    // the PC: base 0x1002 with displacement 0x10 gives target 0x1012 and return address 0x1004.
    const uint32_t base = g_CpuPc;
    const uint32_t displacement = static_cast<uint32_t>(static_cast<int16_t>(FetchExtDirect()));
    const uint32_t returnAddress = g_CpuPc;
    g_CpuPc = base + displacement;
    PushReturnAddress(returnAddress);
    ChargeAndFinish<CreditKeep>(18);
}

// A taken byte branch shares a bus slot with an instruction whose rounding left 2 idle cycles.
template <unsigned kCc>
void BccByte(uint32_t opcode) {
    if (Condition<kCc>()) {
        g_CpuPc += ByteDisplacement(opcode);
        // After an instruction of 6 nominal cycles, 6 & 3 is 2 and 8 are charged; after one of 8,
        // the full 10.
        Charge(10 - static_cast<int32_t>(g_CpuNominalCycles & 3));
        FinishInstruction<CreditKeep>(10);
    } else {
        ChargeAndFinish<CreditClear>(8);
    }
}

template <unsigned kCc>
void BccWord(uint32_t) {
    if (Condition<kCc>()) {
        TakenWordBranch();
    } else {
        // Skips the displacement word unread, so it cannot raise a fetch fault here.
        g_CpuPc += 2;
        ChargeAndFinish<CreditClear>(12);
    }
}

}  // namespace

void RegisterBranchHandlers(OpcodeTableBuilder& b) {
    b.Claim(0x6000, BraWord);
    b.ClaimRange(0x6001, 0x60FF, BraByte);
    b.Claim(0x6100, BsrWord);
    b.ClaimRange(0x6101, 0x61FF, BsrByte);
    StaticFor<14>([&](auto i) {
        // Runs from 2 to 15, as 0 and 1 encode BRA and BSR; 7 claims 0x6700 and 0x6701-0x67FF.
        constexpr unsigned kCc = decltype(i)::value + 2;
        b.Claim(0x6000 | (kCc << 8), BccWord<kCc>);
        b.ClaimRange(0x6001 | (kCc << 8), 0x60FF | (kCc << 8), BccByte<kCc>);
    });
}
