// ORI, ANDI, SUBI, ADDI, EORI and CMPI, and their CCR and SR forms.
#include "cpu/imm_bit_shift/tests/group_fixture.h"

namespace {

using namespace handler_test;

class Immediate : public GroupFixture {};

// One instruction on D0-D7: flags, result, cycles charged and count stored.
struct RegisterCase {
    // Added to each failure message, since the rows run in a loop inside a single test.
    const char* what;
    std::initializer_list<uint16_t> code;
    unsigned reg;
    uint32_t before, after;
    uint16_t ccrBefore, ccrAfter;
    // The return value of Step, while nominal below is the count left in g_CpuNominalCycles. They
    // part where the count is no multiple of 4: ANDI.L and CMPI.L on Dn store 14 but are charged
    // 16.
    int32_t cycles;
    uint32_t nominal;
};

// Several rows pin the upper part of the register, which byte and word forms must leave alone. The
// CMPI rows pin X: comparing 0 with $80 borrows and sets C, yet X stays as it was before, set in
// the byte row and clear in the long one.
TEST_F(Immediate, OnDataRegisters) {
    const RegisterCase cases[] = {
        {"ORI.B #$80,D0", {0x0000, 0x0080}, 0, 0x12345600, 0x12345680, X, X | N, 8, 8},
        {"ORI.B ignores the high byte", {0x0000, 0xFF01}, 0, 0x00000000, 0x00000001, 0, 0, 8, 8},
        {"ANDI.W #0,D1", {0x0241, 0x0000}, 1, 0xFFFFFFFF, 0xFFFF0000, X | V | C, X | Z, 8, 8},
        {"EORI.L #-1,D2", {0x0A82, 0xFFFF, 0xFFFF}, 2, 0xFFFFFFFF, 0, 0, Z, 16, 16},
        {"SUBI.W #1,D3", {0x0443, 0x0001}, 3, 0x00008000, 0x00007FFF, X | C, V, 8, 8},
        {"ADDI.B #$FF,D4", {0x0604, 0x00FF}, 4, 0x00000001, 0x00000000, 0, X | Z | C, 8, 8},
        {"ADDI.L #1,D5", {0x0685, 0x0000, 0x0001}, 5, 0x7FFFFFFF, 0x80000000, 0, N | V, 16, 16},
        {"ANDI.L stores 14", {0x0286, 0xFFFF, 0x0000}, 6, 0x12345678, 0x12340000, 0, 0, 16, 14},
        {"CMPI.B #$80,D0", {0x0C00, 0x0080}, 0, 0x00000000, 0x00000000, X, X | N | V | C, 8, 8},
        {"CMPI.W #1,D1 on the low word", {0x0C41, 0x0001}, 1, 0xFFFF0001, 0xFFFF0001, 0, Z, 8, 8},
        {"CMPI.B #$12FF compares $FF", {0x0C02, 0x12FF}, 2, 0x000000FF, 0x000000FF, 0, Z, 8, 8},
        {"CMPI.L #$80000000,D7", {0x0C87, 0x8000, 0x0000}, 7, 0, 0, 0, N | V | C, 16, 14},
    };
    for (const RegisterCase& c : cases) {
        Load(c.code, 0x2700 | c.ccrBefore);
        // Must follow Load, which clears every register.
        g_Cpu.d[c.reg] = c.before;
        EXPECT_EQ(Step(), c.cycles) << c.what;
        EXPECT_EQ(g_Cpu.d[c.reg], c.after) << c.what;
        EXPECT_EQ(Ccr(), c.ccrAfter) << c.what;
        EXPECT_EQ(g_CpuNominalCycles, c.nominal) << c.what;
        // Shows that each extension word was consumed: a long immediate makes three words, so PC
        // ends at kCode + 6.
        EXPECT_EQ(g_Cpu.pc, kCode + 2 * c.code.size()) << c.what;
    }
}

// One instruction on the word or byte at $2000 through A0.
struct MemoryCase {
    const char* what;
    std::initializer_list<uint16_t> code;
    uint32_t a0, a0After;
    // A full word even for byte operations, so the neighbouring byte is checked too: SUBI.B #1 at
    // $2000 turns $0034 into $FF34, and ORI.B at $2001 turns $1200 into $1201.
    uint16_t before, after;  // the word at $2000
    uint16_t ccrAfter;
    int32_t cycles;
    uint32_t nominal;
    bool keepsCredit;
};

// The immediate words come before the address extension, as in the EORI.L row. Times are the base
// plus the EA time: ADDI.W to -(A0) is 12 + 6 = 18, stored as 18 and charged as 20. The rows with
// such an off-grid count expect the credit to survive; those on a multiple of 4 expect it cleared.
TEST_F(Immediate, OnMemory) {
    const MemoryCase cases[] = {
        {"ADDI.W #$8000,-(A0)", {0x0660, 0x8000}, 0x2002, 0x2000, 0x9000, 0x1000, X | V | C, 20, 18, true},
        {"SUBI.B #1,(A0)", {0x0410, 0x0001}, 0x2000, 0x2000, 0x0034, 0xFF34, X | N | C, 16, 16, false},
        {"ORI.B #1,(A0)+ on the odd byte", {0x0018, 0x0001}, 0x2001, 0x2002, 0x1200, 0x1201, 0, 16, 16, false},
        {"EORI.L #,d16(A0)", {0x0AA8, 0xFFFF, 0xFFFF, 0x0010}, 0x1FF0, 0x1FF0, 0x0000, 0xFFFF, N, 32, 32, false},
        {"ANDI.W #,d8(A0,D0)", {0x0270, 0x00F0, 0x0004}, 0x1FFC, 0x1FFC, 0x1234, 0x0030, 0, 24, 22, true},
        {"CMPI.W #1,(A0)+ writes nothing", {0x0C58, 0x0001}, 0x2000, 0x2002, 0x0001, 0x0001, Z, 12, 12, false},
        {"ORI.W #,(xxx).L", {0x0079, 0x0100, 0x0000, 0x2000}, 0, 0, 0x0001, 0x0101, 0, 24, 24, false},
    };
    for (const MemoryCase& c : cases) {
        Load(c.code);
        m.PokeWord(0x2000, c.before);
        g_Cpu.a[0] = c.a0;
        // A nonzero start value is needed to tell a kept credit from a cleared one.
        g_CpuPairingCredit = 4;
        EXPECT_EQ(Step(), c.cycles) << c.what;
        EXPECT_EQ(m.PeekWord(0x2000), c.after) << c.what;
        EXPECT_EQ(g_Cpu.a[0], c.a0After) << c.what;
        EXPECT_EQ(Ccr(), c.ccrAfter) << c.what;
        EXPECT_EQ(g_CpuNominalCycles, c.nominal) << c.what;
        EXPECT_EQ(g_CpuPairingCredit, c.keepsCredit ? 4u : 0u) << c.what;
    }
}

// A byte access through A7 moves it by 2, which keeps the stack pointer even. The second
// instruction starts from the A7 the first one left, so there is no Load between the steps.
TEST_F(Immediate, ByteThroughA7StepsByTwo) {
    Load({0x001F, 0x0001, 0x0027, 0x0001});  // ORI.B #1,(A7)+ ; ORI.B #1,-(A7)
    Step();
    EXPECT_EQ(g_Cpu.a[7], kStack + 2);
    Step();
    EXPECT_EQ(g_Cpu.a[7], kStack);
}

TEST_F(Immediate, OddWordAddressTakesOneAddressError) {
    Load({0x0058, 0x0001});  // ORI.W #1,(A0)+
    g_Cpu.a[0] = 0x2001;
    Step();
    // Vector 3, the address error.
    EXPECT_EQ(g_Cpu.pc, kHandlers + 4 * 3);
    // The postincrement must not be visible after the fault.
    EXPECT_EQ(g_Cpu.a[0], 0x2001u);
    // One address error frame is 14 bytes; a second fault, from the write-back, would push A7
    // lower.
    EXPECT_EQ(g_Cpu.a[7], kStack - 14);
}

struct StatusCase {
    const char* what;
    uint16_t opcode, immediate, srBefore, srAfter;
};

// The whole SR is compared, so the system byte must stay $27. In the EORI row $15 ^ $FF gives $EA,
// and dropping bits 7-5 leaves $0A.
TEST_F(Immediate, CcrForms) {
    const StatusCase cases[] = {
        {"ORI #$1F,CCR", 0x003C, 0x001F, 0x2700, 0x271F},
        {"ANDI #0,CCR", 0x023C, 0x0000, 0x271F, 0x2700},
        {"EORI #$FF,CCR", 0x0A3C, 0x00FF, 0x2715, 0x270A},
        {"ORI #$FF00,CCR ignores the high byte", 0x003C, 0xFF00, 0x2700, 0x2700},
    };
    for (const StatusCase& c : cases) {
        Load({c.opcode, c.immediate}, c.srBefore);
        g_CpuPairingCredit = 4;
        EXPECT_EQ(Step(), 20) << c.what;
        EXPECT_EQ(g_Cpu.sr, c.srAfter) << c.what;
        EXPECT_EQ(g_CpuPairingCredit, 0u) << c.what;
    }
}

TEST_F(Immediate, SrFormsKeepTheCredit) {
    const StatusCase cases[] = {
        {"ORI #$2000,SR changes nothing", 0x007C, 0x2000, 0x2704, 0x2704},
        {"EORI #$0700,SR clears mask 7", 0x0A7C, 0x0700, 0x2700, 0x2000},
        {"ANDI #$F8E0,SR", 0x027C, 0xF8E0, 0x271F, 0x2000},
    };
    for (const StatusCase& c : cases) {
        Load({c.opcode, c.immediate}, c.srBefore);
        // 20 cycles is on the grid, where the CCR forms clear the credit; the SR forms must leave
        // the 4 in place.
        g_CpuPairingCredit = 4;
        EXPECT_EQ(Step(), 20) << c.what;
        EXPECT_EQ(g_Cpu.sr, c.srAfter) << c.what;
        EXPECT_EQ(g_CpuPairingCredit, 4u) << c.what;
        // No exception frame was pushed, although two of the rows lower the interrupt mask from 7
        // to 0.
        EXPECT_EQ(g_Cpu.a[7], kStack) << c.what;
    }
}

// Both opcodes take SR from $2700 to $0700. Clearing S must also exchange the stack pointers: A7
// becomes the user one and the supervisor value moves to otherSp.
TEST_F(Immediate, ClearingSSwitchesToTheUserStack) {
    for (const uint16_t opcode : {uint16_t{0x027C}, uint16_t{0x0A7C}}) {  // ANDI/EORI #$DFFF/$2000
        Load({opcode, opcode == 0x027C ? uint16_t{0xDFFF} : uint16_t{0x2000}});
        EXPECT_EQ(Step(), 20);
        EXPECT_EQ(g_Cpu.sr, 0x0700);
        EXPECT_EQ(g_Cpu.a[7], 0x6000u);
        EXPECT_EQ(g_Cpu.otherSp, kStack);
    }
}

// The privilege check comes before the immediate is fetched or SR written. The exception then
// enters supervisor mode, exchanges A7 with otherSp and pushes 6 bytes, the old SR below the PC.
TEST_F(Immediate, SrFormsInUserModeArePrivilegeViolations) {
    for (const uint16_t opcode : {uint16_t{0x007C}, uint16_t{0x027C}, uint16_t{0x0A7C}}) {
        Load({opcode, 0xFFFF}, 0x0015);
        g_Cpu.a[7] = 0x5000;
        g_Cpu.otherSp = 0x6000;  // the supervisor stack
        g_CpuPairingCredit = 4;
        EXPECT_EQ(Step(), 36) << std::hex << opcode;
        // Vector 8, the privilege violation.
        EXPECT_EQ(g_Cpu.pc, kHandlers + 4 * 8);
        EXPECT_EQ(g_Cpu.sr & 0x2000, 0x2000);
        EXPECT_EQ(g_Cpu.a[7], 0x6000u - 6);          // the supervisor stack
        EXPECT_EQ(m.PeekWord(0x6000 - 6), 0x0015u);  // the user SR, unchanged
        EXPECT_EQ(m.PeekLong(0x6000 - 4), kCode);    // the instruction's own address
        EXPECT_EQ(g_Cpu.otherSp, 0x5000u);
        EXPECT_EQ(g_CpuPairingCredit, 4u);
    }
}

// The instruction before stores into the next instruction's first extension word: an
// immediate of ORI/ADDI comes from the prefetch latch, that of a CCR form from memory.
TEST_F(Immediate, LatchedImmediateExceptForCcrAndSr) {
    // ORI.W #$001F,($1008).W ; at $1006: ORI.B #$00,D0 or ORI #$00,CCR
    for (const uint16_t second : {uint16_t{0x0000}, uint16_t{0x003C}}) {
        // With the code at $1000 the second opcode lies at $1006 and its immediate at $1008, where
        // the first instruction stores $001F over the $0000.
        Load({0x0078, 0x001F, 0x1008, second, 0x0000});
        Step();
        Step();
        const bool ccr = second == 0x003C;
        EXPECT_EQ(g_Cpu.d[0], 0u);
        // The latched $00 leaves D0 at 0 and sets Z. The CCR form sees the stored $1F and sets all
        // five flags.
        EXPECT_EQ(Ccr(), ccr ? 0x1F : Z) << std::hex << second;
    }
}

// Samples of encodings no handler may claim: size field 3 ($00C0, $0CC0), an address register as
// operand ($0008, $0808, $E2CA), a PC-relative destination ($087A, $E5FA), and SUBI in the CCR
// position ($043C). Each must end at vector 4, so a registration loop that claims too much fails
// here.
TEST_F(Immediate, InvalidFieldsOfLinesZeroAndEAreIllegal) {
    for (const uint16_t opcode : {0x0008, 0x00BC, 0x00C0, 0x043C, 0x0C3A, 0x0CC0, 0x0E00, 0x0EFF, 0x0808, 0x083D,
                                  0x087A, 0x0D7C, 0x0F3D, 0xE0C0, 0xE2CA, 0xE5FA, 0xE7FC}) {
        Load({opcode, 0x0000, 0x0000});
        EXPECT_EQ(Step(), 36) << std::hex << opcode;
        EXPECT_EQ(g_Cpu.pc, kHandlers + 4 * 4) << std::hex << opcode;
    }
}

}  // namespace
