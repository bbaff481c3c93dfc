// Long moves beyond the pair timing and the tables all sizes share: register interplay, the
// stack pointer as destination, the prefetch latch, MOVEA.L's budget rounding and faults, for
// both banks of destination registers.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "cpu/tests/test_machine.h"

namespace {

constexpr uint32_t kCode = 0x1000;

// One register as source and destination: it starts at $2000, the longs $11111111 to $44444444
// stand at $1FF8-$2007, $55555555 at $4000.
struct SameRegisterCase {
    const char* text;
    std::vector<uint16_t> code;
    unsigned reg;      // the address register
    uint32_t written;  // address written (0: none)
    uint32_t value;    // long written
    uint32_t regOut;   // the register afterwards (for MOVEA.L, the long read)
};

TEST(MoveLong, SameRegisterAsSourceAndDestination) {
    const SameRegisterCase cases[] = {
        {"MOVE.L (A0)+,(A0)+", {0x20D8}, 0, 0x2004, 0x33333333, 0x2008},
        {"MOVE.L -(A0),-(A0)", {0x2120}, 0, 0x1FF8, 0x22222222, 0x1FF8},
        {"MOVE.L (A0)+,-(A0)", {0x2118}, 0, 0x2000, 0x33333333, 0x2000},
        {"MOVE.L -(A0),(A0)+", {0x20E0}, 0, 0x1FFC, 0x22222222, 0x2000},
        {"MOVE.L (A0)+,(A0)", {0x2098}, 0, 0x2004, 0x33333333, 0x2004},
        {"MOVE.L A0,-(A0)", {0x2108}, 0, 0x1FFC, 0x00002000, 0x1FFC},
        {"MOVE.L A0,(A0)+", {0x20C8}, 0, 0x2000, 0x00002000, 0x2004},
        {"MOVE.L (A0)+,0(A0,A0.L)", {0x2198, 0x8800}, 0, 0x4008, 0x33333333, 0x2004},
        {"MOVE.L -(A0),16(A0)", {0x2160, 0x0010}, 0, 0x200C, 0x22222222, 0x1FFC},
        {"MOVE.L (A0)+,16(A0)", {0x2158, 0x0010}, 0, 0x2014, 0x33333333, 0x2004},
        {"MOVEA.L (A0)+,A0", {0x2058}, 0, 0, 0, 0x33333333},
        {"MOVEA.L -(A0),A0", {0x2060}, 0, 0, 0, 0x22222222},
        {"MOVEA.L 0(A0,A0.W),A0", {0x2070, 0x8000}, 0, 0, 0, 0x55555555},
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
        for (int i = 0; i < 4; ++i) m.PokeLong(0x1FF8 + 4 * i, longs[i]);
        m.PokeLong(0x4000, 0x55555555);
        m.PokeLong(0x4008, 0);
        uint32_t pc = kCode;
        for (uint16_t w : c.code) m.PokeWord(pc, w), pc += 2;
        m.Start(kCode, 0x2000);
        g_Cpu.a[c.reg] = 0x2000;
        CpuRun(0);
        EXPECT_EQ(g_Cpu.a[c.reg], c.regOut);
        if (c.written) {
            EXPECT_EQ(m.PeekLong(c.written), c.value);
        }
        EXPECT_EQ(g_Cpu.pc, pc);
    }
}

TEST(MoveLongLow, TheTopByteOfAnAbsoluteLongAddressIsIgnored) {
    TestMachine m;
    m.PokeCode(kCode, {0x23C0, 0x1200, 0x3000});  // MOVE.L D0,$12003000
    m.Start(kCode);
    g_Cpu.d[0] = 0xCAFEF00D;
    CpuRun(0);
    EXPECT_EQ(m.PeekLong(0x3000), 0xCAFEF00Du);
    EXPECT_EQ(g_Cpu.elapsedCycles, 20);
}

// Wait states of a callback delay every later access; the low word of a long stays 4 cycles
// after its high word.
TEST(MoveLongLow, WaitStatesMoveTheLaterAccesses) {
    TestMachine m(true);
    TestMachine::ioWaitStates = 4;  // per word access
    m.PokeCode(kCode, {0x2491});    // MOVE.L (A1),(A2)
    m.Start(kCode);
    g_Cpu.a[1] = TestMachine::kIoLow;
    g_Cpu.a[2] = TestMachine::kIoLow + 0x100;
    CpuRun(0);
    const int32_t expected[4] = {4, 8, 20, 24};  // read high, low; write high, low
    ASSERT_EQ(TestMachine::ioLog.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(TestMachine::ioLog[i].position, expected[i]) << i;
    EXPECT_EQ(g_Cpu.elapsedCycles, 20 + 16);
}

// ---- MOVEA.L -----------------------------------------------------------------------------

TEST(MoveaLongLow, RoundsTheBudgetDownAfterItsNominalCount) {
    struct Case {
        uint16_t opcode;
        int fromAligned, fromTwoOff;
    } cases[] = {
        {0x2240, 4, 6},    // MOVEA.L D0,A1
        {0x2250, 12, 14},  // MOVEA.L (A0),A1
        {0x2260, 16, 14},  // MOVEA.L -(A0),A1
        {0x2270, 20, 18},  // MOVEA.L 0(A0,D0.W),A1
        {0x2279, 20, 22},  // MOVEA.L (xxx).L,A1
        {0x227C, 12, 14},  // MOVEA.L #imm,A1
    };
    for (const Case& c : cases) {
        for (int budget : {0, 2}) {
            TestMachine m;
            m.PokeCode(kCode, {c.opcode, 0x0000, 0x2000});
            m.Start(kCode);
            g_Cpu.a[0] = 0x3000;
            CpuRun(budget);
            EXPECT_EQ(g_Cpu.elapsedCycles, budget ? c.fromTwoOff : c.fromAligned) << std::hex << c.opcode;
        }
    }
}

TEST(MoveaLongLow, AShortBranchAfterItGetsTheRoundingBack) {
    TestMachine m;
    m.PokeCode(kCode, {0x2260, 0x6702});  // MOVEA.L -(A0),A1 ; BEQ.s (taken: Z set)
    m.Start(kCode, 0x8000, 0x2704);
    g_Cpu.a[0] = 0x3000;
    CpuRun(0);
    EXPECT_EQ(g_CpuNominalCycles, 14u);
    CpuRun(0);
    EXPECT_EQ(g_Cpu.elapsedCycles, 24);
}

// ---- prefetch latch ----------------------------------------------------------------------

// A store over the next instruction: MOVEQ #1,D7 stands there, the store brings MOVEQ #2,D7.
struct StoreCase {
    const char* text;
    uint32_t at;
    std::vector<uint16_t> code;
    uint32_t d7;  // 1: the old words ran; 2: the stored ones
};

TEST(MoveLongLowLatch, AStoreIntoTheNextInstruction) {
    const StoreCase cases[] = {
        {"MOVE.L D0,$1008", 0x1002, {0x23C0, 0x0000, 0x1008}, 1},
        {"MOVE.L (A0),$1008 releases the latch", 0x1002, {0x23D0, 0x0000, 0x1008}, 2},
        {"MOVE.L #imm,$1008", 0x0FFE, {0x23FC, 0x7E02, 0x7E03, 0x0000, 0x1008}, 1},
        {"MOVE.L (A0),$1008.W", 0x1004, {0x21D0, 0x1008}, 1},
        {"MOVE.L D0,(A1)", 0x1006, {0x2280}, 1},
        {"MOVE.L D0,-(A1)", 0x1006, {0x2300}, 1},
        {"MOVE.L D0,-8(A1)", 0x1004, {0x2340, 0xFFF8}, 1},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.text);
        TestMachine m;
        uint32_t pc = c.at;
        for (uint16_t w : c.code) m.PokeWord(pc, w), pc += 2;
        ASSERT_EQ(pc, 0x1008u);
        m.PokeCode(0x1008, {0x7E01, 0x4E71});
        m.PokeLong(0x2000, 0x7E027E03);
        m.Start(c.at);
        g_Cpu.d[0] = 0x7E027E03;
        g_Cpu.a[0] = 0x2000;
        g_Cpu.a[1] = c.code[0] == 0x2300 ? 0x100C : (c.code[0] == 0x2340 ? 0x1010 : 0x1008);
        CpuRun(0);
        EXPECT_EQ(m.PeekLong(0x1008), 0x7E027E03u);
        CpuRun(0);
        EXPECT_EQ(g_Cpu.d[7], c.d7);
    }
}

TEST(MoveLongLowLatch, AnImmediateStoredOverTakesItsOldHighWord) {
    TestMachine m;
    // MOVE.L D1,(A0) with A0 at the immediate of the MOVE.L #imm,D0 that follows.
    m.PokeCode(kCode, {0x2081, 0x203C, 0x1111, 0x2222});
    m.Start(kCode);
    g_Cpu.a[0] = kCode + 4;
    g_Cpu.d[1] = 0xAAAABBBB;
    CpuRun(0);
    CpuRun(0);
    EXPECT_EQ(g_Cpu.d[0], 0x1111BBBBu);
}

TEST(MoveLongLowLatch, TheDestinationWordFollowsTheLatchOnlyAsFirstExtensionWord) {
    struct Case {
        const char* text;
        std::vector<uint16_t> code;  // placed at $1002, after MOVE.L D1,(A0) at $1000
        uint32_t storedAt;
        uint32_t written;  // address the second instruction writes
    } cases[] = {
        // the destination displacement is the first extension word: the old one is used
        {"MOVE.L D0,16(A2)", {0x2540, 0x0010}, 0x1004, 0x3010},
        // a source word comes first: the latch serves it, the displacement is read as stored
        {"MOVE.L 0(A3),16(A2)", {0x256B, 0x0000, 0x0010}, 0x1004, 0x3020},
        {"MOVE.L D0,$3010.W", {0x21C0, 0x3010}, 0x1004, 0x3010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestMachine m;
        m.PokeWord(kCode, 0x2081);
        uint32_t pc = kCode + 2;
        for (uint16_t w : c.code) m.PokeWord(pc, w), pc += 2;
        m.Start(kCode);
        g_Cpu.a[0] = c.storedAt;
        g_Cpu.d[1] = c.code.size() == 3 ? 0x00000020 : 0x00200020;
        g_Cpu.a[2] = 0x3000;
        g_Cpu.a[3] = 0x2000;
        g_Cpu.d[0] = 0x5A5A5A5A;
        m.PokeLong(0x2000, 0x5A5A5A5A);
        CpuRun(0);
        CpuRun(0);
        EXPECT_EQ(m.PeekLong(c.written), 0x5A5A5A5Au);
    }
}

// The second word of a two-word extension never comes from the latch, even when the latch
// stands just before it: a MOVE.L d16(A0) whose displacement is the next opcode stores over
// the words after it and runs a BRA.s back (taken from the latch) into that opcode.
TEST(MoveLongLowLatch, TheSecondWordOfALongExtensionIsReadFromMemory) {
    struct Case {
        const char* text;
        uint16_t opcode;  // at $3010, also the displacement of the store at $300E
        uint32_t d0;      // D0 afterwards, when it is the destination
        uint32_t at2000;  // long at $2000 afterwards
    } cases[] = {
        {"MOVE.L #imm,D0", 0x203C, 0x00002000, 0},
        {"MOVE.L (xxx).L,D0", 0x2039, 0x13579BDF, 0},
        {"MOVE.L D2,(xxx).L", 0x23C2, 0, 0x2468ACE0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestMachine m;
        m.PokeCode(0x300E, {0x2141, c.opcode, 0x60FC, 0xCCCC});  // MOVE.L D1,d16(A0) ; BRA.s $3010
        m.PokeLong(0x2000, 0x13579BDF);
        m.PokeLong(0xCCCC, 0x0BADF00D);
        m.Start(0x300E);
        g_Cpu.a[0] = 0x3012 - c.opcode;
        g_Cpu.d[1] = 0x00002000;  // over $3012-$3015: the extension becomes $0000 $2000
        g_Cpu.d[2] = 0x2468ACE0;
        for (int i = 0; i < 3; ++i) CpuRun(0);
        EXPECT_EQ(g_Cpu.pc, 0x3016u);
        if (c.opcode != 0x23C2) {
            EXPECT_EQ(g_Cpu.d[0], c.d0);
        } else {
            EXPECT_EQ(m.PeekLong(0x2000), c.at2000);
        }
        EXPECT_EQ(m.PeekLong(0xCCCC), 0x0BADF00Du);
    }
}

// ---- faults -------------------------------------------------------------------------------

struct FaultCase {
    const char* text;
    std::vector<uint16_t> code;
    uint32_t a0In, a0Out;
    int cycles;           // charged by the instruction before the fault's 56
    uint32_t stackedCcr;  // condition codes in the frame (D0 = $80000000 makes N)
    uint32_t stackedPc;
};

TEST(MoveLongLowFaults, AnAddressErrorEndsTheInstructionAtTheAccess) {
    const FaultCase cases[] = {
        {"MOVE.L (A0)+,D1", {0x2218}, 0x3001, 0x3001, 4, 0x00, 0x1002},
        {"MOVE.L -(A0),D1", {0x2220}, 0x3001, 0x2FFD, 8, 0x00, 0x1002},
        {"MOVE.L (A0),$1000.W", {0x21D0, 0x1000}, 0x3001, 0x3001, 4, 0x00, 0x1002},
        {"MOVE.L D0,(A0)+", {0x20C0}, 0x3001, 0x3001, 4, 0x08, 0x1002},
        {"MOVE.L D0,-(A0)", {0x2100}, 0x3001, 0x2FFD, 4, 0x08, 0x1002},
        {"MOVE.L D0,1(A1)", {0x2340, 0x0001}, 0x3000, 0x3000, 8, 0x08, 0x1004},
        {"MOVE.L D0,$1001.W", {0x21C0, 0x1001}, 0x3000, 0x3000, 8, 0x08, 0x1004},
        {"MOVE.L D0,$00001001", {0x23C0, 0x0000, 0x1001}, 0x3000, 0x3000, 12, 0x08, 0x1006},
        {"MOVEA.L (A0),A1", {0x2250}, 0x3001, 0x3001, 0, 0x00, 0x1002},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.text);
        TestMachine m;
        m.SetVectors();
        uint32_t pc = kCode;
        for (uint16_t w : c.code) m.PokeWord(pc, w), pc += 2;
        m.Start(kCode);
        g_Cpu.a[0] = c.a0In;
        g_Cpu.a[1] = 0x3000;
        g_Cpu.d[0] = 0x80000000;
        g_Cpu.d[1] = 0x11111111;
        g_CpuPairingCredit = 4;
        CpuRun(0);
        EXPECT_EQ(g_Cpu.a[0], c.a0Out);
        EXPECT_EQ(g_Cpu.d[1], 0x11111111u);
        EXPECT_EQ(g_Cpu.a[1], 0x3000u);
        EXPECT_EQ(g_Cpu.pc, 0x40000u + 3 * 4);
        EXPECT_EQ(g_Cpu.elapsedCycles, c.cycles + 56 - (c.code[0] == 0x2220 ? 4 : 0));
        const uint32_t frame = g_Cpu.a[7];
        EXPECT_EQ(frame, 0x8000u - 14);
        EXPECT_EQ(m.PeekWord(frame), (c.code[0] & 0xFFE0u) | 5);
        EXPECT_EQ(m.PeekWord(frame + 8) & 0x1F, c.stackedCcr);
        EXPECT_EQ(m.PeekLong(frame + 10), c.stackedPc);
        EXPECT_EQ(m.PeekLong(0x1000), (uint32_t(c.code[0]) << 16) | (c.code.size() > 1 ? c.code[1] : 0));
    }
}

TEST(MoveLongLowFaults, ABusErrorOnTheReadStillStepsThePostIncrement) {
    TestMachine m(true);
    m.SetVectors();
    TestMachine::ioSignalBusError = true;
    m.PokeCode(kCode, {0x2218});  // MOVE.L (A0)+,D1
    m.Start(kCode);
    g_Cpu.a[0] = TestMachine::kIoLow;
    CpuRun(0);
    EXPECT_EQ(TestMachine::ioLog.size(), 2u);  // both words reached the device
    EXPECT_EQ(g_Cpu.a[0], TestMachine::kIoLow + 4);
    EXPECT_EQ(g_Cpu.pc, 0x40000u + 2 * 4);
}

// ---- destination register field 4-7 -------------------------------------------------------

TEST(MoveLongHigh, AWordIndexIsTheLowWordOfTheSteppedRegister) {
    TestMachine m;
    m.PokeCode(kCode, {0x299B, 0xB000});  // MOVE.L (A3)+,0(A4,A3.W)
    m.PokeLong(0x7FFC, 0xFEEDFACE);
    m.Start(kCode);
    g_Cpu.a[3] = 0x7FFC;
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
        g_Cpu.d[1] = c.d1;
        g_Cpu.d[2] = 0x5A5A5A5A;
        g_Cpu.d[3] = 0;
        g_Cpu.a[4] = 0x3000;
        CpuRun(0);
        CpuRun(0);
        EXPECT_EQ(m.PeekLong(c.written), 0x5A5A5A5Au);
    }
}

struct HighFaultCase {
    const char* text;
    uint16_t opcode, ext;
    uint16_t sr;
    uint32_t a4In, a4Out;
    int cycles;  // charged before the fault's 56
};

TEST(MoveLongHighFaults, AnAddressErrorEndsTheInstructionAtTheAccess) {
    const HighFaultCase cases[] = {
        {"MOVE.L D0,(A4)+", 0x28C0, 0, 0x2700, 0x3001, 0x3001, 4},
        {"MOVE.L D0,-(A4)", 0x2900, 0, 0x2700, 0x3001, 0x2FFD, 4},
        {"MOVE.L (A4),(8,A4)", 0x2954, 0x0008, 0x2700, 0x3001, 0x3001, 4},
        {"MOVE.L (A4)+,(A4)+", 0x28DC, 0, 0x2700, 0x3001, 0x3001, 4},
        {"MOVE.L D0,(-2,A4,D1.W)", 0x2980, 0x10FE, 0x2700, 0x3000, 0x3000, 12},
        {"MOVEA.L (A4),A5", 0x2A54, 0, 0x2700, 0x3001, 0x3001, 0},
    };
    for (const HighFaultCase& c : cases) {
        SCOPED_TRACE(c.text);
        TestMachine m;
        m.SetVectors();
        m.PokeCode(kCode, {c.opcode, c.ext});
        m.Start(kCode, 0x8000, c.sr);
        g_Cpu.a[4] = c.a4In;
        g_Cpu.a[5] = 0x1234;
        g_Cpu.d[1] = 0x00010003;
        CpuRun(0);
        EXPECT_EQ(g_Cpu.a[4], c.a4Out);
        EXPECT_EQ(g_Cpu.a[5], 0x1234u);
        EXPECT_EQ(g_Cpu.pc, 0x40000u + 3 * 4);  // the routine's first word: nothing fetched from it
        EXPECT_EQ(g_Cpu.elapsedCycles, c.cycles + 56);
        EXPECT_EQ(g_Cpu.a[7], 0x8000u - 14);
    }
}

TEST(MoveLongHighFaults, APushThroughAnOddUserStackPointer) {
    TestMachine m;
    m.SetVectors();
    m.PokeCode(kCode, {0x2F00});  // MOVE.L D0,-(A7)
    m.Start(kCode, 0x5001, 0x0700);
    g_Cpu.otherSp = 0x8000;
    CpuRun(0);
    EXPECT_EQ(g_Cpu.a[7], 0x8000u - 14);  // the frame on the supervisor stack
    EXPECT_EQ(g_Cpu.otherSp, 0x4FFDu);    // the user stack pointer keeps its decrement
    EXPECT_EQ(m.PeekLong(0x8000 - 12), 0x4FFDu);
}

}  // namespace
