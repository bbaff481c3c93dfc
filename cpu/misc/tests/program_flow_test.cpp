// JMP, JSR, RTS, LEA, PEA, LINK, UNLK, CHK, TRAP and the illegal instructions.
#include "cpu/tests/handler_fixture.h"

namespace {

using namespace handler_test;

// Runs jump, stack-frame, address and trap instructions on a small emulated machine and checks
// what they leave in the registers, on the stack and in the cycle counters. The table rows go
// through ExpectCycles, which builds a machine per row. The other tests load opcodes with Load,
// set registers or memory, run instructions one at a time with Step, and then read the state back.
// Registers have to be set after Load, because Load puts them back to their starting values. A
// taken trap is recognised by a PC equal to HandlerOf(vector).
class ProgramFlowCycles : public ::testing::TestWithParam<CycleCase> {};
TEST_P(ProgramFlowCycles, ChargedNominalAndCredit) { ExpectCycles(GetParam()); }

// The credit survives just where the count is not a multiple of 4: JMP d16(A0) counts 10, is
// charged 12 and keeps it, while JMP (A0) counts 8 and clears it. The CHK rows do not trap, since
// D0 is 0; CHK d8(PC,D0) reads its own zero extension word as the bound, and 0 is within 0..0.
INSTANTIATE_TEST_SUITE_P(
    Table, ProgramFlowCycles,
    ::testing::Values(
        CycleCase{"JMP (A0)", {0x4ED0}, 8, 8, false}, CycleCase{"JMP d16(A0)", {0x4EE8, 0x0000}, 10, 10, true},
        CycleCase{"JMP (xxx).L", {0x4EF9, 0x0000, 0x2000}, 12, 12, false},
        CycleCase{"JMP d8(PC,D0)", {0x4EFB, 0x0000}, 14, 14, true}, CycleCase{"JSR (A0)", {0x4E90}, 16, 16, false},
        CycleCase{"JSR d8(A0,D0)", {0x4EB0, 0x0000}, 22, 22, true},
        CycleCase{"JSR (xxx).W", {0x4EB8, 0x2000}, 18, 18, true}, CycleCase{"RTS", {0x4E75}, 16, 16, false},
        CycleCase{"LEA (A0),A1", {0x43D0}, 4, 4, false}, CycleCase{"LEA d16(A0),A1", {0x43E8, 0x0004}, 8, 8, false},
        CycleCase{"LEA d8(A0,D0),A1", {0x43F0, 0x0000}, 16, 16, false},
        CycleCase{"LEA d8(PC,D0),A1", {0x43FB, 0x0000}, 12, 12, false},
        CycleCase{"LEA (xxx).L,A1", {0x43F9, 0x0000, 0x2000}, 12, 12, false},
        CycleCase{"PEA (A0)", {0x4850}, 12, 12, false}, CycleCase{"PEA d8(A0,D0)", {0x4870, 0x0000}, 20, 20, false},
        CycleCase{"LINK A6", {0x4E56, 0xFFF8}, 16, 16, false}, CycleCase{"UNLK A6", {0x4E5E}, 12, 12, false},
        CycleCase{"CHK D1,D0", {0x4181}, 10, 10, true}, CycleCase{"CHK #imm,D0", {0x41BC, 0x0004}, 14, 14, true},
        CycleCase{"CHK d8(PC,D0),D0", {0x41BB, 0x0000}, 20, 20, false}, CycleCase{"TRAP #0", {0x4E40}, 34, 34, true},
        CycleCase{"ILLEGAL", {0x4AFC}, 34, 34, true}));

// The compare is on signed low words: 0xFFFF is -1 and traps with N set, 5 exceeds 4 and traps
// with N clear, and 0x12340000 passes a bound of 0 because its upper half is ignored.
TEST_F(HandlerTest, ChkTrapsWhenNegativeOrAboveTheBound) {
    struct Case {
        uint32_t d0, bound;
        bool traps;
        uint8_t ccr;
    };
    for (const Case c : {Case{0xFFFF, 4, true, 0x18}, Case{5, 4, true, 0x10}, Case{4, 4, false, 0x10},
                         Case{0x12340000, 0, false, 0x10}}) {
        // The five flags start set, so an expected 0x10 shows that X is kept while N, Z, V and C
        // are cleared.
        Load({0x41BC, static_cast<uint16_t>(c.bound)}, 0x271F);  // CHK #bound,D0 with X N Z V C set
        g_Cpu.d[0] = c.d0;
        const int32_t cycles = Step();
        EXPECT_EQ(g_Cpu.pc, c.traps ? HandlerOf(6) : kCode + 4) << c.d0;
        // A trap costs 40 plus 4 for the immediate operand; without one the 14 cycles round up to
        // 16.
        EXPECT_EQ(cycles, c.traps ? 44 : 16) << c.d0;
        if (c.traps) {
            EXPECT_EQ(m.PeekLong(kStack - 4), kCode + 4);
        }
        // The flags CHK leaves are still in SR after the trap is taken.
        EXPECT_EQ(g_Cpu.sr & 0x1Fu, c.ccr) << c.d0;
    }
}

TEST_F(HandlerTest, ChkTrapCostsFortyPlusEa) {
    Load({0x4181});  // CHK D1,D0
    g_Cpu.d[0] = 0xFFFF;
    EXPECT_EQ(Step(), 40);
    EXPECT_EQ(g_CpuNominalCycles, 40u);
}

TEST_F(HandlerTest, JsrPushesTheAddressAfterItself) {
    Load({0x4EBA, 0x0100});  // JSR d16(PC): base is the extension word
    EXPECT_EQ(Step(), 20);
    // The target counts from the extension word at kCode + 2, while the return address is kCode +
    // 4, past the whole instruction.
    EXPECT_EQ(g_Cpu.pc, kCode + 2 + 0x100);
    EXPECT_EQ(g_Cpu.a[7], kStack - 4);
    EXPECT_EQ(m.PeekLong(kStack - 4), kCode + 4);
}

// An odd target takes the address error before the push.
TEST_F(HandlerTest, JsrToAnOddTargetDoesNotPush) {
    Load({0x4E90});  // JSR (A0)
    g_Cpu.a[0] = 0x3001;
    EXPECT_EQ(Step(), 56);
    EXPECT_EQ(g_Cpu.pc, HandlerOf(3));
    // The 14 bytes are the address-error frame alone; a return address pushed first would have put
    // A7 four bytes lower.
    EXPECT_EQ(g_Cpu.a[7], kStack - 14);
    EXPECT_EQ(m.PeekLong(kStack - 12), 0x3001u);  // fault address
    EXPECT_EQ(m.PeekLong(kStack - 4), 0x3001u);   // stacked PC: the target
}

TEST_F(HandlerTest, RtsReturns) {
    Load({0x4E75});
    m.PokeLong(kStack, 0x3000);
    EXPECT_EQ(Step(), 16);
    EXPECT_EQ(g_Cpu.pc, 0x3000u);
    EXPECT_EQ(g_Cpu.a[7], kStack + 4);
}

TEST_F(HandlerTest, LeaComputesWithoutAccess) {
    // A7 is both base and destination, so the result has to come from its old value: 0x8000 + 4.
    Load({0x4FEF, 0x0004});  // LEA 4(A7),A7
    Step();
    EXPECT_EQ(g_Cpu.a[7], kStack + 4);
}

TEST_F(HandlerTest, PeaOfA7PushesItsValueBeforeThePush) {
    Load({0x4857});  // PEA (A7)
    Step();
    // The address is taken before A7 moves, so 0x8000 is stored at 0x7FFC; taking it afterwards
    // would store 0x7FFC.
    EXPECT_EQ(m.PeekLong(kStack - 4), kStack);
    EXPECT_EQ(g_Cpu.a[7], kStack - 4);
}

TEST_F(HandlerTest, LinkAndUnlinkUndoEachOther) {
    Load({0x4E56, 0xFFF8, 0x4E5E});  // LINK A6,#-8 ; UNLK A6
    g_Cpu.a[6] = 0x12345678;
    Step();
    EXPECT_EQ(m.PeekLong(kStack - 4), 0x12345678u);
    EXPECT_EQ(g_Cpu.a[6], kStack - 4);
    // The old A6 goes to 0x7FFC, which becomes the new A6, and the displacement of -8 then moves
    // A7 to 0x7FF4.
    EXPECT_EQ(g_Cpu.a[7], kStack - 12);
    Step();
    EXPECT_EQ(g_Cpu.a[6], 0x12345678u);
    EXPECT_EQ(g_Cpu.a[7], kStack);
}

TEST_F(HandlerTest, LinkA7PushesTheOldStackPointer) {
    Load({0x4E57, 0x0000});  // LINK A7,#0
    Step();
    EXPECT_EQ(m.PeekLong(kStack - 4), kStack);
    EXPECT_EQ(g_Cpu.a[7], kStack - 4);
}

TEST_F(HandlerTest, UnlinkA7LeavesTheLongRead) {
    Load({0x4E5F});  // UNLK A7
    m.PokeLong(kStack, 0x5000);
    Step();
    // The loaded long replaces the popped stack pointer, which would otherwise be kStack + 4.
    EXPECT_EQ(g_Cpu.a[7], 0x5000u);
}

// The read faults and neither A7 nor An takes a new value (the fault frame goes to the
// supervisor stack).
TEST_F(HandlerTest, UnlinkWithAnOddFrameInstallsNothing) {
    Load({0x4E5E}, 0x0000);  // UNLK A6 in user mode
    g_Cpu.a[6] = 0x5001;
    EXPECT_EQ(Step(), 56);
    EXPECT_EQ(g_Cpu.pc, HandlerOf(3));
    EXPECT_EQ(g_Cpu.a[6], 0x5001u);
    // The fault switches to supervisor mode, so the user stack pointer is now found in otherSp.
    EXPECT_EQ(g_Cpu.otherSp, kUserStack);
}

TEST_F(HandlerTest, Trap15) {
    Load({0x4E4F});
    g_CpuPairingCredit = 4;
    EXPECT_EQ(Step(), 36);
    // TRAP vectors start at 32, so number 15 uses 32 + 15 = 47.
    EXPECT_EQ(g_Cpu.pc, HandlerOf(47));
    EXPECT_EQ(m.PeekLong(kStack - 4), kCode + 2);
    EXPECT_EQ(g_CpuPairingCredit, 4u);
}

class IllegalOpcode : public ::testing::TestWithParam<uint16_t> {};

TEST_P(IllegalOpcode, TakesVectorFourAtTheOpcode) {
    TestMachine m;
    Load(m, {GetParam()});
    EXPECT_EQ(Step(), 36);
    EXPECT_EQ(g_Cpu.pc, HandlerOf(4));
    // The stacked PC is the opcode's own address, unlike TRAP, which stacks the address after
    // itself.
    EXPECT_EQ(m.PeekLong(kStack - 4), kCode);
}

// Besides ILLEGAL itself, the list has size or mode combinations that no instruction accepts, such
// as 0x42C0, a CLR with size field 3, and 0x48BA, a MOVEM store to a PC-relative address.
INSTANTIATE_TEST_SUITE_P(Opcodes, IllegalOpcode,
                         ::testing::Values<uint16_t>(0x4AFA, 0x4AFB, 0x4AFC, 0x4E74, 0x42C0, 0x4848, 0x48BA, 0x4C00,
                                                     0x5008, 0x50FA));

}  // namespace
