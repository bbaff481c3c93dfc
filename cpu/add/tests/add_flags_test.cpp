// ADD, ADDX and ADDA on registers: results and condition codes.
#include "cpu/add/tests/arithmetic_fixture.h"

namespace {

using namespace arithmetic_test;

// Each case loads one opcode with a chosen CCR, sets D0, D1 and A0, steps once, then compares D0,
// A0 and the low five SR bits with the row. D1 must come out unchanged, so a row can use it only
// as a source.
class AddFlags : public ::testing::TestWithParam<FlagCase> {};
TEST_P(AddFlags, ResultAndConditionCodes) { ExpectFlags(GetParam()); }

// Filler for rows that leave A0 out of the instruction; expecting it back unchanged exposes a
// stray write.
constexpr uint32_t kA0 = 0x2000;

// Braced registers are D0, D1, A0 before the step; D0 and A0 after it follow. ADDX.W D0,D0 gives
// $4000 + $4000 + 1 = $8001: negative and overflowed, without carry. In ADDA.W D1,A0 the source
// $FFFF extends to -1, so $10000 becomes $FFFF.
INSTANTIATE_TEST_SUITE_P(
    Table, AddFlags,
    ::testing::Values(
        // ADD: X = C, every flag written.
        FlagCase{"ADD.B D1,D0 carry to zero", 0xD001, 0, {0x123456FF, 1, kA0}, 0x12345600, kA0, X | Z | C},
        FlagCase{"ADD.B D1,D0 both $80", 0xD001, 0, {0x80, 0x80, kA0}, 0, kA0, X | Z | V | C},
        FlagCase{"ADD.W D1,D0 overflow", 0xD041, X | C, {0x12347FFF, 1, kA0}, 0x12348000, kA0, N | V},
        FlagCase{"ADD.L D0,D0 of $80000000", 0xD080, 0, {0x80000000, 0, kA0}, 0, kA0, X | Z | V | C},
        FlagCase{"ADD.L D1,D0 plain", 0xD081, X | N | Z | V | C, {2, 3, kA0}, 5, kA0, 0},
        FlagCase{"ADD.W A0,D0 low word", 0xD048, 0, {0x10000, 0, 0x00021234}, 0x11234, 0x00021234, 0},
        // ADDX: X is the carry in; Z only cleared.
        FlagCase{"ADDX.L D1,D0 carry, Z kept set", 0xD181, X | Z, {0xFFFFFFFF, 0, kA0}, 0, kA0, X | Z | C},
        FlagCase{"ADDX.L D1,D0 carry, Z kept clear", 0xD181, X, {0xFFFFFFFF, 0, kA0}, 0, kA0, X | C},
        FlagCase{"ADDX.B D1,D0 overflow clears Z", 0xD101, X | Z, {0x1234567F, 0, kA0}, 0x12345680, kA0, N | V},
        FlagCase{"ADDX.W D0,D0 doubled plus X", 0xD140, X, {0x4000, 0, kA0}, 0x8001, kA0, N | V},
        FlagCase{"ADDX.B D1,D0 no X", 0xD101, Z, {1, 2, kA0}, 3, kA0, 0},
        // ADDA: all 32 bits, word sources sign-extended, no flag touched.
        FlagCase{"ADDA.W D1,A0 low word -1", 0xD0C1, 0, {0, 0x1234FFFF, 0x10000}, 0, 0xFFFF, 0},
        FlagCase{"ADDA.L D1,A0 to zero keeps Z clear", 0xD1C1, 0, {0, 1, 0xFFFFFFFF}, 0, 0, 0},
        FlagCase{"ADDA.L D1,A0 keeps all set", 0xD1C1, 0x1F, {0, 0x01000000, 0x10}, 0, 0x01000010, 0x1F},
        FlagCase{"ADDA.W A0,A0", 0xD0C8, 0, {0, 0, 0x00018000}, 0, 0x00010000, 0}));

}  // namespace
