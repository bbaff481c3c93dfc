// ADDQ, SUBQ, Scc and DBcc: decoding, flags, cycles, access order and faults.
#include "cpu/tests/handler_fixture.h"
#include "cpu/opcode_table.h"

namespace {

using namespace handler_test;

// The 68000's decoding of line 5: size 3 is Scc (data alterable) or DBcc (mode 1); the other
// sizes are ADDQ/SUBQ on every alterable operand, An only for word and long.
bool IsLine5Instruction(uint16_t op) {
    const unsigned mode = (op >> 3) & 7, reg = op & 7, size = (op >> 6) & 3;
    // Mode 7 is split by its register field: 0 and 1 are the absolute addresses and can be
    // written, while 2 and up are PC-relative or immediate. So 0x5279 (mode 7, register 1) counts
    // as an instruction and 0x527A (register 2) does not.
    const bool alterableMemory = mode >= 2 && (mode < 7 || reg <= 1);
    // With size 3, mode 1 selects DBcc for all eight registers. Any other mode is Scc, which needs
    // a data register or alterable memory, so 0x50C8 is DBcc and 0x50FC is nothing.
    if (size == 3) return mode != 1 ? mode == 0 || alterableMemory : true;
    // An address register has no byte form: 0x5248 (word, A0) is accepted and 0x5208 (byte, A0) is
    // not.
    return mode == 0 || alterableMemory || (mode == 1 && size != 0);
}

TEST(Line5Decoding, ClaimsExactlyTheInstructions) {
    CpuBuildJumpTable();
    EXPECT_EQ(ExpectClaimsExactly(0x5000, IsLine5Instruction), CpuOpcodeCensus().claimedPerLine[5]);
}

struct FlagCase {
    const char* name;
    uint16_t opcode;
    uint32_t before;  // D0 or A0
    uint32_t after;
    uint8_t ccrAfter;  // from a CCR of $00 (or $1F for address registers: unchanged)
};
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class QuickFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(QuickFlags, ResultAndFlags) {
    const FlagCase& c = GetParam();
    // Mode 1 in the opcode means the operand is A0. Those rows start with all five flags set,
    // because a flag wrongly cleared would otherwise go unseen; the data register rows start with
    // them clear.
    const bool address = ((c.opcode >> 3) & 7) == 1;
    TestMachine m;
    Load(m, {c.opcode}, address ? 0x271F : 0x2700);
    // The register array holds D0 to D7 first, so index 8 is A0.
    g_Cpu.regs[address ? 8 : 0] = c.before;
    Step();
    EXPECT_EQ(g_Cpu.regs[address ? 8 : 0], c.after);
    EXPECT_EQ(g_Cpu.sr & 0x1F, c.ccrAfter);
}

// A quick count of 8 is encoded as 0, which is why 0x5000 adds 8. Byte and word forms leave the
// upper bits of D0 alone: 0x12FF + 1 as a byte gives 0x1200. On A0 even the word form works on 32
// bits, so 0x10000 - 1 is 0xFFFF and not 0x1FFFF.
INSTANTIATE_TEST_SUITE_P(Table, QuickFlags,
                         ::testing::Values(FlagCase{"ADDQ.B #8,D0", 0x5000, 0x100, 0x108, 0},
                                           FlagCase{"ADDQ.B #1,D0 carry", 0x5200, 0x12FF, 0x1200, X | Z | C},
                                           FlagCase{"ADDQ.W #1,D0 overflow", 0x5240, 0x7FFF, 0x8000, N | V},
                                           FlagCase{"ADDQ.L #8,D0", 0x5080, 0xFFFFFFF8, 0, X | Z | C},
                                           FlagCase{"SUBQ.B #1,D0 of 0", 0x5300, 0xAB00, 0xABFF, X | N | C},
                                           FlagCase{"SUBQ.L #2,D0", 0x5580, 2, 0, Z},
                                           FlagCase{"SUBQ.W #1,A0 all 32 bits", 0x5348, 0x10000, 0xFFFF, 0x1F},
                                           FlagCase{"ADDQ.W #1,A0 all 32 bits", 0x5248, 0xFFFF, 0x10000, 0x1F},
                                           FlagCase{"ADDQ.L #8,A0", 0x5088, 0xFFFFFFFC, 4, 0x1F}));

class QuickCycles : public ::testing::TestWithParam<CycleCase> {};
TEST_P(QuickCycles, ChargedNominalAndCredit) { ExpectCycles(GetParam()); }

// The last field is true in just those rows whose second number is not a multiple of four. ST and
// a true SCC on D0 differ there: both have 6 as the first number, but SCC has 4 as the second and
// so expects false.
INSTANTIATE_TEST_SUITE_P(
    Table, QuickCycles,
    ::testing::Values(
        CycleCase{"ADDQ.B #1,D0", {0x5200}, 4, 4, false}, CycleCase{"ADDQ.L #1,D0", {0x5280}, 8, 8, false},
        CycleCase{"ADDQ.W #1,A0", {0x5248}, 8, 8, false}, CycleCase{"SUBQ.L #1,A0", {0x5388}, 8, 8, false},
        CycleCase{"ADDQ.W #1,(A0)", {0x5250}, 12, 12, false}, CycleCase{"SUBQ.W #1,-(A0)", {0x5360}, 14, 14, true},
        CycleCase{"SUBQ.B #1,d8(A0,D0)", {0x5330, 0x0000}, 18, 18, true},
        CycleCase{"ADDQ.L #1,(A0)+", {0x5298}, 20, 20, false},
        CycleCase{"SUBQ.L #1,d8(A0,D0)", {0x53B0, 0x0000}, 26, 26, true},
        CycleCase{"ADDQ.L #1,(xxx).L", {0x52B9, 0x0000, 0x2000}, 28, 28, false},
        CycleCase{"ST D0", {0x50C0}, 6, 6, true}, CycleCase{"SF D0", {0x51C0}, 4, 4, false},
        CycleCase{"SCC D0 true", {0x54C0}, 6, 4, false}, CycleCase{"SCS D0 false", {0x55C0}, 4, 4, false},
        CycleCase{"ST (A0)", {0x50D0}, 12, 12, false}, CycleCase{"SF -(A0)", {0x51E0}, 14, 14, true},
        CycleCase{"SNE (xxx).L", {0x56F9, 0x0000, 0x2000}, 20, 20, false},
        CycleCase{"DBT D0", {0x50C8, 0x0010}, 12, 12, false},
        CycleCase{"DBF D0 expires", {0x51C8, 0x0010}, 14, 14, true}));

TEST_F(HandlerTest, SetByteToDataRegister) {
    Load({0x57C0, 0x57C1}, 0x2704);  // SEQ D0 ; SEQ D1 with Z set, then clear
    g_Cpu.d[0] = 0x12345600;
    g_Cpu.d[1] = 0x123456AA;
    Step();
    EXPECT_EQ(g_Cpu.d[0], 0x123456FFu);
    // CpuRun unpacks the flags from g_Cpu.sr on entry, so changing it between two runs is enough
    // to make the second SEQ see Z clear.
    g_Cpu.sr = 0x2700;
    CpuRun(0);
    EXPECT_EQ(g_Cpu.d[1], 0x12345600u);
}

TEST_F(HandlerIoTest, SccToMemoryReadsFirst) {
    Load({0x56D0});  // SNE (A0)
    g_Cpu.a[0] = TestMachine::kIoLow + 3;
    Step();
    ASSERT_EQ(TestMachine::ioLog.size(), 2u);
    EXPECT_FALSE(TestMachine::ioLog[0].write);
    EXPECT_TRUE(TestMachine::ioLog[1].write);
    EXPECT_EQ(TestMachine::ioLog[1].value, 0xFFu);
    // The write still sees position 0, so the instruction's cycles are charged after both accesses
    // and not between them.
    EXPECT_EQ(TestMachine::ioLog[1].position, 0);
}

TEST_F(HandlerTest, DbfDecrementsTheLowWordOnly) {
    Load({0x51C8, 0x0010});  // DBF D0,*+$12
    g_Cpu.d[0] = 0x00010000;
    // The counter's low word is 0, so the loop expires. The nominal 14 cycles are rounded up to 16
    // on the four-cycle grid.
    EXPECT_EQ(Step(), 16);
    // The borrow stops at bit 15: the low word goes from 0x0000 to 0xFFFF and the upper word stays
    // 1.
    EXPECT_EQ(g_Cpu.d[0], 0x0001FFFFu);
    EXPECT_EQ(g_Cpu.pc, kCode + 4);
}

TEST_F(HandlerTest, DbccWithTheConditionTrueLeavesTheCounter) {
    Load({0x56C9, 0x0010});  // DBNE D1 with Z clear
    g_Cpu.d[1] = 7;
    // NE holds, so the loop ends before the counter is touched, and execution goes on behind the
    // displacement word.
    EXPECT_EQ(Step(), 12);
    EXPECT_EQ(g_Cpu.d[1], 7u);
    EXPECT_EQ(g_Cpu.pc, kCode + 4);
}

// The taken branch gives the pairing credit back: 10 - 4 = 6, 8 on the grid.
TEST_F(HandlerTest, DbraTakenUsesThePairingCredit) {
    // The displacement counts from the extension word: kCode + 2 - 2 is kCode again.
    Load({0x51C8, 0xFFFE});  // DBRA D0,* (to itself)
    g_Cpu.d[0] = 3;
    g_CpuPairingCredit = 4;
    EXPECT_EQ(Step(), 8);
    EXPECT_EQ(g_Cpu.pc, kCode);
    EXPECT_EQ(g_Cpu.d[0], 2u);
    EXPECT_EQ(g_CpuPairingCredit, 0u);
    // The first pass used up the credit, so the second pays the full 10, rounded up to 12.
    EXPECT_EQ(Step(), 12);
}

TEST_F(HandlerTest, OddQuickReadModifyWriteRaisesOneFrame) {
    m.PokeWord(kData, 0x1234);
    Load({0x5258});  // ADDQ.W #1,(A0)+
    g_Cpu.a[0] = kData + 1;
    // The 56 cycles are those of the fault alone; nothing is charged before the read that faults.
    EXPECT_EQ(Step(), 56);
    // One frame is 14 bytes. Had the write faulted as well after the read, the stack would have
    // dropped further.
    EXPECT_EQ(g_Cpu.a[7], kStack - 14);
    EXPECT_EQ(g_Cpu.a[0], kData + 1);
    EXPECT_EQ(m.PeekWord(kData), 0x1234u);
}

}  // namespace
