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
    uint32_t claimed = 0;
    for (uint32_t op = line; op < line + 0x1000; ++op) {
        const bool legal = g_OpcodeTable[op] != IllegalInstruction;
        EXPECT_EQ(legal, IsArithmeticInstruction(static_cast<uint16_t>(op))) << std::hex << op;
        claimed += legal;
    }
    EXPECT_EQ(claimed, 3768u);
    EXPECT_EQ(claimed, CpuOpcodeCensus().claimedPerLine[line >> 12]);
}

TEST_P(ArithmeticDecoding, IllegalFormTakesVector4) {
    TestMachine m;
    handler_test::Load(m, {OnLine(0xD008, GetParam())});  // byte from an address register
    handler_test::Step();
    EXPECT_EQ(g_Cpu.pc, handler_test::HandlerOf(4));
    EXPECT_EQ(m.PeekLong(handler_test::kStack - 4), handler_test::kCode);
}

INSTANTIATE_TEST_SUITE_P(Lines, ArithmeticDecoding, ::testing::Values(kAddLine, kSubLine),
                         [](const ::testing::TestParamInfo<uint16_t>& info) {
                             return info.param == kAddLine ? "LineD" : "Line9";
                         });

}  // namespace
