// Lines 6, 7, A and F: branches with their timing on the grid, the pairing credit and the
// prefetch latch, BSR, MOVEQ and the traps.
#include <gtest/gtest.h>

#include "cpu/kit/kit.h"
#include "cpu/tests/test_handlers.h"
#include "cpu/tests/test_machine.h"

namespace {

constexpr uint32_t kCode = 0x1000;
constexpr uint32_t kStack = 0x8000;
// SetVectors receives this base, and the tests expect vector n at kHandlers + 4 * n.
constexpr uint32_t kHandlers = 0x40000;

class Control : public ::testing::Test {
protected:
    Control() {
        test_ops::InstallAll();
        m.SetVectors(kHandlers);
        m.Start(kCode, kStack);
    }
    // Runs one instruction and returns the cycles it cost.
    int32_t Step() {
        const int32_t before = g_Cpu.elapsedCycles;
        CpuRun(0);
        // With a budget of 0 one instruction still runs and the cycles left go negative. An
        // instruction that costs 12 leaves -12, and FinishRun adds 0 - (-12) to the elapsed count.
        return g_Cpu.elapsedCycles - before;
    }
    TestMachine m;
};

TEST_F(Control, Moveq) {
    m.PokeCode(kCode, {0x76FF, 0x7000});  // MOVEQ #-1,D3 ; MOVEQ #0,D0
    g_Cpu.sr = 0x2713;                    // X, V and C set
    g_Cpu.d[0] = 5;
    g_CpuPairingCredit = 4;
    EXPECT_EQ(Step(), 4);
    EXPECT_EQ(g_Cpu.d[3], 0xFFFFFFFFu);
    EXPECT_EQ(g_Cpu.sr & 0x1F, 0x18);  // X kept, N set, V and C cleared
    // MOVEQ discards a waiting credit without getting cheaper by it.
    EXPECT_EQ(g_CpuPairingCredit, 0u);
    EXPECT_EQ(Step(), 4);
    EXPECT_EQ(g_Cpu.d[0], 0u);
    // X is still kept; the zero result sets Z and clears N.
    EXPECT_EQ(g_Cpu.sr & 0x1F, 0x14);
}

TEST_F(Control, TakenByteBranchPairsWithAnOddNominalCount) {
    struct Case {
        uint16_t before;
        uint16_t branch;
        int32_t cost;
    };
    // A taken byte branch is nominally 10. After a nominal 6, which was charged as 8, the pair
    // makes 16, so the branch costs 8. After a nominal 4 it is rounded up to 12, which also brings
    // the pair to 16.
    const Case cases[] = {
        {test_ops::kSix, 0x6602, 8},   // taken BNE.b after nominal 6
        {0x7201, 0x6602, 12},          // after MOVEQ (nominal 4)
        {test_ops::kSix, 0x6002, 12},  // BRA.b never pairs
        {0x7201, 0x6002, 12},
    };
    for (const Case& c : cases) {
        m.PokeCode(kCode, {c.before, c.branch});
        m.Start(kCode, kStack);
        Step();
        EXPECT_EQ(Step(), c.cost) << std::hex << c.before << " " << c.branch;
        // The terms are the first instruction, the branch word and the displacement of 2.
        EXPECT_EQ(g_Cpu.pc, kCode + 2 + 2 + 2);
        // The nominal count stays 10 whether 8 or 12 was charged; the pairing changes the charge
        // alone.
        EXPECT_EQ(g_CpuNominalCycles, 10u);
    }
}

TEST_F(Control, PairingCreditOfWordBranches) {
    struct Case {
        uint16_t opcode;
        uint16_t sr;
        int32_t cost;
        uint32_t pc;
    };
    // The taken BNE.w is nominally 10: less the credit of 4 that is 6, charged as 8 on the grid.
    // In the BNE.b row the word behind the opcode is not part of the instruction, so the PC ends
    // at kCode + 2.
    const Case cases[] = {
        {0x6600, 0x2700, 8, kCode + 2 + 0x10},  // taken BNE.w takes the credit back
        {0x6600, 0x2704, 12, kCode + 4},        // not taken: 12, credit cleared
        {0x6610, 0x2704, 8, kCode + 2},         // not-taken BNE.b
        {0x6000, 0x2704, 8, kCode + 2 + 0x10},  // BRA.w
    };
    for (const Case& c : cases) {
        m.PokeCode(kCode, {c.opcode, 0x0010});
        m.Start(kCode, kStack, c.sr);
        g_CpuPairingCredit = 4;
        EXPECT_EQ(Step(), c.cost) << std::hex << c.opcode;
        EXPECT_EQ(g_Cpu.pc, c.pc);
        EXPECT_EQ(g_CpuPairingCredit, 0u);
    }
}

TEST_F(Control, TakenByteBranchLeavesTheCredit) {
    m.PokeCode(kCode, {0x6602});
    g_CpuPairingCredit = 4;
    Step();
    // The byte form pairs through the nominal count before it and leaves the credit to a later
    // instruction, unlike the word form.
    EXPECT_EQ(g_CpuPairingCredit, 4u);
}

TEST_F(Control, ConditionsFollowTheFlags) {
    // Bits 11-8 of Bcc.b against SR condition codes: taken moves 4 bytes further.
    struct Case {
        unsigned cc;
        uint16_t ccr;
        bool taken;
    };
    // Codes 0 and 1 are missing because on this line they are BRA and BSR. Signed conditions
    // compare N with V: code 12 (GE) holds for $A, where both are set, and fails for $8, where N
    // stands alone.
    const Case cases[] = {
        {2, 0x0, true},   {2, 0x4, false}, {3, 0x1, true},   {4, 0x1, false},  {5, 0x1, true},
        {6, 0x4, false},  {7, 0x4, true},  {8, 0x2, false},  {9, 0x2, true},   {10, 0x8, false},
        {11, 0x8, true},  {12, 0xA, true}, {12, 0x8, false}, {13, 0x2, true},  {14, 0x0, true},
        {14, 0x4, false}, {15, 0x4, true}, {15, 0x8, true},  {15, 0xA, false},
    };
    for (const Case& c : cases) {
        // The displacement of 4 counts from the word after the opcode, so a taken branch ends at
        // kCode + 6 and one not taken at kCode + 2.
        m.PokeCode(kCode, {static_cast<uint16_t>(0x6004 | (c.cc << 8))});
        m.Start(kCode, kStack, static_cast<uint16_t>(0x2700 | c.ccr));
        Step();
        EXPECT_EQ(g_Cpu.pc, c.taken ? kCode + 6 : kCode + 2) << "cc " << c.cc << " ccr " << c.ccr;
        EXPECT_EQ(g_Cpu.sr & 0xFF, c.ccr) << "branches change no flag";
    }
}

TEST_F(Control, BsrPushesTheReturnAddress) {
    m.PokeCode(kCode, {0x6100, 0x0100});  // BSR.w +$100
    EXPECT_EQ(Step(), 20);
    EXPECT_EQ(g_Cpu.pc, kCode + 0x102);
    EXPECT_EQ(g_Cpu.a[7], kStack - 4);
    // The return address lies behind the displacement word, although the target is counted from
    // that word.
    EXPECT_EQ(m.PeekLong(kStack - 4), kCode + 4);
    m.PokeCode(kCode, {0x61FE});  // BSR.b -2: to itself
    m.Start(kCode, kStack);
    Step();
    EXPECT_EQ(g_Cpu.pc, kCode);
    // The byte form has no extension word, so it returns to kCode + 2.
    EXPECT_EQ(m.PeekLong(kStack - 4), kCode + 2);
}

TEST_F(Control, BsrWithAFaultingPushKeepsTheDecrementedStack) {
    m.PokeCode(kCode, {0x6110});
    // The push steps the pointer by 4 to kRamSize and writes there, where nothing is mapped. The
    // frame then goes into the last 14 bytes of RAM.
    m.Start(kCode, TestMachine::kRamSize + 4);  // the push lands just past the RAM
    Step();
    EXPECT_EQ(g_Cpu.a[7], TestMachine::kRamSize - 14) << "the frame lies below the stepped stack pointer";
    EXPECT_EQ(m.PeekLong(TestMachine::kRamSize - 14 + 10), kCode + 2 + 0x10) << "stacked PC: the target";
    EXPECT_EQ(g_Cpu.pc, kHandlers + 4 * 2);
}

TEST_F(Control, StoreIntoTheNextOpcodeDoesNotChangeWhatRuns) {
    g_Cpu.a[0] = kCode + 2;
    g_Cpu.d[0] = 0x7201;                                // MOVEQ #1,D1
    m.PokeCode(kCode, {test_ops::kStoreWord, 0x7205});  // ... ; MOVEQ #5,D1
    CpuRun(12);
    // The store rewrites memory after the next opcode was latched. DispatchLoop takes the opcode
    // from the latch when the PC equals its position, so the old MOVEQ #5 runs.
    EXPECT_EQ(g_Cpu.d[1], 5u);
    EXPECT_EQ(m.PeekWord(kCode + 2), 0x7201u);
}

TEST_F(Control, StoreTwoInstructionsAheadTakesEffect) {
    g_Cpu.a[0] = kCode + 4;
    g_Cpu.d[0] = 0x7201;
    m.PokeCode(kCode, {test_ops::kStoreWord, 0x7405, 0x7205});
    CpuRun(16);
    // The PC of the third instruction no longer equals the latched position, so its opcode is
    // fetched from memory and the new word counts.
    EXPECT_EQ(g_Cpu.d[1], 1u);
}

TEST_F(Control, WordBranchDisplacementComesFromTheLatchButBsrReadsMemory) {
    struct Case {
        uint16_t branch;
        uint32_t target;
    };
    // The store rewrites the displacement $0006 to $0010 right before the branch runs.
    for (const Case& c : {Case{0x6000, kCode + 4 + 0x6}, Case{0x6100, kCode + 4 + 0x10}}) {
        m.PokeCode(kCode, {test_ops::kStoreWord, c.branch, 0x0006});
        m.Start(kCode, kStack);
        g_Cpu.a[0] = kCode + 4;
        g_Cpu.d[0] = 0x0010;
        // The store and the branch run in separate calls: CpuRun does not clear the latch, so it
        // carries over from one to the other.
        CpuRun(0);
        CpuRun(0);
        EXPECT_EQ(g_Cpu.pc, c.target) << std::hex << c.branch;
    }
}

TEST_F(Control, LatchStaysArmedWhenCodeReturnsToIt) {
    // Store into the next opcode, then branch back over it: the latched word still runs.
    g_Cpu.a[0] = kCode + 2;
    g_Cpu.d[0] = 0x7201;
    m.PokeCode(kCode, {test_ops::kStoreWord, 0x7205});
    CpuRun(0);
    // The latch is still in force in this second run, so the overwritten MOVEQ #5 is what
    // executes.
    CpuRun(0);
    EXPECT_EQ(g_Cpu.d[1], 5u);
    m.Start(kCode + 2, kStack);  // the latch is cleared by a fresh start
    CpuRun(0);
    EXPECT_EQ(g_Cpu.d[1], 1u);
}

TEST_F(Control, LineAAndLineFTrapWithTheirOwnAddress) {
    struct Case {
        uint16_t opcode;
        uint32_t vector;
    };
    // 0x7100 has bit 8 set and so is not a MOVEQ; it takes the illegal instruction vector, 4.
    for (const Case& c : {Case{0xA123, 10}, Case{0xF123, 11}, Case{0x7100, 4}}) {
        m.PokeCode(kCode, {c.opcode});
        m.Start(kCode, kStack);
        g_CpuPairingCredit = 4;
        EXPECT_EQ(Step(), 36);
        // The stacked PC is the trapping opcode itself and not the next one, so a handler can read
        // the opcode through it.
        EXPECT_EQ(m.PeekLong(kStack - 4), kCode);
        EXPECT_EQ(g_Cpu.pc, kHandlers + 4 * c.vector);
        EXPECT_EQ(g_CpuPairingCredit, 4u);
    }
}

TEST_F(Control, ExceptionEntryFromUserModeSwitchesToTheSupervisorStack) {
    m.PokeCode(kCode, {0xA000});
    m.Start(kCode, 0x6000, 0x0000);
    g_Cpu.otherSp = kStack;
    Step();
    // This frame is 6 bytes, SR below the PC, and goes to the supervisor stack.
    EXPECT_EQ(g_Cpu.a[7], kStack - 6);
    // The two stack pointers have changed places: the user one now waits in otherSp.
    EXPECT_EQ(g_Cpu.otherSp, 0x6000u);
    // The stacked SR is the one from before the switch, with the supervisor bit clear.
    EXPECT_EQ(m.PeekWord(kStack - 6), 0x0000u);
    EXPECT_EQ(g_Cpu.sr & 0x2000, 0x2000);
}

// Kit-level checks of operands through the MOVE template.
TEST_F(Control, ByteStepsOfA7AndPcIndexBase) {
    using namespace kit;
    TestMachine::Install(0x101F, Move<Byte, Mode::PostInc, Mode::Dn, 0>);  // MOVE.B (A7)+,D0
    TestMachine::Install(0x101E, Move<Byte, Mode::PostInc, Mode::Dn, 0>);  // MOVE.B (A6)+,D0
    TestMachine::Install(0x323B, Move<Word, Mode::PcIndex, Mode::Dn, 1>);  // MOVE.W d8(PC,D0.W),D1
    m.PokeCode(kCode, {0x101F, 0x101E, 0x323B, 0x0010});
    g_Cpu.a[6] = 0x3000;
    Step();
    // A byte step of A7 is 2, which keeps the stack even; A6 below steps by 1.
    EXPECT_EQ(g_Cpu.a[7], kStack + 2);
    Step();
    EXPECT_EQ(g_Cpu.a[6], 0x3001u);
    g_Cpu.d[0] = 0xFFFE;
    // The base is the address of the extension word, kCode + 6. Index word 0xFFFE is -2 and the
    // displacement is $10, so the operand lies at kCode + $14.
    m.PokeWord(kCode + 6 - 2 + 0x10, 0x4321);
    Step();
    EXPECT_EQ(g_Cpu.d[1] & 0xFFFF, 0x4321u);
}

TEST_F(Control, MoveFromPreDecrementTakesTheCreditThatATenCycleInstructionLeft) {
    using namespace kit;
    TestMachine::Install(0x3222, Move<Word, Mode::PreDec, Mode::Dn, 1>);  // MOVE.W -(A2),D1
    m.PokeCode(kCode, {test_ops::kTen, 0x3222});
    g_Cpu.a[2] = 0x3000;
    g_CpuPairingCredit = 4;
    EXPECT_EQ(Step(), 12);
    EXPECT_EQ(g_CpuPairingCredit, 4u) << "nominal 10 leaves the credit";
    // The move is nominally 10; the credit of 4 brings it to 6, which is charged as 8.
    EXPECT_EQ(Step(), 8);
    EXPECT_EQ(g_CpuPairingCredit, 0u);
    EXPECT_EQ(g_Cpu.a[2], 0x2FFEu);
}

}  // namespace
