// Line B beyond the tables: which opcodes are instructions, the prefetch latch and the
// latch-free word immediate of CMPA.W, EOR's capturing write, wait states, and faults, which end
// the instruction at the faulting access.
#include <algorithm>
#include <vector>

#include "cpu/cmp_eor/tests/cmp_eor_fixture.h"

namespace cmp_eor_test {
namespace {

// ---- decoding -------------------------------------------------------------------------------

TEST_F(LineBTest, UnusedCombinationsOfBothHalvesAreIllegal) {
    const uint16_t illegal[] = {
        0xB008, 0xB00F, 0xB03D, 0xB03F, 0xB07D, 0xB0BD, 0xB0FD, 0xB0FF, 0xB13A,
        0xB13F, 0xB17A, 0xB1BA, 0xB1FD, 0xB208, 0xB408, 0xB608, 0xB7FD,  // register fields 0-3
        0xB808, 0xB80F, 0xB83D, 0xB83F, 0xB87D, 0xB8BD, 0xB8FD, 0xB9FD, 0xB93A,
        0xB93F, 0xB97A, 0xB97F, 0xB9BA, 0xB9BF, 0xBE08, 0xBFBF, 0xBFFF,  // register fields 4-7
    };
    const uint16_t legal[] = {
        0xB000, 0xB03C, 0xB048, 0xB139, 0xB108, 0xB10F, 0xB0FC, 0xB1FC, 0xB1C8, 0xB7B9,
        0xB800, 0xB83C, 0xB848, 0xB939, 0xB908, 0xBF0F, 0xB8FC, 0xBFFC, 0xBFB9, 0xBF88,
    };
    for (uint16_t op : illegal) EXPECT_EQ(g_OpcodeTable[op], IllegalInstruction) << std::hex << op;
    for (uint16_t op : legal) EXPECT_NE(g_OpcodeTable[op], IllegalInstruction) << std::hex << op;
}

// Both halves of the line run the same handler per form, so the same instruction with another
// register field differs only in that register.
TEST_F(LineBTest, EveryRegisterFieldComparesItsOwnRegister) {
    for (unsigned field = 0; field < 8; ++field) {
        Load({LineB(field, kCmpW, 0x3C), 0x1234});
        for (unsigned i = 0; i < 8; ++i) g_Cpu.d[i] = 0x5555;
        g_Cpu.d[field] = 0x1234;
        Step();
        EXPECT_EQ(Ccr(), Z) << "field " << field;
    }
}

// ---- instruction stream and the prefetch latch ------------------------------------------------

// MOVE.W D1,(A2) stores into the next instruction's word at kCode + 4; a latched first extension
// word is the word as it was, the word immediate of CMPA.W the word now in memory.
struct LatchCase {
    const char* name;
    std::vector<uint16_t> compare;  // at kCode + 2
    uint16_t store;                 // MOVE.W D1,(A2) or MOVE.L D1,(A2)
    uint32_t d1;                    // what the store writes
    uint32_t an;                    // A0 (the compare's register for CMPA, Dn value for CMP)
    uint8_t ccr;
};
const LatchCase kLatchCases[] = {
    {"CmpaWordImmediateFromMemory", {LineB(0, kCmpaW, 0x3C), 0x1111}, 0x3481, 0x2222, 0x2222, Z},
    {"CmpaWordImmediateFromMemoryA4", {LineB(4, kCmpaW, 0x3C), 0x1111}, 0x3481, 0x2222, 0x2222, Z},
    {"CmpaLongHighWordFromLatchLowFromMemory",
     {LineB(0, kCmpaL, 0x3C), 0x1111, 0x3333},
     0x2481,
     0x22224444,
     0x11114444,
     Z},
    {"CmpWordImmediateFromLatch", {LineB(0, kCmpW, 0x3C), 0x1111}, 0x3481, 0x2222, 0x1111, Z},
    {"CmpLongHighWordFromLatchLowFromMemory",
     {LineB(5, kCmpL, 0x3C), 0x1111, 0x3333},
     0x2481,
     0x22224444,
     0x11114444,
     Z},
};

TEST_F(LineBTest, ImmediatesAfterAStoreIntoThem) {
    for (const LatchCase& c : kLatchCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> code = {c.store};
        code.insert(code.end(), c.compare.begin(), c.compare.end());
        Load(code);
        g_Cpu.d[1] = c.d1;
        g_Cpu.a[2] = kCode + 4;
        const unsigned reg = (c.compare[0] >> 9) & 7;
        const bool cmpa = (c.compare[0] & 0xC0) == 0xC0;
        (cmpa ? g_Cpu.a[reg] : g_Cpu.d[reg]) = c.an;
        Step();
        Step();
        EXPECT_EQ(Ccr(), c.ccr);
        EXPECT_EQ(g_Cpu.pc, kCode + 2 + 2 * c.compare.size());
    }
}

// EOR's write arms the latch: the next instruction's opcode and first extension word run as they
// were, its second extension word as written.
TEST_F(LineBTest, EorIntoTheNextInstruction) {
    struct Case {
        uint32_t target;  // the word EOR changes
        uint32_t d7;      // what MOVE.L #$00010002,D7 then loads
    };
    for (const Case& c : {Case{kCode + 2, 0x00010002}, Case{kCode + 4, 0x00010002}, Case{kCode + 6, 0x00010003}}) {
        Load({LineB(0, kEorW, 0x10), 0x2E3C, 0x0001, 0x0002});
        g_Cpu.d[0] = 1;
        g_Cpu.a[0] = c.target;
        Step();
        Step();
        EXPECT_EQ(g_Cpu.d[7], c.d7) << std::hex << c.target;
        EXPECT_EQ(m.PeekWord(c.target) ^ 1, c.target == kCode + 2 ? 0x2E3Cu : c.target == kCode + 4 ? 1u : 2u);
    }
}

// ---- wait states ------------------------------------------------------------------------------

TEST_F(LineBTest, WaitStatesComeOnTopAndMoveLaterAccesses) {
    struct Case {
        uint16_t opcode;
        int32_t cycles;
        std::vector<int32_t> positions;
    };
    const Case cases[] = {
        {LineB(4, kEorW, 0x10), 8 + 3 + 3 + 4, {8, 11}},  // the write after the read's wait states
        {Cmpm(6, kEorW, 0), 20, {0, 3}},                  // both reads at the start; 18 rounded
        {LineB(0, kCmpaW, 0x10), 16, {0}},                // 13 rounded
        {LineB(1, kCmpB, 0x10), 4 + 3 + 4, {4}},          // CMP does not round
    };
    for (const Case& c : cases) {
        Load({c.opcode});
        for (uint32_t& an : g_Cpu.a) an = 0xFF8100;
        TestMachine::ioWaitStates = 3;
        TestMachine::ioLog.clear();
        EXPECT_EQ(Step(), c.cycles) << std::hex << c.opcode;
        ASSERT_EQ(TestMachine::ioLog.size(), c.positions.size()) << std::hex << c.opcode;
        for (size_t i = 0; i < c.positions.size(); ++i) EXPECT_EQ(TestMachine::ioLog[i].position, c.positions[i]);
    }
}

// ---- faults -------------------------------------------------------------------------------------

class LineBFaultTest : public LineBTest {};

// A word or long read at an odd address: the address error with the codes from before the
// instruction, the PC of the next instruction, (An)+ unstepped, -(An) stepped; nothing after it.
struct ReadFault {
    const char* name;
    uint16_t opcode;
    unsigned reg;  // the source register, at kData + 1
    uint32_t regAfter;
    uint32_t faultAddress;
    int32_t cycles;  // charged before the read, then the fault's 56
};
const ReadFault kReadFaults[] = {
    {"CmpW_PostIncrementKept", LineB(0, kCmpW, 0x19), 1, kData + 1, kData + 1, 4 + 56},
    {"CmpW_PreDecrementStepped", LineB(4, kCmpW, 0x21), 1, kData - 1, kData - 1, 8 + 56},
    {"CmpL_PreDecrementStepped", LineB(6, kCmpL, 0x21), 1, kData - 3, kData - 3, 12 + 56},
    {"CmpaW_PostIncrementKept", LineB(0, kCmpaW, 0x19), 1, kData + 1, kData + 1, 56},
    {"CmpaW_PreDecrementStepped", LineB(5, kCmpaW, 0x21), 1, kData - 1, kData - 1, 56},
    {"EorW_PostIncrementKept", LineB(0, kEorW, 0x19), 1, kData + 1, kData + 1, 8 + 56},
    {"EorL_PreDecrementStepped", LineB(7, kEorL, 0x21), 1, kData - 3, kData - 3, 16 + 56},
};

TEST_F(LineBFaultTest, OddReadEndsTheInstructionAtTheRead) {
    for (const ReadFault& c : kReadFaults) {
        SCOPED_TRACE(c.name);
        Load({c.opcode}, 0x2700 | X | N | V);
        g_Cpu.a[c.reg] = kData + 1;
        m.PokeLong(kData - 4, 0x11111111);
        m.PokeLong(kData, 0x22222222);
        m.PokeLong(kData + 4, 0x33333333);
        const std::vector<uint8_t> ram = m.ram;
        EXPECT_EQ(Step(), c.cycles);
        EXPECT_EQ(g_Cpu.a[c.reg], c.regAfter);
        EXPECT_EQ(g_Cpu.pc, HandlerOf(3));
        EXPECT_EQ(g_Cpu.a[7], kFrame);
        ExpectFaultFrame(m, c.opcode, c.faultAddress, 0x2700 | X | N | V, kCode + 2);
        EXPECT_EQ(Ccr(), X | N | V);
        EXPECT_TRUE(std::equal(ram.begin() + kData - 4, ram.begin() + kData + 8, m.ram.begin() + kData - 4));
    }
}

// CMPM: a fault at the source read ends the instruction before the destination is read; a fault
// at the destination read comes after the source's step.
TEST_F(LineBFaultTest, CmpmFaultAtTheSourceReadStopsThere) {
    Load({Cmpm(0, kEorW, 1)}, 0x2700 | Z);
    g_Cpu.a[1] = kData + 1;
    g_Cpu.a[0] = kData + 0x10;
    EXPECT_EQ(Step(), 56);
    EXPECT_EQ(g_Cpu.a[1], kData + 1);
    EXPECT_EQ(g_Cpu.a[0], kData + 0x10);
    EXPECT_EQ(FrameLong(2), kData + 1);
    EXPECT_EQ(FrameWord(8), 0x2700u | Z);
    EXPECT_EQ(Ccr(), Z);
}

TEST_F(LineBFaultTest, CmpmFaultAtTheDestinationReadAfterTheSourceStep) {
    Load({Cmpm(5, kEorL, 1)}, 0x2700 | C);
    g_Cpu.a[1] = kData;
    g_Cpu.a[5] = kData + 0x11;
    EXPECT_EQ(Step(), 56);
    EXPECT_EQ(g_Cpu.a[1], kData + 4);
    EXPECT_EQ(g_Cpu.a[5], kData + 0x11);
    EXPECT_EQ(FrameLong(2), kData + 0x11);
    EXPECT_EQ(FrameWord(8), 0x2700u | C);
}

// EOR's write raising a bus error stacks the new codes; (An)+ has been stepped.
TEST_F(LineBFaultTest, EorWriteBusErrorStacksTheNewCodes) {
    Load({LineB(2, kEorW, 0x18)});
    g_Cpu.d[2] = 0x8000;
    g_Cpu.a[0] = 0xFF8100;
    TestMachine::ioReadValue = 0x0001;
    TestMachine::ioHook = [] { TestMachine::ioSignalBusError = true; };  // the read passes, the write faults
    EXPECT_EQ(Step(), 8 + 56);
    ASSERT_EQ(TestMachine::ioLog.size(), 2u);
    EXPECT_TRUE(TestMachine::ioLog[1].write);
    EXPECT_EQ(TestMachine::ioLog[1].value, 0x8001u);
    EXPECT_EQ(g_Cpu.pc, HandlerOf(2));
    EXPECT_EQ(g_Cpu.a[0], 0xFF8102u);
    EXPECT_EQ(FrameWord(8), 0x2700u | N);
}

// A read nothing covers gives all ones and no fault; the write there is the bus error.
TEST_F(LineBFaultTest, EorWhereNoRegionIsFaultsAtTheWrite) {
    Load({LineB(0, kEorB, 0x39), 0x0050, 0x0000});
    g_Cpu.d[0] = 0x0F;
    EXPECT_EQ(Step(), 16 + 56);
    EXPECT_EQ(g_Cpu.pc, HandlerOf(2));
    EXPECT_EQ(FrameLong(2), 0x500000u);
    EXPECT_EQ(FrameWord(8), 0x2700u | N);  // $FF ^ $0F = $F0
}

// The stack pointer stepped by the faulting instruction is the user one; the supervisor stack
// pointer keeps pointing at the frame.
TEST_F(LineBFaultTest, SteppedUserStackPointerNeverLandsOnTheFrame) {
    Load({LineB(4, kCmpW, 0x27)}, 0x0000 | V);  // CMP.W -(A7),D4 in user mode
    g_Cpu.a[7] = kUserStack + 1;
    EXPECT_EQ(Step(), 8 + 56);
    EXPECT_EQ(g_Cpu.a[7], kFrame);
    EXPECT_EQ(g_Cpu.otherSp, kUserStack - 1);
    EXPECT_EQ(FrameLong(2), kUserStack - 1);
    EXPECT_EQ(FrameWord(8), 0x0000u | V);

    Load({LineB(0, kCmpW, 0x1F)}, 0x0000);  // CMP.W (A7)+,D0, the read a bus error
    g_Cpu.a[7] = 0xFF8100;
    TestMachine::ioSignalBusError = true;
    EXPECT_EQ(Step(), 4 + 56);
    EXPECT_EQ(g_Cpu.a[7], kFrame);
    EXPECT_EQ(g_Cpu.otherSp, 0xFF8102u);
    EXPECT_EQ(g_Cpu.pc, HandlerOf(2));
}

}  // namespace
}  // namespace cmp_eor_test
