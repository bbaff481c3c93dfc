// Condition codes and results of line B as a table: CMP at the three sizes, CMPA with its sign
// extension of word sources, CMPM's two postincremented operands, EOR into registers and
// memory. Rows come from register fields 0-3 and 4-7 alike; X is set before every row and must
// survive it.
#include <cstring>
#include <string>
#include <vector>

#include "cpu/cmp_eor/tests/cmp_eor_fixture.h"

namespace cmp_eor_test {
namespace {

// Register 0-7 = D0-D7, 8-15 = A0-A7.
struct Reg {
    unsigned index;
    // This is the whole 32-bit register, so a row can fill the bits above its operand: D0 =
    // $FFFFFF80 shows that CMP.B looks at $80 alone.
    uint32_t value;
};
// The argument must stay in 0-7 here and in A, since D(8) is the same index as A(0).
constexpr unsigned D(unsigned n) { return n; }
constexpr unsigned A(unsigned n) { return 8 + n; }

// One word at an even address, in 68000 byte order: {kData, 0x1234} puts $12 at kData and $34 at
// kData + 1, so the A6 row that starts at kData + 1 compares with $34.
struct Mem {
    uint32_t address;
    uint16_t value;
};

// One instruction with the machine state before and after it. The two "after" lists hold
// differences, which the test lays over a copy of the state before the step.
struct FlagCase {
    const char* name;
    // The opcode and its extension words, nothing more: the test takes one step and expects the PC
    // just past the last word.
    std::vector<uint16_t> code;
    // Some rows preset N, V or C to prove that stale codes are replaced: CmpL_Same goes from X | N
    // | V | C to X | Z.
    uint8_t ccrBefore;
    std::vector<Reg> before;
    // Words left out read as 0. CmpmL_SameA6 relies on that: it pokes only $3006, so the long at
    // $3000 is 0, the one at $3004 is 1, and 1 - 0 sets no code.
    std::vector<Mem> memory;
    // X comes out as it went in, set or clear, in each row, because neither the compares nor EOR
    // touch it.
    uint8_t ccrAfter;
    // Registers stepped by (An)+ or -(An) belong here even for compares, which write no result.
    // The step is a 32-bit one: CmpmB_SourceWrapsTo32Bits takes $00FFFFFF to $01000000, not to 0.
    std::vector<Reg> after;        // registers that change; every other keeps its value
    // A row may also list a word that is written back with the same value, as
    // EorB_UpperSourceBitsIgnored does: $85 ^ $00 = $85.
    std::vector<Mem> memoryAfter;  // words that change
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of FlagCase;
// without it a failing row would be printed as raw bytes.
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

// Compare codes follow from destination minus source at the operand size. CmpB_Overflow: $80 - $01
// = $7F turns negative into positive without a borrow, so only V joins X. CmpW_SourceMinimum:
// $0000 - $8000 = $8000 is negative, overflows and borrows. CmpaW_ImmediateSignExtended: $8000
// widens to $FFFF8000, and $00008000 - $FFFF8000 = $00010000 with a borrow, so only C joins X.
// CmpmW_SameRegisterComparesNeighbours: A0 supplies 5 as the source, then 6 as the destination,
// and 6 - 5 sets nothing.
const FlagCase kCases[] = {
    // CMP <ea>,Dn: only the bits of the size count; nothing is written.
    {"CmpB_Overflow", {LineB(0, kCmpB, 0x01)}, X, {{D(0), 0xFFFFFF80}, {D(1), 0x12345601}}, {}, X | V, {}, {}},
    {"CmpW_SourceMinimum", {LineB(2, kCmpW, 0x03)}, X, {{D(2), 0}, {D(3), 0x8000}}, {}, X | N | V | C, {}, {}},
    {"CmpB_Borrow", {LineB(3, kCmpB, 0x01)}, X, {{D(3), 0}, {D(1), 1}}, {}, X | N | C, {}, {}},
    {"CmpL_Same", {LineB(1, kCmpL, 0x01)}, X | N | V | C, {{D(1), 0x1234}}, {}, X | Z, {}, {}},
    {"CmpL_Overflow", {LineB(0, kCmpL, 0x01)}, X, {{D(0), 0x80000000}, {D(1), 1}}, {}, X | V, {}, {}},
    {"CmpL_NegativeOverflowBorrow", {LineB(0, kCmpL, 0x01)}, X, {{D(0), 0x7FFFFFFF}, {D(1), 0xFFFFFFFF}}, {},
     X | N | V | C, {}, {}},
    {"CmpW_AddressLowWord", {LineB(0, kCmpW, 0x08)}, X, {{D(0), 0x8000}, {A(0), 0x00018000}}, {}, X | Z, {}, {}},
    {"CmpB_ImmediateHighByteIgnored", {LineB(1, kCmpB, 0x3C), 0xFF05}, X, {{D(1), 0x05}}, {}, X | Z, {}, {}},
    {"CmpL_Immediate", {LineB(6, kCmpL, 0x3C), 0x0001, 0x0000}, 0, {{D(6), 0x00010000}}, {}, Z, {}, {}},
    {"CmpW_AddressLowWordD4", {LineB(4, kCmpW, 0x0B)}, X, {{D(4), 0x11112222}, {A(3), 0x33332222}}, {}, X | Z, {}, {}},
    {"CmpW_ImmediateOverflowD4", {LineB(4, kCmpW, 0x3C), 0x0001}, X, {{D(4), 0x8000}}, {}, X | V, {}, {}},
    {"CmpB_ImmediateBorrowD4", {LineB(4, kCmpB, 0x3C), 0x0001}, X, {{D(4), 0xFFFFFF00}}, {}, X | N | C, {}, {}},
    {"CmpB_SameD4", {LineB(4, kCmpB, 0x04)}, X | N | C, {{D(4), 0x42}}, {}, X | Z, {}, {}},
    {"CmpW_MemoryD7", {LineB(7, kCmpW, 0x10)}, X, {{D(7), 0x1234}, {A(0), kData}}, {{kData, 0x1235}}, X | N | C, {}, {}},
    {"CmpB_PostIncrementA7StepsTwo", {LineB(0, kCmpB, 0x1F)}, X, {{D(0), 0x12}, {A(7), kData}}, {{kData, 0x1234}},
     X | Z, {{A(7), kData + 2}}, {}},
    {"CmpB_PostIncrementA6StepsOne", {LineB(5, kCmpB, 0x1E)}, X, {{D(5), 0x34}, {A(6), kData + 1}}, {{kData, 0x1234}},
     X | Z, {{A(6), kData + 2}}, {}},
    {"CmpB_PreDecrementA7StepsTwo", {LineB(4, kCmpB, 0x27)}, X, {{D(4), 0x12}, {A(7), kData + 2}}, {{kData, 0x1234}},
     X | Z, {{A(7), kData}}, {}},
    {"CmpL_UnmappedReadsAllOnes", {LineB(4, kCmpL, 0x18)}, X, {{D(4), 0xFFFFFFFF}, {A(0), 0x00500000}}, {}, X | Z,
     {{A(0), 0x00500004}}, {}},  // no region there

    // CMPA <ea>,An: a word source sign-extended, the comparison at 32 bits.
    {"CmpaW_SignExtendedMinusOne", {LineB(0, kCmpaW, 0x00)}, X, {{D(0), 0x0000FFFF}, {A(0), 0xFFFFFFFF}}, {}, X | Z, {}, {}},
    {"CmpaW_UpperHalfIgnored", {LineB(0, kCmpaW, 0x01)}, X | Z, {{D(1), 0x00020000}, {A(0), 0x00010000}}, {}, X, {}, {}},
    {"CmpaW_ImmediateSignExtended", {LineB(1, kCmpaW, 0x3C), 0x8000}, X, {{A(1), 0x8000}}, {}, X | C, {}, {}},
    {"CmpaW_OwnLowWord", {LineB(0, kCmpaW, 0x08)}, X, {{A(0), 0x00018000}}, {}, X | C, {}, {}},
    {"CmpaL_Overflow", {LineB(2, kCmpaL, 0x00)}, X, {{D(0), 1}, {A(2), 0x80000000}}, {}, X | V, {}, {}},
    {"CmpaL_NegativeOverflowBorrow", {LineB(3, kCmpaL, 0x00)}, X, {{D(0), 0xFFFFFFFF}, {A(3), 0x7FFFFFFF}}, {},
     X | N | V | C, {}, {}},
    {"CmpaL_Borrow", {LineB(0, kCmpaL, 0x00)}, X, {{D(0), 2}, {A(0), 1}}, {}, X | N | C, {}, {}},
    {"CmpaW_PostIncrementOwnRegister", {LineB(0, kCmpaW, 0x18)}, X, {{A(0), 0x3000}}, {{0x3000, 0x3002}}, X | Z,
     {{A(0), 0x3002}}, {}},
    {"CmpaL_PreDecrementOwnRegister", {LineB(1, kCmpaL, 0x21)}, X, {{A(1), 0x2004}}, {{0x2000, 0}, {0x2002, 0x2000}},
     X | Z, {{A(1), 0x2000}}, {}},
    {"CmpaW_PostIncrementA7", {LineB(0, kCmpaW, 0x1F)}, 0, {{A(0), 0}, {A(7), kData}}, {{kData, 0}}, Z,
     {{A(7), kData + 2}}, {}},
    {"CmpaL_PreDecrementA7", {LineB(1, kCmpaL, 0x27)}, 0, {{A(1), 0}, {A(7), kData + 4}}, {}, Z, {{A(7), kData}}, {}},
    {"CmpaW_SignExtendedA4", {LineB(4, kCmpaW, 0x00)}, X, {{D(0), 0x12348000}, {A(4), 0xFFFF8000}}, {}, X | Z, {}, {}},
    {"CmpaW_ImmediateA5", {LineB(5, kCmpaW, 0x3C), 0x8000}, X, {{A(5), 0x00008000}}, {}, X | C, {}, {}},
    {"CmpaW_WideA6", {LineB(6, kCmpaW, 0x00)}, X | Z, {{D(0), 0}, {A(6), 0x00010000}}, {}, X, {}, {}},
    {"CmpaL_SameA4", {LineB(4, kCmpaL, 0x0C)}, X, {{A(4), 0x00018000}}, {}, X | Z, {}, {}},
    {"CmpaW_SameA4UpperWordDiffers", {LineB(4, kCmpaW, 0x0C)}, X, {{A(4), 0x00018000}}, {}, X | C, {}, {}},
    {"CmpaW_SameA4UpperWordRepeatsSign", {LineB(4, kCmpaW, 0x0C)}, X, {{A(4), 0xFFFF8000}}, {}, X | Z, {}, {}},
    {"CmpaW_A7WithItsLowWord", {LineB(7, kCmpaW, 0x0F)}, X, {{A(7), 0x00008000}}, {}, X | C, {}, {}},
    {"CmpaW_PostIncrementOwnA4", {LineB(4, kCmpaW, 0x1C)}, X, {{A(4), 0x3000}}, {{0x3000, 0x3002}}, X | Z,
     {{A(4), 0x3002}}, {}},
    {"CmpaL_PreDecrementOwnA6", {LineB(6, kCmpaL, 0x26)}, X, {{A(6), 0x2004}}, {{0x2000, 0}, {0x2002, 0x2000}}, X | Z,
     {{A(6), 0x2000}}, {}},
    {"CmpaL_UnmappedReadsAllOnes", {LineB(7, kCmpaL, 0x10)}, X, {{A(0), 0x00500000}, {A(7), 0xFFFFFFFF}}, {}, X | Z, {}, {}},

    // CMPM (Ay)+,(Ax)+: destination minus source; Ay stepped before Ax is taken.
    {"CmpmB_Borrow", {Cmpm(0, kEorB, 1)}, X, {{A(0), kData}, {A(1), kData + 0x10}}, {{kData, 0x0000}, {kData + 0x10, 0x0100}},
     X | N | C, {{A(0), kData + 1}, {A(1), kData + 0x11}}, {}},
    {"CmpmB_Overflow", {Cmpm(2, kEorB, 3)}, X, {{A(2), kData}, {A(3), kData + 0x10}}, {{kData, 0x8000}, {kData + 0x10, 0x0100}},
     X | V, {{A(2), kData + 1}, {A(3), kData + 0x11}}, {}},
    {"CmpmW_Borrow", {Cmpm(1, kEorW, 2)}, X, {{A(1), kData}, {A(2), kData + 0x10}}, {{kData, 0x1234}, {kData + 0x10, 0x1235}},
     X | N | C, {{A(1), kData + 2}, {A(2), kData + 0x12}}, {}},
    {"CmpmL_Equal", {Cmpm(3, kEorL, 0)}, X | N | V | C, {{A(3), kData}, {A(0), kData + 0x10}},
     {{kData, 0x1234}, {kData + 2, 0x5678}, {kData + 0x10, 0x1234}, {kData + 0x12, 0x5678}}, X | Z,
     {{A(3), kData + 4}, {A(0), kData + 0x14}}, {}},
    {"CmpmL_OverflowA6", {Cmpm(6, kEorL, 5)}, X, {{A(6), kData}, {A(5), kData + 0x10}},
     {{kData, 0x8000}, {kData + 2, 0}, {kData + 0x10, 0}, {kData + 0x12, 1}}, X | V, {{A(6), kData + 4}, {A(5), kData + 0x14}}, {}},
    {"CmpmW_SameRegisterComparesNeighbours", {Cmpm(0, kEorW, 0)}, X, {{A(0), 0x3000}}, {{0x3000, 5}, {0x3002, 6}}, X,
     {{A(0), 0x3004}}, {}},
    {"CmpmW_SameA5", {Cmpm(5, kEorW, 5)}, X, {{A(5), 0x3000}}, {{0x3000, 6}, {0x3002, 5}}, X | N | C, {{A(5), 0x3004}}, {}},
    {"CmpmB_SameA4", {Cmpm(4, kEorB, 4)}, X, {{A(4), 0x3000}}, {{0x3000, 0x0102}}, X, {{A(4), 0x3002}}, {}},
    {"CmpmB_SameA7StepsTwoEach", {Cmpm(7, kEorB, 7)}, X, {{A(7), 0x3000}}, {{0x3000, 0x0200}, {0x3002, 0x0100}},
     X | N | C, {{A(7), 0x3004}}, {}},
    {"CmpmL_SameA6", {Cmpm(6, kEorL, 6)}, X, {{A(6), 0x3000}}, {{0x3006, 1}}, X, {{A(6), 0x3008}}, {}},
    {"CmpmB_SourceA7", {Cmpm(0, kEorB, 7)}, X, {{A(0), 0x3000}, {A(7), 0x3010}}, {}, X | Z,
     {{A(0), 0x3001}, {A(7), 0x3012}}, {}},
    {"CmpmB_DestinationA7", {Cmpm(7, kEorB, 4)}, X, {{A(4), 0x3000}, {A(7), 0x3010}}, {}, X | Z,
     {{A(4), 0x3001}, {A(7), 0x3012}}, {}},
    {"CmpmW_A7StepsTwo", {Cmpm(1, kEorW, 7)}, X, {{A(1), 0x3000}, {A(7), 0x3010}}, {}, X | Z,
     {{A(1), 0x3002}, {A(7), 0x3012}}, {}},
    {"CmpmB_SourceWrapsTo32Bits", {Cmpm(0, kEorB, 1)}, X, {{A(0), 0x3000}, {A(1), 0x00FFFFFF}}, {{0x3000, 0x0000}}, X | Z,
     {{A(0), 0x3001}, {A(1), 0x01000000}}, {}},  // $FFFFFF is in the I/O region, which reads 0
    {"CmpmL_UnmappedEqual", {Cmpm(2, kEorL, 3)}, X, {{A(2), 0x00500000}, {A(3), 0x00600000}}, {}, X | Z,
     {{A(2), 0x00500004}, {A(3), 0x00600004}}, {}},

    // EOR Dn,<ea>: only the bits of the size change; V and C cleared.
    {"EorB_LowByteOnly", {LineB(1, kEorB, 0x02)}, X | V | C, {{D(1), 0xFF}, {D(2), 0x180}}, {}, X, {{D(2), 0x17F}}, {}},
    {"EorB_Negative", {LineB(0, kEorB, 0x03)}, 0, {{D(0), 0x80}, {D(3), 0}}, {}, N, {{D(3), 0x80}}, {}},
    {"EorW_SameRegister", {LineB(0, kEorW, 0x00)}, X | N, {{D(0), 0x12345678}}, {}, X | Z, {{D(0), 0x12340000}}, {}},
    {"EorL_SameRegister", {LineB(3, kEorL, 0x03)}, N | V | C, {{D(3), 0x87654321}}, {}, Z, {{D(3), 0}}, {}},
    {"EorB_SameD4", {LineB(4, kEorB, 0x04)}, X, {{D(4), 0x123456FF}}, {}, X | Z, {{D(4), 0x12345600}}, {}},
    {"EorW_SameD5", {LineB(5, kEorW, 0x05)}, 0, {{D(5), 0x1234FFFF}}, {}, Z, {{D(5), 0x12340000}}, {}},
    {"EorL_SameD6", {LineB(6, kEorL, 0x06)}, 0, {{D(6), 0xFFFFFFFF}}, {}, Z, {{D(6), 0}}, {}},
    {"EorB_D7IntoD0", {LineB(7, kEorB, 0x00)}, X, {{D(7), 0xFF}, {D(0), 0x12345600}}, {}, X | N, {{D(0), 0x123456FF}}, {}},
    {"EorB_UpperSourceBitsIgnored", {LineB(4, kEorB, 0x10)}, X, {{D(4), 0xFFFFFF00}, {A(0), kData}}, {{kData, 0x85AA}},
     X | N, {}, {{kData, 0x85AA}}},
    {"EorW_Memory", {LineB(2, kEorW, 0x10)}, V | C, {{D(2), 0x00FF}, {A(0), kData}}, {{kData, 0x1234}}, 0, {},
     {{kData, 0x12CB}}},
    {"EorL_PostIncrement", {LineB(2, kEorL, 0x19)}, 0, {{D(2), 0xFFFFFFFF}, {A(1), kData}},
     {{kData, 0x0000}, {kData + 2, 0x0001}}, N, {{A(1), kData + 4}}, {{kData, 0xFFFF}, {kData + 2, 0xFFFE}}},
    {"EorW_PreDecrement", {LineB(1, kEorW, 0x20)}, 0, {{D(1), 0x8000}, {A(0), kData + 2}}, {{kData, 0x0001}}, N,
     {{A(0), kData}}, {{kData, 0x8001}}},
    {"EorB_PostIncrementA7StepsTwo", {LineB(4, kEorB, 0x1F)}, 0, {{D(4), 0x0F}, {A(7), kData}}, {{kData, 0xF0AA}}, N,
     {{A(7), kData + 2}}, {{kData, 0xFFAA}}},
    {"EorB_PostIncrementA6StepsOne", {LineB(0, kEorB, 0x1E)}, 0, {{D(0), 0x01}, {A(6), kData}}, {{kData, 0x01AA}}, Z,
     {{A(6), kData + 1}}, {{kData, 0x00AA}}},
    {"EorB_PreDecrementA7StepsTwo", {LineB(5, kEorB, 0x27)}, 0, {{D(5), 0x01}, {A(7), kData + 2}}, {{kData, 0x01AA}}, Z,
     {{A(7), kData}}, {{kData, 0x00AA}}},
    {"EorL_PreDecrementA2", {LineB(4, kEorL, 0x22)}, 0, {{D(4), 1}, {A(2), kData + 4}}, {}, 0, {{A(2), kData}},
     {{kData + 2, 0x0001}}},
    {"EorW_AbsoluteLong", {LineB(6, kEorW, 0x39), 0x0000, 0x2000}, 0, {{D(6), 0x0F0F}}, {{kData, 0xFFFF}}, N, {},
     {{kData, 0xF0F0}}},
    {"EorW_Index", {LineB(3, kEorW, 0x30), 0x9004}, 0, {{D(3), 0x0001}, {A(0), kData}, {A(1), 0xFFFFFFFC}},
     {{kData, 0x0001}}, Z, {}, {{kData, 0}}},  // A1.W = -4 with d8 = 4
};

// Each row runs as a test of its own, so one failure does not hide the rest. g_Cpu is global, so a
// row depends on Load for its starting registers.
class FlagTable : public LineBTest, public ::testing::WithParamInterface<FlagCase> {};

// The expected registers and RAM are copied from the seeded machine before the step and then
// patched with the row's changes. Whatever a row does not list is therefore expected to stay as it
// was.
TEST_P(FlagTable, SetsTheCodesAndChangesOnlyWhatItShould) {
    const FlagCase& c = GetParam();
    // Load sets the registers itself, so it has to come before the row's own values. $2700 is
    // supervisor mode with interrupt mask 7, and the low byte takes the row's codes.
    Load(c.code, static_cast<uint16_t>(0x2700 | c.ccrBefore));
    for (const Mem& w : c.memory) m.PokeWord(w.address, w.value);
    for (const Reg& r : c.before) g_Cpu.regs[r.index] = r.value;
    uint32_t expected[16];
    // Copied once the row's values are in, so the A7 that Load chose is checked too, even in rows
    // that never name it.
    for (unsigned i = 0; i < 16; ++i) expected[i] = g_Cpu.regs[i];
    for (const Reg& r : c.after) expected[r.index] = r.value;
    // All of RAM is kept, not just the operand, so a compare that wrote anywhere in it would fail.
    std::vector<uint8_t> ram = m.ram;
    // The address serves as a byte offset into RAM. A host uint16_t copied as it stands matches
    // the layout; storing the high byte first would swap the word on a little-endian host.
    for (const Mem& w : c.memoryAfter) std::memcpy(&ram[w.address], &w.value, 2);  // RAM holds host-order words

    Step();

    // CmpL_Immediate has three words, so the PC must end at kCode + 6. An immediate fetched at the
    // wrong size shows up here even if the codes happen to agree.
    EXPECT_EQ(g_Cpu.pc, kCode + 2 * c.code.size());
    EXPECT_EQ(Ccr(), c.ccrAfter);
    // All 32 bits count, which proves that EOR keeps the bits above its size: EorB_LowByteOnly
    // turns $180 into $17F, since $80 ^ $FF = $7F and bit 8 stays.
    for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(g_Cpu.regs[i], expected[i]) << (i < 8 ? "D" : "A") << i % 8;
    // Comparing inside EXPECT_TRUE keeps a failure short, where EXPECT_EQ would also print
    // contents of both vectors.
    EXPECT_TRUE(m.ram == ram) << "memory differs";
}

// Each array element becomes one test, so a new row in kCases runs without any other change.
INSTANTIATE_TEST_SUITE_P(Cases, FlagTable, ::testing::ValuesIn(kCases),
                         handler_test::CaseName());

}  // namespace
}  // namespace cmp_eor_test
