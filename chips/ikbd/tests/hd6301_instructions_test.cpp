// HD6301 instruction tables: results, flags, cycles and addressing modes.
#include <string>
#include <vector>

#include "chips/ikbd/tests/ikbd_fixture.h"

namespace {

using ikbdtest::Hd6301Fixture;

// One row of the table: the instruction's bytes, the registers and flags before it, and what they
// must be after it. Both accumulators are checked in each row, so INCB also has to leave A as it
// was.
struct Case {
    const char* name;
    std::vector<uint8_t> code;
    uint8_t a, b, ccrIn;
    uint8_t wantA, wantB, wantCcr;  // CCR compared in its low six bits
    int cycles;
};

class AccumulatorOps : public Hd6301Fixture, public ::testing::WithParamInterface<Case> {};

TEST_P(AccumulatorOps, ResultFlagsCycles) {
    const Case& c = GetParam();
    Load(c.code);
    // Three places hold the same byte, so the direct, indexed and extended loads of A all give
    // 0x22 and differ in length or cycles. The array is written directly because a processor store
    // to the program area, such as $F100, has no effect.
    g_IkbdMemory[0x0090] = 0x22;  // direct operand
    g_IkbdMemory[0x00A5] = 0x22;  // indexed operand (X = $A0, offset 5)
    g_IkbdMemory[0xF100] = 0x22;  // extended operand
    g_Hd6301.x = 0xA0;
    g_Hd6301.a = c.a;
    g_Hd6301.b = c.b;
    g_Hd6301.ccr = static_cast<uint8_t>(0xC0 | kCcrI | c.ccrIn);
    EXPECT_EQ(Step(), c.cycles);
    EXPECT_EQ(g_Hd6301.a, c.wantA);
    EXPECT_EQ(g_Hd6301.b, c.wantB);
    // 0x2F keeps H, N, Z, V and C; I (0x10) and the two top bits drop out.
    EXPECT_EQ(g_Hd6301.ccr & 0x2F, c.wantCcr) << "CCR";
    EXPECT_EQ(g_Hd6301.pc, 0xF000 + c.code.size());
}

constexpr uint8_t C = kCcrC, V = kCcrV, Z = kCcrZ, N = kCcrN, H = kCcrH;

// Some rows worked through: 0x08 + 0x08 carries out of bit 3 and sets H. After a shift, V is N xor
// C: RORA of 0x02 with C set gives 0x81, N 1 and C 0, so V is set, while ASRA of 0x81 gives N 1
// and C 1 and leaves V clear. DAA adds 0x66 to 0x9A, which wraps to 0x00 with C. MUL gives 0x10 *
// 0x18 = 0x0180, high byte in A, and C copies bit 7 of B.
const Case kAccumulatorCases[] = {
    // the four addressing modes
    Case{"LDAA imm", {0x86, 0x80}, 0, 0, 0, 0x80, 0, N, 2},
    Case{"LDAA dir", {0x96, 0x90}, 0, 0, 0, 0x22, 0, 0, 3},
    Case{"LDAA idx", {0xA6, 0x05}, 0, 0, 0, 0x22, 0, 0, 4},
    Case{"LDAA ext", {0xB6, 0xF1, 0x00}, 0, 0, 0, 0x22, 0, 0, 4},
    Case{"LDAB imm zero", {0xC6, 0x00}, 0, 5, V, 0, 0, Z, 2},
    // addition: H, V, C
    Case{"ADDA half carry", {0x8B, 0x08}, 0x08, 0, 0, 0x10, 0, H, 2},
    Case{"ADDA overflow", {0x8B, 0x01}, 0x7F, 0, 0, 0x80, 0, N | V | H, 2},
    Case{"ADDA carry", {0x8B, 0x01}, 0xFF, 0, 0, 0x00, 0, Z | C | H, 2},
    Case{"ADCA with carry", {0x89, 0x01}, 0x01, 0, C, 0x03, 0, 0, 2},
    Case{"ABA", {0x1B}, 0x10, 0x20, 0, 0x30, 0x20, 0, 1},
    // subtraction and comparison
    Case{"SUBA borrow", {0x80, 0x01}, 0x00, 0, 0, 0xFF, 0, N | C, 2},
    Case{"SUBA overflow", {0x80, 0x01}, 0x80, 0, 0, 0x7F, 0, V, 2},
    Case{"SBCA borrow in", {0x82, 0x01}, 0x03, 0, C, 0x01, 0, 0, 2},
    Case{"CMPA equal", {0x81, 0x42}, 0x42, 0, 0, 0x42, 0, Z, 2},
    Case{"SBA", {0x10}, 0x05, 0x07, 0, 0xFE, 0x07, N | C, 1},
    Case{"CBA", {0x11}, 0x05, 0x05, 0, 0x05, 0x05, Z, 1},
    // logic keeps C, clears V
    Case{"ANDA", {0x84, 0x0F}, 0xF3, 0, C | V, 0x03, 0, C, 2},
    Case{"ORAA", {0x8A, 0x80}, 0x01, 0, 0, 0x81, 0, N, 2},
    Case{"EORA", {0x88, 0xFF}, 0xFF, 0, 0, 0x00, 0, Z, 2},
    Case{"BITA", {0x85, 0x80}, 0x80, 0, 0, 0x80, 0, N, 2},
    // read-modify-write on accumulators
    Case{"NEGA", {0x40}, 0x01, 0, 0, 0xFF, 0, N | C, 1},
    Case{"NEGA $80", {0x40}, 0x80, 0, 0, 0x80, 0, N | V | C, 1},
    Case{"NEGA 0", {0x40}, 0x00, 0, C, 0x00, 0, Z, 1},
    Case{"COMA", {0x43}, 0x0F, 0, 0, 0xF0, 0, N | C, 1},
    Case{"LSRA", {0x44}, 0x01, 0, 0, 0x00, 0, Z | C | V, 1},
    Case{"RORA", {0x46}, 0x02, 0, C, 0x81, 0, N | V, 1},
    Case{"ASRA", {0x47}, 0x81, 0, 0, 0xC0, 0, N | C, 1},
    Case{"ASLA", {0x48}, 0x80, 0, 0, 0x00, 0, Z | C | V, 1},
    Case{"ROLA", {0x49}, 0x40, 0, C, 0x81, 0, N | V, 1},
    Case{"DECA $80", {0x4A}, 0x80, 0, C, 0x7F, 0, V | C, 1},
    Case{"INCA $7F", {0x4C}, 0x7F, 0, 0, 0x80, 0, N | V, 1},
    Case{"TSTA", {0x4D}, 0x80, 0, C | V, 0x80, 0, N, 1},
    Case{"CLRA", {0x4F}, 0x55, 0, N | C | V, 0x00, 0, Z, 1},
    Case{"CLRB", {0x5F}, 0, 0x55, 0, 0, 0x00, Z, 1},
    Case{"INCB", {0x5C}, 0, 0xFF, 0, 0, 0x00, Z, 1},
    // transfers, 16-bit shifts, multiply, decimal adjust
    Case{"TAB", {0x16}, 0x80, 0, V, 0x80, 0x80, N, 1},
    Case{"TBA", {0x17}, 0, 0, 0, 0, 0, Z, 1},
    Case{"ASLD", {0x05}, 0x80, 0x01, 0, 0x00, 0x02, C | V, 1},
    Case{"LSRD", {0x04}, 0x00, 0x01, 0, 0x00, 0x00, Z | C | V, 1},
    Case{"MUL", {0x3D}, 0x10, 0x18, 0, 0x01, 0x80, C, 7},
    Case{"DAA $9A", {0x19}, 0x9A, 0, 0, 0x00, 0, Z | C, 2},
    Case{"DAA after 15+27", {0x19}, 0x3C, 0, 0, 0x42, 0, 0, 2},
    Case{"DAA with H", {0x19}, 0x12, 0, H, 0x18, 0, H, 2},
    Case{"TPA", {0x07}, 0, 0, C | Z, 0xC0 | kCcrI | C | Z, 0, C | Z, 1},
    Case{"TAP", {0x06}, 0x2F, 0, 0, 0x2F, 0, 0x2F, 1},
    Case{"CLC SEC", {0x0D}, 0, 0, 0, 0, 0, C, 1},
    Case{"SEV", {0x0B}, 0, 0, 0, 0, 0, V, 1},
    Case{"NOP", {0x01}, 1, 2, C, 1, 2, C, 1},
};

// Test names may hold just letters, digits and underscores, and must differ within the suite.
// "NEGA $80" becomes NEGA__80; a new row's name has to stay distinct after this replacement.
INSTANTIATE_TEST_SUITE_P(Table, AccumulatorOps, ::testing::ValuesIn(kAccumulatorCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// One row for the 16-bit instructions. d is split into A (high) and B (low) before the step. SP
// starts at $00FF in each row, so a wantSp of 0xFF means that the instruction left it alone.
struct WordCase {
    const char* name;
    std::vector<uint8_t> code;
    uint16_t d, x;
    uint16_t wantD, wantX, wantSp;
    uint8_t wantCcr;
    int cycles;
};

class WordOps : public Hd6301Fixture, public ::testing::WithParamInterface<WordCase> {};

TEST_P(WordOps, ResultFlagsCycles) {
    const WordCase& c = GetParam();
    Load(c.code);
    // The word 0x1234, high byte first, for the rows that read $90.
    g_IkbdMemory[0x0090] = 0x12;
    g_IkbdMemory[0x0091] = 0x34;
    g_Hd6301.a = static_cast<uint8_t>(c.d >> 8);
    g_Hd6301.b = static_cast<uint8_t>(c.d);
    g_Hd6301.x = c.x;
    g_Hd6301.sp = 0x00FF;
    g_Hd6301.ccr = 0xD0;
    EXPECT_EQ(Step(), c.cycles);
    EXPECT_EQ(g_Hd6301.a << 8 | g_Hd6301.b, c.wantD);
    EXPECT_EQ(g_Hd6301.x, c.wantX);
    EXPECT_EQ(g_Hd6301.sp, c.wantSp);
    EXPECT_EQ(g_Hd6301.ccr & 0x0F, c.wantCcr);
}

// CPX_less subtracts 0x1234 from 0x1233, which gives 0xFFFF and so N and C. LDS_idx reads the word
// at $80 + $10. ABX adds B unsigned, 0xFF10 + 0xFF = 0x1000F, and keeps the low 16 bits without
// setting a flag. SP points at the next free byte, so TSX gives SP + 1 (0x0100) and TXS sets SP to
// X - 1 (0x008F).
const WordCase kWordCases[] = {
    WordCase{"ADDD_to_0080", {0xC3, 0x00, 0x01}, 0x007F, 0, 0x0080, 0, 0xFF, 0, 3},
    WordCase{"SUBD_1_from_0", {0x83, 0x00, 0x01}, 0x0000, 0, 0xFFFF, 0, 0xFF, N | C, 3},
    WordCase{"SUBD_overflow", {0x83, 0x00, 0x01}, 0x8000, 0, 0x7FFF, 0, 0xFF, V, 3},
    WordCase{"ADDD_dir", {0xD3, 0x90}, 0x0001, 0, 0x1235, 0, 0xFF, 0, 4},
    WordCase{"LDD_dir", {0xDC, 0x90}, 0, 0, 0x1234, 0, 0xFF, 0, 4},
    WordCase{"LDX_imm", {0xCE, 0x80, 0x00}, 0, 0, 0, 0x8000, 0xFF, N, 3},
    WordCase{"LDS_idx", {0xAE, 0x10}, 0, 0x80, 0, 0x80, 0x1234, 0, 5},
    WordCase{"CPX_equal", {0x8C, 0x12, 0x34}, 0, 0x1234, 0, 0x1234, 0xFF, Z, 3},
    WordCase{"CPX_less", {0xBC, 0x00, 0x90}, 0, 0x1233, 0, 0x1233, 0xFF, N | C, 5},
    WordCase{"INX_wraps", {0x08}, 0, 0xFFFF, 0, 0x0000, 0xFF, Z, 1},
    WordCase{"DEX", {0x09}, 0, 0x0002, 0, 0x0001, 0xFF, 0, 1},
    WordCase{"ABX", {0x3A}, 0x00FF, 0xFF10, 0x00FF, 0x000F, 0xFF, 0, 1},
    WordCase{"XGDX", {0x18}, 0x1234, 0xABCD, 0xABCD, 0x1234, 0xFF, 0, 2},
    WordCase{"TSX", {0x30}, 0, 0, 0, 0x0100, 0xFF, 0, 1},
    WordCase{"TXS", {0x35}, 0, 0x0090, 0, 0x0090, 0x008F, 0, 1},
    WordCase{"INS", {0x31}, 0, 0, 0, 0, 0x0100, 0, 1},
    WordCase{"DES", {0x34}, 0, 0, 0, 0, 0x00FE, 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Table, WordOps, ::testing::ValuesIn(kWordCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The offset counts from the following instruction: $F002 + $10 = $F012 when taken. Both outcomes
// cost 3 cycles.
TEST_F(Hd6301Fixture, BranchConditions) {
    struct B {
        uint8_t op;
        uint8_t ccr;
        bool taken;
    };
    // The signed branches compare N with V. With both set and Z clear the result counts as
    // greater, so $2C and $2E are taken and $2F isn't. $22 needs C and Z both clear, while $23
    // takes either one set.
    const B cases[] = {
        {0x20, 0, true},      {0x21, 0, false},    {0x22, 0, true},  {0x22, C, false},     {0x23, Z, true},
        {0x24, C, false},     {0x25, C, true},     {0x26, Z, false}, {0x27, Z, true},      {0x28, V, false},
        {0x29, V, true},      {0x2A, N, false},    {0x2B, N, true},  {0x2C, N | V, true},  {0x2D, N, true},
        {0x2E, N | Z, false}, {0x2E, N | V, true}, {0x2F, Z, true},  {0x2F, N | V, false},
    };
    for (const B& b : cases) {
        Load({b.op, 0x10});
        // Load places bytes and leaves PC alone, and the last case has moved it.
        g_Hd6301.pc = 0xF000;
        g_Hd6301.ccr = static_cast<uint8_t>(0xD0 | b.ccr);
        EXPECT_EQ(Step(), 3);
        EXPECT_EQ(g_Hd6301.pc, b.taken ? 0xF012 : 0xF002) << std::hex << int(b.op) << " " << int(b.ccr);
    }
    Load({0x20, 0xFE});  // BRA to itself
    g_Hd6301.pc = 0xF000;
    // 0xFE is -2, and $F002 - 2 = $F000.
    Step();
    EXPECT_EQ(g_Hd6301.pc, 0xF000);
}

TEST_F(Hd6301Fixture, MemoryReadModifyWriteAndBitOperations) {
    struct M {
        // A view of the bytes in the braces, which live as long as the cases array; an M copied
        // out must not outlive it.
        std::initializer_list<uint8_t> code;
        uint8_t in, out;
        int cycles;
        uint8_t ccr;
    };
    // Each row reaches $90, either by its address or as X ($80) + $10. The AIM, OIM, EIM and TIM
    // rows carry the mask before the address byte: AIM with 0x0F on 0xF5 stores 0x05. TIM makes
    // the same test as AIM without the store, so 0x80 against 0x7F sets Z and memory keeps 0x7F.
    const M cases[] = {
        {{0x7C, 0x00, 0x90}, 0x7F, 0x80, 6, N | V},  // INC ext
        {{0x6A, 0x10}, 0x01, 0x00, 6, Z},            // DEC idx (X = $80)
        {{0x73, 0x00, 0x90}, 0x00, 0xFF, 6, N | C},  // COM ext
        {{0x6F, 0x10}, 0x55, 0x00, 5, Z},            // CLR idx
        {{0x7D, 0x00, 0x90}, 0x80, 0x80, 4, N},      // TST ext
        {{0x71, 0x0F, 0x90}, 0xF5, 0x05, 6, 0},      // AIM dir
        {{0x62, 0x80, 0x10}, 0x01, 0x81, 7, N},      // OIM idx
        {{0x75, 0xFF, 0x90}, 0xFF, 0x00, 6, Z},      // EIM dir
        {{0x7B, 0x80, 0x90}, 0x7F, 0x7F, 4, Z},      // TIM dir
        {{0x6B, 0x01, 0x10}, 0x01, 0x01, 5, 0},      // TIM idx
    };
    for (const M& m : cases) {
        Load(m.code);
        g_Hd6301.pc = 0xF000;
        g_Hd6301.x = 0x80;
        g_Hd6301.ccr = 0xD0;
        g_IkbdMemory[0x90] = m.in;
        EXPECT_EQ(Step(), m.cycles) << std::hex << int(*m.code.begin());
        EXPECT_EQ(g_IkbdMemory[0x90], m.out) << std::hex << int(*m.code.begin());
        EXPECT_EQ(g_Hd6301.ccr & 0x0F, m.ccr) << std::hex << int(*m.code.begin());
        EXPECT_EQ(g_Hd6301.pc, 0xF000 + m.code.size());
    }
}

TEST_F(Hd6301Fixture, StoresAndTheAddressSpaceRules) {
    // STD at $FFFF: A is dropped, B goes to register $00 (DDR1).
    Load({0xFD, 0xFF, 0xFF});
    g_Hd6301.a = 0x12;
    g_Hd6301.b = 0x34;
    // A value other than B's, so that the 0x34 below must come from the wrapped store.
    g_IkbdMemory[kDdr1] = 0xFF;
    EXPECT_EQ(Step(), 5);
    EXPECT_EQ(g_IkbdMemory[kDdr1], 0x34);
    EXPECT_EQ(g_IkbdMemory[0xFFFF], 0x01);  // the program's last byte is untouched
    // STAA into the program does nothing; STAA to RAM stores.
    Load({0xB7, 0xF0, 0x10, 0x97, 0x85});
    g_Hd6301.pc = 0xF000;
    Step();
    EXPECT_EQ(g_IkbdMemory[0xF010], 0x01);
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(g_IkbdMemory[0x85], 0x12);
    // A word read at $7F: high byte from the register space ($FF), low byte from RAM $80.
    Load({0xDE, 0x7F});
    g_Hd6301.pc = 0xF000;
    g_IkbdMemory[0x80] = 0x5A;
    Step();
    EXPECT_EQ(g_Hd6301.x, 0xFF5A);
    // A push at $0100 is lost; SP still moves.
    Load({0x36});
    g_Hd6301.pc = 0xF000;
    g_Hd6301.sp = 0x0100;
    EXPECT_EQ(Step(), 4);
    EXPECT_EQ(g_Hd6301.sp, 0x00FF);
    // The push would have written A, which is 0x12.
    EXPECT_EQ(g_IkbdMemory[0x0100], 0xFF);
}

TEST_F(Hd6301Fixture, SubroutinesAndStack) {
    // JSR ext to $F100 ($39 RTS there); BSR; PSHX / PULX.
    Load({0xBD, 0xF1, 0x00, 0x8D, 0x7B, 0x3C, 0x38});
    Load({0x39}, 0xF100);
    g_Hd6301.sp = 0x00FF;
    EXPECT_EQ(Step(), 6);
    EXPECT_EQ(g_Hd6301.pc, 0xF100);
    EXPECT_EQ(g_IkbdMemory[0xFF], 0x03);  // low byte pushed first
    EXPECT_EQ(g_IkbdMemory[0xFE], 0xF0);
    EXPECT_EQ(Step(), 5);  // RTS
    EXPECT_EQ(g_Hd6301.pc, 0xF003);
    EXPECT_EQ(Step(), 5);  // BSR to $F005 + $7B = $F080
    EXPECT_EQ(g_Hd6301.pc, 0xF080);
    // PC goes back by hand to the PSHX at $F005, and SP is reset to drop the return address that
    // BSR pushed.
    g_Hd6301.pc = 0xF005;
    g_Hd6301.sp = 0x00FF;
    g_Hd6301.x = 0xBEEF;
    EXPECT_EQ(Step(), 5);  // PSHX
    EXPECT_EQ(g_IkbdMemory[0xFF], 0xEF);
    EXPECT_EQ(g_IkbdMemory[0xFE], 0xBE);
    g_Hd6301.x = 0;
    EXPECT_EQ(Step(), 4);  // PULX
    EXPECT_EQ(g_Hd6301.x, 0xBEEF);
    EXPECT_EQ(g_Hd6301.sp, 0x00FF);
}

TEST_F(Hd6301Fixture, JumpsAndSoftwareInterrupt) {
    Load({0x7E, 0xF2, 0x00});
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(g_Hd6301.pc, 0xF200);
    Load({0x6E, 0x04}, 0xF200);
    g_Hd6301.x = 0xF300;
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(g_Hd6301.pc, 0xF304);
    // SWI pushes the seven bytes, sets I, and RTI returns.
    SetVector(0xFFFA, 0xF400);
    Load({0x3F}, 0xF304);
    Load({0x3B}, 0xF400);
    g_Hd6301.sp = 0x00FF;
    g_Hd6301.ccr = 0xC1;
    g_Hd6301.a = 0xAA;
    g_Hd6301.b = 0xBB;
    EXPECT_EQ(Step(), 12);
    EXPECT_EQ(g_Hd6301.pc, 0xF400);
    EXPECT_TRUE(g_Hd6301.ccr & kCcrI);
    // PC, X, A, B and CCR take $FF down to $F9, and SP ends one below.
    EXPECT_EQ(g_Hd6301.sp, 0x00F8);
    EXPECT_EQ(g_IkbdMemory[0xFF], 0x05);  // return address low byte
    g_Hd6301.a = g_Hd6301.b = 0;
    EXPECT_EQ(Step(), 10);
    EXPECT_EQ(g_Hd6301.pc, 0xF305);
    EXPECT_EQ(g_Hd6301.a, 0xAA);
    EXPECT_EQ(g_Hd6301.b, 0xBB);
    EXPECT_EQ(g_Hd6301.ccr, 0xC1);
}

}  // namespace
