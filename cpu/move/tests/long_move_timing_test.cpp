// Every (source, destination) pair of the long moves against the published MOVE.L/MOVEA.L
// execution times, with the cycle positions at which a callback region sees both words of the
// read and of the write, with and without a pairing credit carried in, in both banks: the
// destination registers 0-3 with the absolute destinations, and the destination registers 4-7.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cpu/tests/test_machine.h"

namespace {

enum Src { kDn, kAn, kInd, kPostInc, kPreDec, kDisp, kIndex, kAbsW, kAbsL, kPcDisp, kPcIndex, kImm };
enum Dst { kToDn, kToAn, kToInd, kToPostInc, kToPreDec, kToDisp, kToIndex, kToAbsW, kToAbsL };

// The MC68000 user's manual's MOVE.L execution times in clock periods (its An column is
// MOVEA.L's).
constexpr int kPublished[12][9] = {
    // Dn  An (An) (An)+ -(An) d16 d8  .W  .L
    {4, 4, 12, 12, 12, 16, 18, 16, 20},    // Dn
    {4, 4, 12, 12, 12, 16, 18, 16, 20},    // An
    {12, 12, 20, 20, 20, 24, 26, 24, 28},  // (An)
    {12, 12, 20, 20, 20, 24, 26, 24, 28},  // (An)+
    {14, 14, 22, 22, 22, 26, 28, 26, 30},  // -(An)
    {16, 16, 24, 24, 24, 28, 30, 28, 32},  // d16(An)
    {18, 18, 26, 26, 26, 30, 32, 30, 34},  // d8(An,Xn)
    {16, 16, 24, 24, 24, 28, 30, 28, 32},  // (xxx).W
    {20, 20, 28, 28, 28, 32, 34, 32, 36},  // (xxx).L
    {16, 16, 24, 24, 24, 28, 30, 28, 32},  // d16(PC)
    {18, 18, 26, 26, 26, 30, 32, 30, 34},  // d8(PC,Xn)
    {12, 12, 20, 20, 20, 24, 26, 24, 28},  // #imm
};

// The charge pieces of a MOVE.L: before the read by source, between read and write by
// destination, 8 after a memory write.
constexpr int kSourcePiece[12] = {-4, -4, 4, 4, 8, 8, 12, 8, 12, 8, 12, 4};
constexpr int kDestinationPiece[9] = {8, 0, 8, 8, 8, 12, 16, 12, 16};
constexpr int kFinalPiece = 8;

bool TakesCredit(Src s) { return s == kPreDec || s == kIndex || s == kPcIndex; }
bool ReadsMemory(Src s) { return s != kDn && s != kAn && s != kImm; }
bool WritesMemory(Dst d) { return d != kToDn && d != kToAn; }

constexpr uint32_t kCode = 0x1000;
constexpr uint32_t kSrcIo = 0xFF9100;  // reachable from kCode by a negative d16(PC)
constexpr uint32_t kDstIo = 0xFFA200;
constexpr uint32_t kIoWord = 0x8123;  // every callback read returns it
constexpr uint32_t kMoved = (kIoWord << 16) | kIoWord;
constexpr uint32_t kRegisterValue = 0x9ABCDEF0;
constexpr uint32_t kImmediate = 0x12345678;

constexpr unsigned kSrcReg = 1;

// The registers a bank's destinations name, and how many of the destination kinds it has.
struct Bank {
    const char* name;
    unsigned dataDst, addrDst, baseDst;
    int destinations;
};
constexpr Bank kLowBank = {"register field 0-3", 3, 3, 2, 9};
constexpr Bank kHighBank = {"register field 4-7", 5, 6, 4, 7};

// A callback access the test expects: direction, address, value written, cycle position.
struct Access {
    bool write;
    uint32_t address, value;
    int32_t position;
};

// Source field, extension words and register set-up for source kind s (register kSrcReg; the
// index register D6, whose value moves the address onto kSrcIo).
uint32_t SetUpSource(Src s, std::vector<uint16_t>& ext) {
    uint32_t& an = g_Cpu.a[kSrcReg];
    switch (s) {
        case kDn: g_Cpu.d[kSrcReg] = kRegisterValue; return 0x00 | kSrcReg;
        case kAn: an = kRegisterValue; return 0x08 | kSrcReg;
        case kInd: an = kSrcIo; return 0x10 | kSrcReg;
        case kPostInc: an = kSrcIo; return 0x18 | kSrcReg;
        case kPreDec: an = kSrcIo + 4; return 0x20 | kSrcReg;
        case kDisp:
            an = kSrcIo - 0x10;
            ext.push_back(0x0010);
            return 0x28 | kSrcReg;
        case kIndex:
            an = kSrcIo - 0x10;
            g_Cpu.d[6] = 8;
            ext.push_back(0x6808);
            return 0x30 | kSrcReg;
        case kAbsW: ext.push_back(kSrcIo & 0xFFFF); return 0x38;
        case kAbsL:
            ext.push_back(kSrcIo >> 16);
            ext.push_back(kSrcIo & 0xFFFF);
            return 0x39;
        case kPcDisp: ext.push_back(static_cast<uint16_t>(kSrcIo - (kCode + 2))); return 0x3A;
        case kPcIndex:
            g_Cpu.d[6] = kSrcIo - (kCode + 2) - 8 - 0x1000000;
            ext.push_back(0x6808);
            return 0x3B;
        case kImm:
            ext.push_back(kImmediate >> 16);
            ext.push_back(kImmediate & 0xFFFF);
            return 0x3C;
    }
    return 0;
}

// Destination field (bits 11-6), extension words and set-up (index register D7).
uint32_t SetUpDestination(const Bank& bank, Dst d, std::vector<uint16_t>& ext) {
    uint32_t& an = g_Cpu.a[bank.baseDst];
    auto field = [](unsigned reg, unsigned mode) { return (reg << 9) | (mode << 6); };
    switch (d) {
        case kToDn: return field(bank.dataDst, 0);
        case kToAn: return field(bank.addrDst, 1);
        case kToInd: an = kDstIo; return field(bank.baseDst, 2);
        case kToPostInc: an = kDstIo; return field(bank.baseDst, 3);
        case kToPreDec: an = kDstIo + 4; return field(bank.baseDst, 4);
        case kToDisp:
            an = kDstIo - 0x20;
            ext.push_back(0x0020);
            return field(bank.baseDst, 5);
        case kToIndex:
            an = kDstIo - 0x20;
            g_Cpu.d[7] = 8;
            ext.push_back(0x7818);
            return field(bank.baseDst, 6);
        case kToAbsW: ext.push_back(kDstIo & 0xFFFF); return field(0, 7);
        case kToAbsL:
            ext.push_back(kDstIo >> 16);
            ext.push_back(kDstIo & 0xFFFF);
            return field(1, 7);
    }
    return 0;
}

uint32_t ExpectedValue(Src s) {
    if (s == kDn || s == kAn) return kRegisterValue;
    if (s == kImm) return kImmediate;
    return kMoved;
}

void CheckPair(const Bank& bank, Src s, Dst d, uint32_t credit) {
    SCOPED_TRACE(testing::Message() << bank.name << ": source " << s << ", destination " << d << ", credit " << credit);
    TestMachine m(true);
    TestMachine::ioReadValue = kIoWord;
    m.Start(kCode);
    std::vector<uint16_t> srcExt, dstExt;
    const uint32_t opcode = 0x2000 | SetUpDestination(bank, d, dstExt) | SetUpSource(s, srcExt);
    uint32_t pc = kCode;
    m.PokeWord(pc, opcode);
    for (uint16_t w : srcExt) m.PokeWord(pc += 2, w);
    for (uint16_t w : dstExt) m.PokeWord(pc += 2, w);
    g_CpuPairingCredit = credit;

    ASSERT_EQ(CpuRun(0), kCpuRunNormal);

    const int nominal = kPublished[s][d];
    EXPECT_EQ(g_CpuNominalCycles, static_cast<uint32_t>(nominal));
    EXPECT_EQ(g_Cpu.pc, pc + 2);
    std::vector<Access> expected;
    int taken;
    if (d == kToAn) {
        // MOVEA.L: read at the start, the nominal count rounded up, the credit left alone by the
        // three sources that take it in a MOVE.L and cleared by the others.
        taken = (nominal + 3) & ~3;
        EXPECT_EQ(g_CpuPairingCredit, TakesCredit(s) ? credit : 0u);
        EXPECT_EQ(g_Cpu.a[bank.addrDst], ExpectedValue(s));
        if (ReadsMemory(s)) expected = {{false, kSrcIo, 0, 0}, {false, kSrcIo + 2, 0, 4}};
    } else {
        const int c = TakesCredit(s) ? static_cast<int>(credit) : 0;
        const int before = kSourcePiece[s], between = kDestinationPiece[d];
        const int total = before + between + (WritesMemory(d) ? kFinalPiece : 0);
        const bool roundedApart = d == kToIndex && TakesCredit(s);
        EXPECT_EQ(total, ((nominal + 3) & ~3) + (roundedApart ? 4 : 0));  // the pieces as the table gives them
        taken = total - c;
        EXPECT_EQ(g_CpuPairingCredit, 0u);
        const uint32_t v = ExpectedValue(s);
        if (ReadsMemory(s)) {
            expected.push_back({false, kSrcIo, 0, before - c});
            expected.push_back({false, kSrcIo + 2, 0, before - c + 4});
        }
        if (WritesMemory(d)) {
            expected.push_back({true, kDstIo, v >> 16, before + between - c});
            expected.push_back({true, kDstIo + 2, v & 0xFFFF, before + between - c + 4});
        } else {
            EXPECT_EQ(g_Cpu.d[bank.dataDst], v);
        }
    }
    EXPECT_EQ(g_Cpu.elapsedCycles, taken);
    ASSERT_EQ(TestMachine::ioLog.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const TestMachine::IoAccess& a = TestMachine::ioLog[i];
        EXPECT_EQ(a.write, expected[i].write) << "access " << i;
        EXPECT_EQ(a.address, expected[i].address) << "access " << i;
        EXPECT_EQ(a.position, expected[i].position) << "access " << i;
        if (a.write) {
            EXPECT_EQ(a.value, expected[i].value) << "access " << i;
        }
    }
}

TEST(LongMoveTiming, EveryPairAgainstThePublishedTable) {
    for (const Bank* bank : {&kLowBank, &kHighBank})
        for (int s = kDn; s <= kImm; ++s)
            for (int d = kToDn; d < bank->destinations; ++d) CheckPair(*bank, Src(s), Dst(d), 0);
}

TEST(LongMoveTiming, EveryPairWithAPairingCreditCarriedIn) {
    for (const Bank* bank : {&kLowBank, &kHighBank})
        for (int s = kDn; s <= kImm; ++s)
            for (int d = kToDn; d < bank->destinations; ++d) CheckPair(*bank, Src(s), Dst(d), 4);
}

}  // namespace
