// Lines D and 9 claim exactly the 68000's ADD/ADDA/ADDX and SUB/SUBA/SUBX opcodes.
#include "cpu/add/tests/arithmetic_fixture.h"
#include "cpu/opcode_table.h"

namespace {

using namespace arithmetic_test;

// From the opcode fields: <ea>,Dn without a byte An source; <ea>,An from every mode; Dn,<ea>
// on the alterable memory modes, with modes 0 and 1 the extended forms.
bool IsArithmeticInstruction(uint16_t op) {
    const unsigned opmode = (op >> 6) & 7, mode = (op >> 3) & 7, reg = op & 7;
    const bool isSourceMode = mode != 7 || reg <= 4;
    if (opmode <= 2) return isSourceMode && !(opmode == 0 && mode == 1);
    if (opmode == 3 || opmode == 7) return isSourceMode;
    return mode != 7 || reg <= 1;
}

class ArithmeticDecoding : public ::testing::TestWithParam<uint16_t> {};

TEST_P(ArithmeticDecoding, ClaimsExactlyTheInstructions) {
    CpuBuildJumpTable();
    const uint32_t line = GetParam();
    const uint32_t claimed = ExpectClaimsExactly(line, IsArithmeticInstruction);
    EXPECT_EQ(claimed, 3768u);
    EXPECT_EQ(claimed, CpuOpcodeCensus().claimedPerLine[line >> 12]);
}

TEST_P(ArithmeticDecoding, IllegalFormTakesVector4) {
    TestMachine m;
    Load(m, {OnLine(0xD008, GetParam())});  // byte from an address register
    Step();
    EXPECT_EQ(g_Cpu.pc, HandlerOf(4));
    EXPECT_EQ(m.PeekLong(kStack - 4), kCode);
}

INSTANTIATE_TEST_SUITE_P(Lines, ArithmeticDecoding, ::testing::Values(kAddLine, kSubLine), LineName);

}  // namespace
