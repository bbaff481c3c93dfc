// SUB, SUBX and SUBA on registers: results and condition codes.
#include "cpu/add/tests/arithmetic_fixture.h"

namespace {

using namespace arithmetic_test;

class SubFlags : public ::testing::TestWithParam<FlagCase> {};
// Each row is run through the checker of the shared arithmetic fixture, so SUB is held to
// expectations written in that fixture's row format.
TEST_P(SubFlags, ResultAndConditionCodes) { ExpectFlags(GetParam()); }

// A filler for the rows that do not use A0. It appears both as the start value and as the expected
// one, so a stray write to A0 fails the row.
constexpr uint32_t kA0 = 0x2000;

// After the opcode a row gives the CCR before, then D0, D1 and A0 before, then D0, A0 and the CCR
// after. $7F - $FF as bytes is 127 + 1, which overflows to $80 and also borrows. SUBX.B of $00 -
// $FF with X set subtracts $100 in all: the byte is 0, a borrow goes out, and Z stays set because
// it was set before. SUBA.W A0,A0 with 0x00018000 subtracts the sign-extended word 0xFFFF8000,
// which gives 0x00020000.
INSTANTIATE_TEST_SUITE_P(
    Table, SubFlags,
    ::testing::Values(
        // SUB: C is the borrow, X = C, every flag written.
        FlagCase{"SUB.B D1,D0 borrow", 0x9001, 0, {0x12345600, 1, kA0}, 0x123456FF, kA0, X | N | C},
        FlagCase{"SUB.W D1,D0 overflow", 0x9041, 0, {0xFFFF8000, 1, kA0}, 0xFFFF7FFF, kA0, V},
        FlagCase{"SUB.L D1,D0 of zero", 0x9081, 0, {0, 1, kA0}, 0xFFFFFFFF, kA0, X | N | C},
        FlagCase{"SUB.L D1,D0 overflow", 0x9081, 0, {0x80000000, 1, kA0}, 0x7FFFFFFF, kA0, V},
        FlagCase{"SUB.B D1,D0 $7F-$FF", 0x9001, 0, {0x7F, 0xFF, kA0}, 0x80, kA0, X | N | V | C},
        FlagCase{"SUB.B D0,D0", 0x9000, X | N | C, {0x12345678, 0, kA0}, 0x12345600, kA0, Z},
        FlagCase{"SUB.B D1,D0 clears X", 0x9001, X, {5, 3, kA0}, 2, kA0, 0},
        FlagCase{"SUB.W A0,D0 low word", 0x9048, 0, {0, 0, 0x00018001}, 0x7FFF, 0x00018001, X | C},
        FlagCase{"SUB.L A0,D0", 0x9088, 0, {0, 0, 0x00018001}, 0xFFFE7FFF, 0x00018001, X | N | C},
        // SUBX: X is the borrow in; Z only cleared.
        FlagCase{"SUBX.B D1,D0 with X", 0x9101, X | Z, {0x12345600, 1, kA0}, 0x123456FE, kA0, X | N | C},
        FlagCase{"SUBX.W D1,D0 overflow", 0x9141, X | Z, {0x00018000, 0, kA0}, 0x00017FFF, kA0, V},
        FlagCase{"SUBX.L D1,D0 of zero", 0x9181, X, {0, 0, kA0}, 0xFFFFFFFF, kA0, X | N | C},
        FlagCase{"SUBX.L to zero keeps Z set", 0x9181, X | Z, {5, 4, kA0}, 0, kA0, Z},
        FlagCase{"SUBX.L to zero keeps Z clear", 0x9181, X, {5, 4, kA0}, 0, kA0, 0},
        FlagCase{"SUBX.B zero with a borrow", 0x9101, X | Z, {0x00, 0xFF, kA0}, 0, kA0, X | Z | C},
        FlagCase{"SUBX.B $01-$80-X", 0x9101, X, {0x01, 0x80, kA0}, 0x80, kA0, X | N | V | C},
        FlagCase{"SUBX.B D0,D0 with X", 0x9100, X | Z, {0x12345678, 0, kA0}, 0x123456FF, kA0, X | N | C},
        FlagCase{"SUBX.B D0,D0 without X", 0x9100, N | V | C, {0x12345678, 0, kA0}, 0x12345600, kA0, 0},
        // SUBA: all 32 bits, word sources sign-extended, no flag touched.
        FlagCase{"SUBA.W D1,A0 low word -1", 0x90C1, 0, {0, 0x0001FFFF, 0x1000}, 0, 0x1001, 0},
        FlagCase{"SUBA.L D1,A0 below zero", 0x91C1, 0x1F, {0, 1, 0}, 0, 0xFFFFFFFF, 0x1F},
        FlagCase{"SUBA.L A0,A0 keeps Z clear", 0x91C8, 0, {0, 0, 0x1234}, 0, 0, 0},
        FlagCase{"SUBA.W A0,A0 negative word", 0x90C8, 0, {0, 0, 0x00018000}, 0, 0x00020000, 0},
        FlagCase{"SUBA.W A0,A0 positive word", 0x90C8, 0, {0, 0, 0x00017FFF}, 0, 0x00010000, 0}));

}  // namespace
