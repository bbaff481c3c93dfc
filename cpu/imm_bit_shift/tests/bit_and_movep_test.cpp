// BTST, BCHG, BCLR and BSET in their static and dynamic forms, and MOVEP.
#include "cpu/imm_bit_shift/tests/group_fixture.h"

namespace {

using namespace handler_test;

class Bits : public GroupFixture {};
class WithIo : public GroupFixture {
protected:
    WithIo() : GroupFixture(TestMachine::kWithIo) {}
};

// D0 holds the bit number where the form takes it from a register; D2 is the operand.
struct RegisterCase {
    const char* what;
    std::initializer_list<uint16_t> code;
    uint32_t bit, before, after;
    bool z;
    int32_t cycles;
    uint32_t nominal;
    bool keepsCredit;
};

TEST_F(Bits, OnDataRegisters) {
    const RegisterCase cases[] = {
        {"BTST #33,D2 tests bit 1", {0x0802, 0x0021}, 0, 0x00000002, 0x00000002, false, 12, 10, true},
        {"BTST #$FF05 tests bit 5", {0x0802, 0xFF05}, 0, 0x00000000, 0x00000000, true, 12, 10, true},
        {"BCHG #5,D2", {0x0842, 0x0005}, 0, 0x00000000, 0x00000020, true, 12, 12, false},
        {"BCLR #31,D2", {0x0882, 0x001F}, 0, 0x80000000, 0x00000000, false, 12, 12, false},
        {"BSET #0,D2", {0x08C2, 0x0000}, 0, 0x00000001, 0x00000001, false, 12, 12, false},
        {"BTST D0,D2 with D0 = -1 tests bit 31", {0x0102}, 0xFFFFFFFF, 0x80000000, 0x80000000, false, 8, 6, true},
        {"BCLR D0,D2 bit 20", {0x0182}, 20, 0x00100000, 0x00000000, false, 8, 8, false},
        {"BCLR D0,D2 bit 3", {0x0182}, 3, 0x00000000, 0x00000000, true, 8, 8, false},
        {"BSET D0,D2 bit 33", {0x01C2}, 33, 0x00000000, 0x00000002, true, 8, 8, false},
    };
    for (const RegisterCase& c : cases) {
        Load(c.code, 0x271B);  // X, N, V and C set: only Z may change
        g_Cpu.d[0] = c.bit;
        g_Cpu.d[2] = c.before;
        g_CpuPairingCredit = 4;
        EXPECT_EQ(Step(), c.cycles) << c.what;
        EXPECT_EQ(g_Cpu.d[2], c.after) << c.what;
        EXPECT_EQ(g_Cpu.sr, c.z ? 0x271F : 0x271B) << c.what;
        EXPECT_EQ(g_CpuNominalCycles, c.nominal) << c.what;
        EXPECT_EQ(g_CpuPairingCredit, c.keepsCredit ? 4u : 0u) << c.what;
    }
}

TEST_F(Bits, BitRegisterIsTakenBeforeTheChange) {
    Load({0x0DC6});  // BSET D6,D6
    g_Cpu.d[6] = 5;
    Step();
    EXPECT_EQ(g_Cpu.d[6], 0x25u);
    EXPECT_EQ(Ccr(), Z);
}

// The byte at $2000 through A0; D7 holds a register bit number.
struct MemoryCase {
    const char* what;
    std::initializer_list<uint16_t> code;
    uint32_t bit, a0, a0After;
    uint8_t before, after;
    bool z;
    int32_t cycles;
    uint32_t nominal;
};

TEST_F(Bits, OnMemoryBytes) {
    const MemoryCase cases[] = {
        {"BTST #9,(A0) tests bit 1", {0x0810, 0x0009}, 0, 0x2000, 0x2000, 0x02, 0x02, false, 12, 12},
        {"BSET #3,-(A0)", {0x08E0, 0x0003}, 0, 0x2001, 0x2000, 0x00, 0x08, true, 20, 18},
        {"BCHG D7,(A0)+", {0x0F58}, 9, 0x2000, 0x2001, 0x03, 0x01, false, 12, 12},
        {"BCLR D7,d16(A0)", {0x0FA8, 0x0010}, 7, 0x1FF0, 0x1FF0, 0x80, 0x00, false, 16, 16},
        {"BSET #7,(xxx).L sets a set bit", {0x08F9, 0x0007, 0x0000, 0x2000}, 0, 0, 0, 0x80, 0x80, false, 24, 24},
        {"BTST D7,d8(A0,D7)", {0x0F30, 0x7000}, 0, 0x2000, 0x2000, 0xFE, 0xFE, true, 16, 14},
    };
    for (const MemoryCase& c : cases) {
        Load(c.code);
        m.PokeWord(0x2000, uint16_t(c.before) << 8);
        g_Cpu.d[7] = c.bit;
        g_Cpu.a[0] = c.a0;
        EXPECT_EQ(Step(), c.cycles) << c.what;
        EXPECT_EQ(m.PeekByte(0x2000), c.after) << c.what;
        EXPECT_EQ(g_Cpu.a[0], c.a0After) << c.what;
        EXPECT_EQ(Ccr(), c.z ? Z : 0) << c.what;
        EXPECT_EQ(g_CpuNominalCycles, c.nominal) << c.what;
    }
}

TEST_F(Bits, ImmediateOperandAndProgramRelativeBases) {
    // BTST D6,#imm with the word $0180: bit 7 set, bit 8 is bit 0 of $80.
    for (const uint32_t bit : {7u, 8u}) {
        Load({0x0D3C, 0x0180});
        g_Cpu.d[6] = bit;
        EXPECT_EQ(Step(), 8);
        EXPECT_EQ(Ccr(), bit == 7 ? 0 : Z);
    }
    Load({0x083C, 0x0008, 0xFF01});  // BTST #8,#$FF01 tests bit 0 of $01
    EXPECT_EQ(Step(), 12);
    EXPECT_EQ(Ccr(), 0);
    // d16(PC): the static form from its displacement word at $1004, the dynamic one from $1002.
    m.PokeWord(0x1012, 0x0000);
    m.PokeWord(0x1014, 0x0100);
    Load({0x083A, 0x0000, 0x0010});  // BTST #0,$10(PC) reads $1014
    Step();
    EXPECT_EQ(Ccr(), 0);
    Load({0x013A, 0x0010});  // BTST D0,$10(PC) reads $1012
    Step();
    EXPECT_EQ(Ccr(), Z);
}

TEST_F(Bits, StaticBitNumberIsReadFromMemory) {
    // ORI.W #$0007,($1008).W stores into the bit number of the BSET #0,D1 that follows.
    Load({0x0078, 0x0007, 0x1008, 0x08C1, 0x0000});
    Step();
    Step();
    EXPECT_EQ(g_Cpu.d[1], 0x80u);
}

TEST_F(WithIo, BitChangeReadAndWriteSeeTheInstructionStart) {
    Load({0x08D0, 0x0000});  // BSET #0,(A0)
    g_Cpu.a[0] = 0xFF8001;
    TestMachine::ioReadValue = 0x01;
    EXPECT_EQ(Step(), 16);
    ASSERT_EQ(TestMachine::ioLog.size(), 2u);
    EXPECT_FALSE(TestMachine::ioLog[0].write);
    EXPECT_TRUE(TestMachine::ioLog[1].write);
    EXPECT_EQ(TestMachine::ioLog[1].value, 0x01u);
    EXPECT_EQ(TestMachine::ioLog[0].position, TestMachine::ioLog[1].position);
}

class Movep : public GroupFixture {};

TEST_F(Movep, WritesEverySecondByteHighFirst) {
    Load({0x01C8, 0x0000});  // MOVEP.L D0,0(A0)
    m.PokeLong(0x2000, 0xAAAAAAAA);
    m.PokeLong(0x2004, 0xAAAAAAAA);
    g_Cpu.d[0] = 0x11223344;
    g_Cpu.a[0] = 0x2000;
    g_CpuPairingCredit = 4;
    EXPECT_EQ(Step(), 24);
    EXPECT_EQ(m.PeekLong(0x2000), 0x11AA22AAu);
    EXPECT_EQ(m.PeekLong(0x2004), 0x33AA44AAu);
    EXPECT_EQ(g_CpuPairingCredit, 0u);
    EXPECT_EQ(g_CpuNominalCycles, 24u);
}

TEST_F(Movep, ReadsIntoTheRegister) {
    struct Case {
        const char* what;
        std::initializer_list<uint16_t> code;
        uint32_t a1, before, after;
        int32_t cycles;
    };
    const Case cases[] = {
        {"MOVEP.W 1(A1),D7 keeps the high word", {0x0F09, 0x0001}, 0x1FFF, 0x12345678, 0x1234ABCD, 16},
        {"MOVEP.L -2(A1),D6", {0x0D49, 0xFFFE}, 0x2002, 0, 0xABCD0000, 24},
    };
    for (const Case& c : cases) {
        Load(c.code, 0x2715);
        m.PokeLong(0x2000, 0xAB00CD00);
        m.PokeLong(0x2004, 0x00000000);
        g_Cpu.a[1] = c.a1;
        const unsigned dn = (*c.code.begin() >> 9) & 7;
        g_Cpu.d[dn] = c.before;
        EXPECT_EQ(Step(), c.cycles) << c.what;
        EXPECT_EQ(g_Cpu.d[dn], c.after) << c.what;
        EXPECT_EQ(g_Cpu.a[1], c.a1) << c.what;
        EXPECT_EQ(g_Cpu.sr, 0x2715) << c.what;
    }
}

TEST_F(WithIo, MovepAddressesWrapInTwentyFourBits) {
    Load({0x0148, 0x0000});  // MOVEP.L 0(A0),D0
    g_Cpu.a[0] = 0xFFFFFFFC;
    Step();
    ASSERT_EQ(TestMachine::ioLog.size(), 2u);  // $FFFFFC and $FFFFFE; then $000000 and $000002 in RAM
    EXPECT_EQ(TestMachine::ioLog[0].address, 0xFFFFFCu);
    EXPECT_EQ(TestMachine::ioLog[1].address, 0xFFFFFEu);
    EXPECT_EQ(TestMachine::ioLog[0].position, TestMachine::ioLog[1].position);
}

// Only the first byte arms the prefetch latch: the next instruction runs as it stood before
// the MOVEP, even where a later byte changed its opcode.
TEST_F(Movep, FirstWrittenByteArmsTheLatch) {
    // MOVEP.W D0,0(A0) with A0 = $1002: $70 over its own displacement word, $74 over the
    // opcode of the MOVEQ #1,D1 at $1004, which becomes MOVEQ #1,D2 in memory.
    Load({0x0188, 0x0000, 0x7201});
    g_Cpu.a[0] = 0x1002;
    g_Cpu.d[0] = 0x7074;
    Step();
    EXPECT_EQ(m.PeekWord(0x1004), 0x7401u);
    Step();
    EXPECT_EQ(g_Cpu.d[1], 1u);
    EXPECT_EQ(g_Cpu.d[2], 0u);
}

TEST_F(Movep, DisplacementIsReadFromMemory) {
    // ORI.W #$0002,($1008).W stores into the displacement of the MOVEP.W 0(A0),D0 that follows.
    Load({0x0078, 0x0002, 0x1008, 0x0108, 0x0000});
    m.PokeLong(0x2000, 0x11002200);
    m.PokeLong(0x2004, 0x33000000);
    g_Cpu.a[0] = 0x2000;
    Step();
    Step();
    EXPECT_EQ(g_Cpu.d[0], 0x2233u);
}

}  // namespace
