// ABCD (line C) and SBCD (line 8): the decimal adjustment over valid and non-decimal digits, the
// flags (X = C, Z only cleared, V cleared), both forms' addressing, and their cycles.
#include <string>
#include <vector>

#include "cpu/kit/bcd.h"
#include "cpu/tests/handler_fixture.h"

namespace {

using handler_test::kData;

struct DigitCase {
    uint32_t d, s, x;
    uint32_t result, carry;
};

// d + s + x.
const DigitCase kAdditions[] = {
    {0x45, 0x45, 0, 0x90, 0},
    {0x99, 0x01, 0, 0x00, 1},
    {0x99, 0x99, 1, 0x99, 1},
    {0x08, 0x08, 0, 0x16, 0},
    {0x49, 0x51, 0, 0x00, 1},
    {0x00, 0x00, 1, 0x01, 0},
    // Non-decimal digits: the rule applied as it stands.
    {0x0F, 0x00, 0, 0x15, 0},
    {0xA0, 0x00, 0, 0x00, 1},
    {0x9A, 0x00, 0, 0x00, 1},
    {0xFF, 0xFF, 1, 0x65, 1},
    {0x4F, 0x4A, 0, 0x9F, 0},
};
// d - s - x.
const DigitCase kSubtractions[] = {
    {0x00, 0x00, 0, 0x00, 0},
    {0x00, 0x00, 1, 0x99, 1},
    {0x10, 0x01, 0, 0x09, 0},
    {0x05, 0x09, 0, 0x96, 1},
    {0x99, 0x99, 1, 0x99, 1},
    {0x42, 0x17, 0, 0x25, 0},
    // Non-decimal digits.
    {0x0A, 0x00, 0, 0x04, 0},
    {0x00, 0x0A, 0, 0x90, 1},
    {0xFF, 0x00, 0, 0x99, 1},
    {0x9A, 0x00, 0, 0x34, 1},
    {0xA0, 0x00, 0, 0x40, 1},
    {0x12, 0x0D, 0, 0xFF, 1},
    {0x03, 0x0F, 0, 0x8E, 1},
};

// Runs ABCD or SBCD D1,D0 with the case's operands; the Z flag set before.
void ExpectRegisterForm(uint16_t opcode, const DigitCase& c) {
    TestMachine m;
    handler_test::Load(m, {opcode}, static_cast<uint16_t>(0x2700 | 0x04 | 0x02 | (c.x ? 0x10 : 0)));
    g_Cpu.d[0] = 0xABCDEF00 | c.d;
    g_Cpu.d[1] = 0x12345600 | c.s;
    SCOPED_TRACE(::testing::Message() << std::hex << "d $" << c.d << " s $" << c.s << " x " << c.x);
    EXPECT_EQ(handler_test::Step(), 8);
    EXPECT_EQ(g_Cpu.d[0], 0xABCDEF00 | c.result);
    const uint16_t z = c.result == 0 ? 0x04 : 0;  // kept when zero, else cleared
    EXPECT_EQ(g_Cpu.sr & 0x1F, (c.carry ? 0x11 : 0) | (c.result & 0x80 ? 0x08 : 0) | z);
    EXPECT_EQ(g_CpuNominalCycles, 6u);
}

TEST(Decimal, AdditionByTheDigitRule) {
    for (const DigitCase& c : kAdditions) ExpectRegisterForm(0xC101, c);  // ABCD D1,D0
}
TEST(Decimal, SubtractionByTheDigitRule) {
    for (const DigitCase& c : kSubtractions) ExpectRegisterForm(0x8101, c);  // SBCD D1,D0
}

// Z stays clear after a zero result when it was clear.
TEST(Decimal, ZeroResultKeepsAClearZ) {
    TestMachine m;
    handler_test::Load(m, {0xC101});
    g_Cpu.d[0] = 0x99;
    g_Cpu.d[1] = 0x01;
    handler_test::Step();
    EXPECT_EQ(g_Cpu.sr & 0x1F, 0x11);
}

// The same register on both sides: twice the byte plus X; SBCD D0,D0 gives 0 or 99.
TEST(Decimal, SameRegister) {
    TestMachine m;
    handler_test::Load(m, {0xC100, 0x8100}, 0x2710);
    g_Cpu.d[0] = 0xFFFFFF45;
    handler_test::Step();
    EXPECT_EQ(g_Cpu.d[0], 0xFFFFFF91u);
    handler_test::Step();  // X = 0 now
    EXPECT_EQ(g_Cpu.d[0], 0xFFFFFF00u);
}

// Bytes of the 68000 address space in the machine's host-order words.
uint8_t& ByteAt(TestMachine& m, uint32_t address) { return m.ram.at(address ^ 1); }

struct MemoryCase {
    const char* name;
    uint16_t opcode;  // -(Ay),-(Ax)
    unsigned ax, ay;
    uint32_t sourceAt, destinationAt;  // below the start of Ay and of Ax
    uint32_t axAfter, ayAfter;         // how far each register ends below its start
};
void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

const MemoryCase kMemoryForms[] = {
    {"abcd_a1_a1", 0xC309, 1, 1, 1, 2, 2, 2},  // ABCD -(A1),-(A1)
    {"abcd_a3_a1", 0xC709, 3, 1, 1, 1, 1, 1},  // ABCD -(A1),-(A3)
    {"abcd_a7_a7", 0xCF0F, 7, 7, 2, 4, 4, 4},  // ABCD -(A7),-(A7)
    {"abcd_a0_to_a7", 0xCF08, 7, 0, 1, 2, 2, 1}, {"abcd_a7_to_a0", 0xC10F, 0, 7, 2, 1, 1, 2},
    {"sbcd_a0_a0", 0x8108, 0, 0, 1, 2, 2, 2},    {"sbcd_a7_a7", 0x8F0F, 7, 7, 2, 4, 4, 4},
    {"sbcd_a7_to_a1", 0x830F, 1, 7, 2, 1, 1, 2},
};

class DecimalMemory : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(DecimalMemory, ReadsSourceThenDestinationAndWritesBack) {
    const MemoryCase& c = GetParam();
    const auto start = [](unsigned r) { return 0x4000u + 0x100u * r; };
    TestMachine m;
    handler_test::Load(m, {c.opcode});
    for (unsigned r = 0; r < 8; ++r) g_Cpu.a[r] = start(r);
    ByteAt(m, start(c.ay) - c.sourceAt) = 0x19;
    ByteAt(m, start(c.ax) - c.destinationAt) = 0x23;
    const bool add = (c.opcode & 0xF000) == 0xC000;
    g_CpuPairingCredit = 4;
    EXPECT_EQ(handler_test::Step(), 20);
    EXPECT_EQ(ByteAt(m, start(c.ax) - c.destinationAt), add ? 0x42 : 0x04);
    EXPECT_EQ(g_Cpu.a[c.ax], start(c.ax) - c.axAfter);
    EXPECT_EQ(g_Cpu.a[c.ay], start(c.ay) - c.ayAfter);
    EXPECT_EQ(g_CpuNominalCycles, 18u);
    EXPECT_EQ(g_CpuPairingCredit, 4u);
}

INSTANTIATE_TEST_SUITE_P(Forms, DecimalMemory, ::testing::ValuesIn(kMemoryForms), handler_test::CaseName());

// A chain over four bytes started with X = 0, Z = 1: Z survives only an all-zero result.
TEST(Decimal, ChainKeepsZOnlyOverZeroBytes) {
    for (const uint32_t low : {0x00u, 0x01u}) {
        TestMachine m;
        handler_test::Load(m, {0xC308, 0xC308, 0xC308, 0xC308}, 0x2704);  // ABCD -(A0),-(A1)
        g_Cpu.a[0] = 0x3004;
        g_Cpu.a[1] = 0x4004;
        m.PokeLong(0x3000, 0x50000000 | low);  // + 50000000 (+ 1)
        m.PokeLong(0x4000, 0x50000000);
        for (int i = 0; i < 4; ++i) handler_test::Step();
        EXPECT_EQ(m.PeekLong(0x4000), low);
        EXPECT_EQ(g_Cpu.sr & 0x1F, low ? 0x11 : 0x15) << low;
    }
}

// Deferred charge: every access at the instruction's start; 18 charged, 20 on the grid, 18 from 2
// above it.
TEST(Decimal, MemoryFormAccessesSeeTheStart) {
    TestMachine m(TestMachine::kWithIo);
    handler_test::Load(m, {0x8308});  // SBCD -(A0),-(A1)
    g_Cpu.a[0] = 0xFF8101;
    g_Cpu.a[1] = 0xFF8201;
    CpuRun(2);
    ASSERT_EQ(TestMachine::ioLog.size(), 3u);
    for (const auto& access : TestMachine::ioLog) EXPECT_EQ(access.position, 0);
    EXPECT_TRUE(TestMachine::ioLog[2].write);
    EXPECT_EQ(g_Cpu.elapsedCycles, 2 + 16);
}

}  // namespace
