// Long moves with destination register field 0-3: dispatch, register interplay, flags, the
// prefetch latch, MOVEA.L's budget rounding and faults.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "cpu/tests/test_machine.h"

namespace {

constexpr uint32_t kCode = 0x1000;

bool IsLongMove(uint32_t op) {
    const uint32_t dstMode = (op >> 6) & 7, dstReg = (op >> 9) & 7, src = op & 0x3F;
    return src <= 0x3C && (dstMode != 7 || dstReg <= 1);
}

TEST(MoveLongLowDispatch, TheInvalidOpcodesStayIllegal) {
    TestMachine m;
    unsigned illegal = 0;
    for (uint32_t op = 0x2000; op <= 0x27FF; ++op) {
        const bool isIllegal = g_OpcodeTable[op] == IllegalInstruction;
        EXPECT_NE(isIllegal, IsLongMove(op)) << std::hex << op;
        illegal += isIllegal;
    }
    EXPECT_EQ(illegal, 218u);
}

TEST(MoveLongLowDispatch, AnIllegalFieldTakesVector4AtTheOpcode) {
    for (uint16_t op : {0x203D, 0x223E, 0x243F, 0x25C0, 0x27FF}) {
        TestMachine m;
        m.SetVectors();
        m.PokeCode(kCode, {op, 0x1234});
        m.Start(kCode);
        CpuRun(0);
        EXPECT_EQ(g_Cpu.pc, 0x40000u + 4 * 4) << std::hex << op;
        EXPECT_EQ(m.PeekLong(0x8000 - 4), kCode) << std::hex << op;  // stacked PC: the opcode
    }
}

// A long move on one register through source and destination.
struct SameRegisterCase {
    const char* text;
    std::vector<uint16_t> code;
    uint32_t written;  // address written (0: none)
    uint32_t value;    // long written, or the final A0 for MOVEA.L
    uint32_t a0;       // A0 afterwards
};

TEST(MoveLongLow, SameRegisterAsSourceAndDestination) {
    const SameRegisterCase cases[] = {
        {"MOVE.L (A0)+,(A0)+", {0x20D8}, 0x2004, 0x33333333, 0x2008},
        {"MOVE.L -(A0),-(A0)", {0x2120}, 0x1FF8, 0x22222222, 0x1FF8},
        {"MOVE.L (A0)+,-(A0)", {0x2118}, 0x2000, 0x33333333, 0x2000},
        {"MOVE.L -(A0),(A0)+", {0x20E0}, 0x1FFC, 0x22222222, 0x2000},
        {"MOVE.L (A0)+,(A0)", {0x2098}, 0x2004, 0x33333333, 0x2004},
        {"MOVE.L A0,-(A0)", {0x2108}, 0x1FFC, 0x00002000, 0x1FFC},
        {"MOVE.L A0,(A0)+", {0x20C8}, 0x2000, 0x00002000, 0x2004},
        {"MOVE.L (A0)+,0(A0,A0.L)", {0x2198, 0x8800}, 0x4008, 0x33333333, 0x2004},
        {"MOVE.L -(A0),16(A0)", {0x2160, 0x0010}, 0x200C, 0x22222222, 0x1FFC},
        {"MOVE.L (A0)+,16(A0)", {0x2158, 0x0010}, 0x2014, 0x33333333, 0x2004},
        {"MOVEA.L (A0)+,A0", {0x2058}, 0, 0, 0x33333333},
        {"MOVEA.L -(A0),A0", {0x2060}, 0, 0, 0x22222222},
        {"MOVEA.L 0(A0,A0.W),A0", {0x2070, 0x8000}, 0, 0, 0x55555555},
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
        m.Start(kCode);
        g_Cpu.a[0] = 0x2000;
        CpuRun(0);
        EXPECT_EQ(g_Cpu.a[0], c.a0);
        if (c.written) {
            EXPECT_EQ(m.PeekLong(c.written), c.value);
        }
        EXPECT_EQ(g_Cpu.pc, pc);
    }
}

TEST(MoveLongLow, FlagsFromTheLongAndMoveaLeavesThem) {
    struct Case {
        uint32_t value;
        uint16_t opcode;  // MOVE.L D1,D2 or MOVEA.L D1,A2
        uint32_t ccrIn, ccrOut;
    } cases[] = {
        {0x80000000, 0x2401, 0x1F, 0x18}, {0, 0x2401, 0x1F, 0x14}, {1, 0x2401, 0x1F, 0x10},
        {0x00008000, 0x2401, 0x00, 0x00}, {0, 0x2441, 0x03, 0x03}, {0x80000000, 0x2441, 0x14, 0x14},
    };
    for (const Case& c : cases) {
        TestMachine m;
        m.PokeCode(kCode, {c.opcode});
        m.Start(kCode, 0x8000, static_cast<uint16_t>(0x2700 | c.ccrIn));
        g_Cpu.d[1] = c.value;
        CpuRun(0);
        EXPECT_EQ(g_Cpu.sr & 0x1F, c.ccrOut) << std::hex << c.opcode << " " << c.value;
        EXPECT_EQ(c.opcode == 0x2401 ? g_Cpu.d[2] : g_Cpu.a[2], c.value);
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
        uint32_t written;            // address the second instruction writes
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

}  // namespace
