// The dispatch table: no opcode claimed twice, and the claimed count of every opcode line.
#include <gtest/gtest.h>

#include "cpu/opcode_table.h"

namespace {

// Valid opcodes per line: every line must claim exactly this many (a group that stops
// registering leaves its line short).
constexpr uint32_t kExpectedPerLine[16] = {
    2989, 2650, 3538, 3538, 1959, 3584, 4096, 2048, 3256, 3768, 4096, 3768, 3448, 3768, 3408, 4096,
};

TEST(OpcodeCensus, NoOpcodeIsClaimedTwice) {
    CpuBuildJumpTable();
    EXPECT_EQ(CpuOpcodeCensus().duplicates, 0u) << "first duplicate $" << std::hex << CpuOpcodeCensus().firstDuplicate;
}

TEST(OpcodeCensus, EveryLineClaimsItsValidOpcodes) {
    CpuBuildJumpTable();
    const OpcodeCensus& census = CpuOpcodeCensus();
    for (uint32_t line = 0; line < 16; ++line)
        EXPECT_EQ(census.claimedPerLine[line], kExpectedPerLine[line]) << "line " << std::hex << line;
}

TEST(OpcodeCensus, UnclaimedOpcodesAreIllegal) {
    CpuBuildJumpTable();
    EXPECT_EQ(g_OpcodeTable[0x7100], IllegalInstruction);
    EXPECT_EQ(g_OpcodeTable[0x7FFF], IllegalInstruction);
    EXPECT_NE(g_OpcodeTable[0x7EFF], IllegalInstruction);
}

TEST(OpcodeCensus, BuilderCountsDuplicates) {
    static OpcodeHandler table[65536];
    OpcodeTableBuilder builder(table);
    builder.ClaimRange(0x6000, 0x6003, IllegalInstruction);
    builder.Claim(0x6002, IllegalInstruction);
    EXPECT_EQ(builder.Duplicates(), 1u);
    EXPECT_EQ(builder.FirstDuplicate(), 0x6002u);
    EXPECT_EQ(builder.ClaimedInLine(6), 4u);
}

}  // namespace
