// Long moves with destination register field 4-7: dispatch, register interplay, the stack
// pointer as destination, the latch and faults.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cpu/tests/test_machine.h"

namespace {

// Runs single long moves on a test machine and compares registers, memory, PC and cycles with
// values worked out by hand; the dispatch test scans the opcode table instead. A case pokes its
// code, calls Start, sets registers in the global g_Cpu and then calls CpuRun(0), which executes
// one instruction. The latch test therefore calls it twice, first for the store and then for the
// move whose words were overwritten.
constexpr uint32_t kCode = 0x1000;

TEST(MoveLongHighDispatch, TheInvalidOpcodesStayIllegal) {
    TestMachine m;
    unsigned illegal = 0;
    for (uint32_t op = 0x2800; op <= 0x2FFF; ++op) {
        // Destination mode 7 rules out 4 * 64 = 256 opcodes, and source fields $3D-$3F rule out 3
        // in each of the other 28 destination cells, 84 more: 340 in all.
        const bool valid = ((op >> 6) & 7) != 7 && (op & 0x3F) <= 0x3C;
        const bool isIllegal = g_OpcodeTable[op] == IllegalInstruction;
        EXPECT_NE(isIllegal, valid) << std::hex << op;
        illegal += isIllegal;
    }
    EXPECT_EQ(illegal, 340u);
}

// One register as source and destination; the long at a is read, R is the register's start.
struct SameRegisterCase {
    const char* text;
    std::vector<uint16_t> code;
    unsigned reg;      // the address register (4-7)
    uint32_t written;  // address written (0: none)
    uint32_t value;    // long written, or the register's value for MOVEA.L
    uint32_t regOut;
};

TEST(MoveLongHigh, SameRegisterAsSourceAndDestination) {
    // The source step is finished before the destination address is formed. With A4 = $2000,
    // MOVE.L (A4)+,0(A4,A4.L) steps A4 to $2004 and uses it as both base and index, so it writes
    // to $4008. A register source is read before the destination's predecrement, so A7,-(A7)
    // stores $2000. In MOVEA.L (A4)+,A4 the loaded long replaces the increment.
    const SameRegisterCase cases[] = {
        {"MOVE.L (A4)+,(A4)", {0x289C}, 4, 0x2004, 0x33333333, 0x2004},
        {"MOVE.L -(A5),-(A5)", {0x2B25}, 5, 0x1FF8, 0x22222222, 0x1FF8},
        {"MOVE.L (A6)+,(A6)+", {0x2CDE}, 6, 0x2004, 0x33333333, 0x2008},
        {"MOVE.L -(A6),(A6)+", {0x2CE6}, 6, 0x1FFC, 0x22222222, 0x2000},
        {"MOVE.L (A6)+,-(A6)", {0x2D1E}, 6, 0x2000, 0x33333333, 0x2000},
        {"MOVE.L (A4)+,8(A4)", {0x295C, 0x0008}, 4, 0x200C, 0x33333333, 0x2004},
        {"MOVE.L -(A4),8(A4)", {0x2964, 0x0008}, 4, 0x2004, 0x22222222, 0x1FFC},
        {"MOVE.L (A4)+,0(A4,A4.L)", {0x299C, 0xC800}, 4, 0x4008, 0x33333333, 0x2004},
        {"MOVE.L -(A7),4(A7,A7.L)", {0x2FA7, 0xF804}, 7, 0x3FFC, 0x22222222, 0x1FFC},
        {"MOVE.L A4,0(A4,A4.L)", {0x298C, 0xC800}, 4, 0x4000, 0x00002000, 0x2000},
        {"MOVE.L A7,-(A7)", {0x2F0F}, 7, 0x1FFC, 0x00002000, 0x1FFC},
        {"MOVEA.L (A4)+,A4", {0x285C}, 4, 0, 0, 0x33333333},
        {"MOVEA.L -(A4),A4", {0x2864}, 4, 0, 0, 0x22222222},
        {"MOVEA.L 0(A4,A4.L),A4", {0x2874, 0xC800}, 4, 0, 0, 0x55555555},
        {"MOVEA.L A4,A4", {0x284C}, 4, 0, 0, 0x2000},
    };
    for (const SameRegisterCase& c : cases) {
        SCOPED_TRACE(c.text);
        TestMachine m;
        const uint32_t longs[] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
        // The four longs surround the start address $2000: a predecrement source reads $22222222
        // at $1FFC, a postincrement source $33333333 at $2000, so the value shows which address
        // was read.
        for (int i = 0; i < 4; ++i) m.PokeLong(0x1FF8 + 4 * i, longs[i]);
        m.PokeLong(0x4000, 0x55555555);
        uint32_t pc = kCode;
        for (uint16_t w : c.code) m.PokeWord(pc, w), pc += 2;
        m.Start(kCode, 0x2000);
        g_Cpu.a[c.reg] = 0x2000;
        CpuRun(0);
        EXPECT_EQ(g_Cpu.a[c.reg], c.regOut);
        // MOVEA.L rows write no memory; their loaded value is checked through regOut.
        if (c.written) {
            EXPECT_EQ(m.PeekLong(c.written), c.value);
        }
        EXPECT_EQ(g_Cpu.pc, pc);
    }
}

TEST(MoveLongHigh, AWordIndexIsTheLowWordOfTheSteppedRegister) {
    TestMachine m;
    m.PokeCode(kCode, {0x299B, 0xB000});  // MOVE.L (A3)+,0(A4,A3.W)
    m.PokeLong(0x7FFC, 0xFEEDFACE);
    m.Start(kCode);
    g_Cpu.a[3] = 0x7FFC;
    // A3 steps from $7FFC to $8000, whose low word sign-extends to -$8000, giving $18000 - $8000 =
    // $10000. An index taken before the step would give $1FFFC.
    g_Cpu.a[4] = 0x18000;
    CpuRun(0);
    EXPECT_EQ(g_Cpu.a[3], 0x8000u);
    EXPECT_EQ(m.PeekLong(0x10000), 0xFEEDFACEu);  // A4 - $8000
}

TEST(MoveLongHigh, TheStackPointerOfTheCurrentMode) {
    struct Case {
        const char* text;
        uint16_t opcode;
        uint16_t sr;
    } cases[] = {
        {"MOVE.L D0,-(A7) supervisor", 0x2F00, 0x2700},
        {"MOVE.L D0,-(A7) user", 0x2F00, 0x0700},
        {"MOVEA.L D0,A7 supervisor", 0x2E40, 0x2700},
        {"MOVEA.L D0,A7 user", 0x2E40, 0x0700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestMachine m;
        m.PokeCode(kCode, {c.opcode});
        m.Start(kCode, 0x6000, c.sr);
        // a[7] holds the stack pointer of the mode selected by the S bit ($2000) of SR, and
        // otherSp that of the other mode, which must stay untouched.
        g_Cpu.otherSp = 0x7000;
        g_Cpu.d[0] = 0x00005000;
        CpuRun(0);
        const uint32_t expected = c.opcode == 0x2F00 ? 0x5FFC : 0x5000;
        EXPECT_EQ(g_Cpu.a[7], expected);
        EXPECT_EQ(g_Cpu.otherSp, 0x7000u);
        if (c.opcode == 0x2F00) {
            EXPECT_EQ(m.PeekLong(0x5FFC), 0x5000u);
        }
    }
}

TEST(MoveLongHighLatch, TheDisplacementAfterASourceWordIsReadAsStored) {
    struct Case {
        const char* text;
        std::vector<uint16_t> code;  // at $1002, after MOVE.L D1,(A0) at $1000 stores over $1004
        uint32_t d1;
        uint32_t written;
    } cases[] = {
        {"MOVE.L D2,16(A4)", {0x2942, 0x0010}, 0x00200020, 0x3010},
        {"MOVE.L 4(A0),16(A4)", {0x2968, 0x0004, 0x0010}, 0x00040020, 0x3020},
        {"MOVE.L D2,0(A4,D3.W)", {0x2982, 0x3010}, 0x30203020, 0x3010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestMachine m;
        m.PokeWord(kCode, 0x2081);
        uint32_t pc = kCode + 2;
        for (uint16_t w : c.code) m.PokeWord(pc, w), pc += 2;
        m.PokeLong(0x1008, 0x5A5A5A5A);  // what 4(A0) reads once A0 = $1004
        m.Start(kCode);
        g_Cpu.a[0] = 0x1004;
        // The high word of D1 lands on the first extension word at $1004, the low word on $1006.
        // The first was already latched, so D2,16(A4) still uses the old $0010 and writes $3010.
        // With 4(A0) as source the displacement comes second and is read from memory as $0020,
        // giving $3020.
        g_Cpu.d[1] = c.d1;
        g_Cpu.d[2] = 0x5A5A5A5A;
        g_Cpu.d[3] = 0;
        g_Cpu.a[4] = 0x3000;
        CpuRun(0);
        CpuRun(0);
        EXPECT_EQ(m.PeekLong(c.written), 0x5A5A5A5Au);
    }
}

struct FaultCase {
    const char* text;
    uint16_t opcode, ext;
    uint16_t sr;
    uint32_t a4In, a4Out;
    int cycles;  // charged before the fault's 56
};

// A predecrement stays in the register after the fault ($3001 becomes $2FFD), while a
// postincrement is not applied. A faulting MOVEA.L read leaves its destination A5 unchanged.
TEST(MoveLongHighFaults, AnAddressErrorEndsTheInstructionAtTheAccess) {
    const FaultCase cases[] = {
        {"MOVE.L D0,(A4)+", 0x28C0, 0, 0x2700, 0x3001, 0x3001, 4},
        {"MOVE.L D0,-(A4)", 0x2900, 0, 0x2700, 0x3001, 0x2FFD, 4},
        {"MOVE.L (A4),(8,A4)", 0x2954, 0x0008, 0x2700, 0x3001, 0x3001, 4},
        {"MOVE.L (A4)+,(A4)+", 0x28DC, 0, 0x2700, 0x3001, 0x3001, 4},
        {"MOVE.L D0,(-2,A4,D1.W)", 0x2980, 0x10FE, 0x2700, 0x3000, 0x3000, 12},
        {"MOVEA.L (A4),A5", 0x2A54, 0, 0x2700, 0x3001, 0x3001, 0},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.text);
        TestMachine m;
        m.SetVectors();
        m.PokeCode(kCode, {c.opcode, c.ext});
        m.Start(kCode, 0x8000, c.sr);
        g_Cpu.a[4] = c.a4In;
        g_Cpu.a[5] = 0x1234;
        // Only the low word, 3, is used as index: $3000 + 3 - 2 = $3001, an odd address.
        g_Cpu.d[1] = 0x00010003;
        CpuRun(0);
        EXPECT_EQ(g_Cpu.a[4], c.a4Out);
        EXPECT_EQ(g_Cpu.a[5], 0x1234u);
        EXPECT_EQ(g_Cpu.pc, 0x40000u + 3 * 4);  // the routine's first word: nothing fetched from it
        EXPECT_EQ(g_Cpu.elapsedCycles, c.cycles + 56);
        // The address error frame takes 14 bytes: status word, access address, opcode, SR and PC.
        EXPECT_EQ(g_Cpu.a[7], 0x8000u - 14);
    }
}

TEST(MoveLongHighFaults, APushThroughAnOddUserStackPointer) {
    TestMachine m;
    m.SetVectors();
    m.PokeCode(kCode, {0x2F00});  // MOVE.L D0,-(A7)
    m.Start(kCode, 0x5001, 0x0700);
    // The fault enters supervisor mode, which swaps the stack pointers: this value becomes a[7]
    // and receives the frame, and the decremented user pointer moves to otherSp.
    g_Cpu.otherSp = 0x8000;
    CpuRun(0);
    EXPECT_EQ(g_Cpu.a[7], 0x8000u - 14);  // the frame on the supervisor stack
    EXPECT_EQ(g_Cpu.otherSp, 0x4FFDu);    // the user stack pointer keeps its decrement
    // The access address follows the frame's first word, at $8000 - 14 + 2.
    EXPECT_EQ(m.PeekLong(0x8000 - 12), 0x4FFDu);
}

}  // namespace
