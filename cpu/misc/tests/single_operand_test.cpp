// NEGX, CLR, NEG, NOT, TST, TAS, NBCD, SWAP, EXT: flags, cycles, access order and faults.
#include "cpu/tests/handler_fixture.h"

namespace {

using namespace handler_test;

// Operation on D0 with a given X and Z: result and the whole CCR afterwards.
struct FlagCase {
    const char* name;
    uint16_t opcode;
    uint32_t d0;
    uint8_t ccrBefore;  // X bit 4, Z bit 2
    // The whole register is compared, so a byte or word operation that disturbs the bits above its
    // operand fails the row.
    uint32_t d0After;
    uint8_t ccrAfter;
};
// googletest finds this overload through the argument's namespace and names a failing row by its
// text instead of dumping its bytes.
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class SingleOperandFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(SingleOperandFlags, ResultAndFlags) {
    const FlagCase& c = GetParam();
    TestMachine m;
    // The starting flags are merged into a supervisor SR; D0 is set afterwards because Load clears
    // it.
    Load(m, {c.opcode}, 0x2700 | c.ccrBefore);
    g_Cpu.d[0] = c.d0;
    Step();
    EXPECT_EQ(g_Cpu.d[0], c.d0After);
    EXPECT_EQ(g_Cpu.sr & 0x1F, c.ccrAfter);
}

// NEGX and NBCD can clear Z but do not set it, hence the paired rows with a zero result. NEGX.B of
// 0 with X set gives 0 - 0 - 1 = 0xFF with a borrow in X and C. NEG.W of 0x8000 gives 0x8000 again
// and sets V. TAS takes its flags from the value before bit 7 is set, so $00 ends as 0x80 with Z
// set. NBCD subtracts in decimal from 100: $01 gives 99 and $99 gives 01.
INSTANTIATE_TEST_SUITE_P(
    Table, SingleOperandFlags,
    ::testing::Values(
        FlagCase{"NEGX.B 0, X clear, Z set stays", 0x4000, 0x1200, Z, 0x1200, Z},
        FlagCase{"NEGX.B 0, X clear, Z clear stays", 0x4000, 0x1200, 0, 0x1200, 0},
        FlagCase{"NEGX.B 0, X set", 0x4000, 0x1200, X | Z, 0x12FF, X | N | C},
        FlagCase{"NEG.W $8000", 0x4440, 0x8000, 0, 0x8000, X | N | V | C}, FlagCase{"NEG.L 0", 0x4480, 0, X | C, 0, Z},
        FlagCase{"NEG.B 1", 0x4400, 0xAB01, 0, 0xABFF, X | N | C},
        FlagCase{"NOT.L keeps X", 0x4680, 0x0000FFFF, X, 0xFFFF0000, X | N},
        FlagCase{"CLR.W keeps X", 0x4240, 0x12345678, X | N | V | C, 0x12340000, X | Z},
        FlagCase{"TST.B negative", 0x4A00, 0x80, X | V | C, 0x80, X | N}, FlagCase{"TST.L zero", 0x4A80, 0, 0, 0, Z},
        FlagCase{"TAS $00", 0x4AC0, 0x00, 0, 0x80, Z}, FlagCase{"TAS $80", 0x4AC0, 0x80, 0, 0x80, N},
        FlagCase{"NBCD $01", 0x4800, 0x01, 0, 0x99, X | N | C}, FlagCase{"NBCD $10", 0x4800, 0x10, 0, 0x90, X | N | C},
        FlagCase{"NBCD $99", 0x4800, 0x99, 0, 0x01, X | C},
        FlagCase{"NBCD $00 with X", 0x4800, 0x00, X, 0x99, X | N | C},
        FlagCase{"NBCD $00 keeps Z", 0x4800, 0x00, Z, 0x00, Z}, FlagCase{"SWAP", 0x4840, 0x00018000, 0, 0x80000001, N},
        FlagCase{"EXT.W $80", 0x4880, 0x12340080, 0, 0x1234FF80, N},
        FlagCase{"EXT.L $8000", 0x48C0, 0x00008000, Z, 0xFFFF8000, N},
        FlagCase{"EXT.L 0", 0x48C0, 0xFFFF0000, 0, 0, Z}));

class SingleOperandCycles : public ::testing::TestWithParam<CycleCase> {};
TEST_P(SingleOperandCycles, ChargedNominalAndCredit) { ExpectCycles(GetParam()); }

// TST is where charged and nominal counts part. TST.W -(A0) charges its addressing time of 6 as 8
// before the read and 4 after it, 12 in all, but stores 4 + 6 = 10. The credit follows the nominal
// count, so it survives there although 12 is a multiple of 4. The other handlers round their total
// once: NOT.L -(A0) counts 12 + 10 = 22 and is charged 24.
INSTANTIATE_TEST_SUITE_P(
    Table, SingleOperandCycles,
    ::testing::Values(
        CycleCase{"NEG.B D0", {0x4400}, 4, 4, false}, CycleCase{"NEG.L D0", {0x4480}, 6, 6, true},
        CycleCase{"NEGX.W (A0)", {0x4050}, 12, 12, false}, CycleCase{"NOT.L -(A0)", {0x46A0}, 22, 22, true},
        CycleCase{"NEG.W d8(A0,D1)", {0x4470, 0x1000}, 18, 18, true},
        CycleCase{"NOT.B (xxx).L", {0x4639, 0x0000, 0x2000}, 20, 20, false},
        CycleCase{"NEGX.L (xxx).W", {0x40B8, 0x2000}, 24, 24, false}, CycleCase{"CLR.B D0", {0x4200}, 4, 4, false},
        CycleCase{"CLR.L D0", {0x4280}, 8, 8, false}, CycleCase{"CLR.W d16(A0)", {0x4268, 0x0010}, 16, 16, false},
        CycleCase{"CLR.L -(A0)", {0x42A0}, 22, 22, true}, CycleCase{"NBCD D0", {0x4800}, 6, 6, true},
        CycleCase{"NBCD -(A0)", {0x4820}, 14, 14, true}, CycleCase{"TAS D0", {0x4AC0}, 4, 4, false},
        CycleCase{"TAS (A0)", {0x4AD0}, 18, 18, true}, CycleCase{"TAS (xxx).L", {0x4AF9, 0x0000, 0x2000}, 26, 26, true},
        CycleCase{"TST.W D0", {0x4A40}, 4, 4, false}, CycleCase{"TST.W -(A0)", {0x4A60}, 12, 10, true},
        CycleCase{"TST.B d8(A0,D1)", {0x4A30, 0x1000}, 16, 14, true}, CycleCase{"TST.L (A0)", {0x4A90}, 12, 12, false},
        CycleCase{"TST.L -(A0)", {0x4AA0}, 16, 14, true},
        CycleCase{"TST.L (xxx).L", {0x4AB9, 0x0000, 0x2000}, 20, 20, false},
        CycleCase{"SWAP D0", {0x4840}, 4, 4, false}, CycleCase{"EXT.W D0", {0x4880}, 4, 4, false},
        CycleCase{"EXT.L D0", {0x48C0}, 4, 4, false}));

TEST_F(HandlerTest, PredecrementAndPostincrementOfA7StepByTwoForBytes) {
    Load({0x4A27, 0x441F});  // TST.B -(A7) ; NEG.B (A7)+
    Step();
    // A byte access through A7 moves it by two, which keeps the stack pointer even.
    EXPECT_EQ(g_Cpu.a[7], kStack - 2);
    Step();
    EXPECT_EQ(g_Cpu.a[7], kStack);
}

TEST_F(HandlerTest, ReadModifyWriteResultReachesMemory) {
    m.PokeWord(kData, 0x0001);
    Load({0x4458, 0x4658});  // NEG.W (A0)+ ; NOT.W (A0)+
    Step();
    // Negating 0x0001 as a word gives 0xFFFF, and the postincrement then moves A0 by the operand's
    // two bytes.
    EXPECT_EQ(m.PeekWord(kData), 0xFFFFu);
    EXPECT_EQ(g_Cpu.a[0], kData + 2);
}

// A word read-modify-write at an odd address takes one address error on its read and writes
// nothing; (An)+ is not advanced.
TEST_F(HandlerTest, OddReadModifyWriteRaisesOneFrame) {
    m.PokeWord(kData, 0x1234);
    // The word at kData + 1 straddles both of these, so a stray write would change at least one of
    // them.
    m.PokeWord(kData + 2, 0x5678);
    Load({0x4458});  // NEG.W (A0)+
    g_Cpu.a[0] = kData + 1;
    EXPECT_EQ(Step(), 56);
    EXPECT_EQ(g_Cpu.pc, HandlerOf(3));
    // One frame is 14 bytes; a second fault from the write would have pushed A7 down by another
    // frame.
    EXPECT_EQ(g_Cpu.a[7], kStack - 14);
    EXPECT_EQ(m.PeekLong(kStack - 12), kData + 1);  // fault address
    EXPECT_EQ(g_Cpu.a[0], kData + 1);
    EXPECT_EQ(m.PeekWord(kData), 0x1234u);
    EXPECT_EQ(m.PeekWord(kData + 2), 0x5678u);
}

TEST_F(HandlerIoTest, ClrReadsBeforeItWrites) {
    Load({0x4210});  // CLR.B (A0)
    // An odd address is legal for a byte, so both the read and the write reach the I/O callbacks.
    g_Cpu.a[0] = TestMachine::kIoLow + 1;
    Step();
    // A fatal check, because the entries indexed below must exist.
    ASSERT_EQ(TestMachine::ioLog.size(), 2u);
    EXPECT_FALSE(TestMachine::ioLog[0].write);
    EXPECT_TRUE(TestMachine::ioLog[1].write);
    EXPECT_EQ(TestMachine::ioLog[1].value, 0u);
}

TEST_F(HandlerIoTest, ClrWordAtAnOddAddressDoesNotRead) {
    Load({0x4250});  // CLR.W (A0)
    g_Cpu.a[0] = TestMachine::kIoLow + 1;
    EXPECT_EQ(Step(), 56);
    // At an odd address Clr goes straight to its write, which faults before a callback is reached,
    // so neither access is logged.
    EXPECT_TRUE(TestMachine::ioLog.empty());
    EXPECT_EQ(g_Cpu.pc, HandlerOf(3));
    EXPECT_EQ(g_Cpu.a[7], kStack - 14);
}

// Every access of these handlers is made where the instruction began, except TST, whose read
// comes after its addressing time.
TEST_F(HandlerIoTest, AccessPositions) {
    // MOVEQ uses up 4 cycles first, so a position counted from the start of the instruction would
    // differ from one counted from the start of the run.
    Load({0x7000, 0x4A60, 0x4450});  // MOVEQ #0,D0 ; TST.W -(A0) ; NEG.W (A0)
    g_Cpu.a[0] = TestMachine::kIoLow + 2;
    Step();
    Step();
    ASSERT_EQ(TestMachine::ioLog.size(), 1u);
    // TST begins at 4 and charges its predecrement time, 6 rounded up to 8, before it reads at 12.
    EXPECT_EQ(TestMachine::ioLog[0].position, 4 + 8);
    Step();
    ASSERT_EQ(TestMachine::ioLog.size(), 3u);
    // TST took 12 cycles in all, so NEG begins at 16. It charges its time after both accesses,
    // which puts the read and the write at the same position.
    EXPECT_EQ(TestMachine::ioLog[1].position, 4 + 12);
    EXPECT_EQ(TestMachine::ioLog[2].position, 4 + 12);
}

}  // namespace
