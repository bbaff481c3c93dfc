// Access routines: map search, split longs, callbacks, access faults and their frames.
#include <gtest/gtest.h>

#include "cpu/kit/kit.h"
#include "cpu/tests/test_handlers.h"
#include "cpu/tests/test_machine.h"

namespace {

using namespace kit;

constexpr uint32_t kCode = 0x1000;
constexpr uint32_t kStack = 0x8000;
// Where the stack pointer ends after one access fault: the frame is 14 bytes long.
constexpr uint32_t kFrame = kStack - 14;

// Moves used as probes of the access paths.
constexpr uint16_t kMoveWAbsWToD0 = 0x3038;     // MOVE.W (xxx).W,D0
constexpr uint16_t kMoveLAbsLToD0 = 0x2039;     // MOVE.L (xxx).L,D0
constexpr uint16_t kMoveLD0ToAbsL = 0x23C0;     // MOVE.L D0,(xxx).L
constexpr uint16_t kMoveBAbsLToD0 = 0x1039;     // MOVE.B (xxx).L,D0
constexpr uint16_t kMoveWPostIncToD1 = 0x3218;  // MOVE.W (A0)+,D1

class Bus : public ::testing::Test {
protected:
    // The options choose the memory map of the machine, so a derived fixture can run with another
    // map and the same handlers.
    explicit Bus(unsigned options = TestMachine::kWithIo) : m(options) {
        test_ops::InstallAll();
        TestMachine::Install(kMoveWAbsWToD0, Move<Word, Mode::AbsW, Mode::Dn, 0>);
        TestMachine::Install(kMoveLAbsLToD0, Move<Long, Mode::AbsL, Mode::Dn, 0>);
        TestMachine::Install(kMoveLD0ToAbsL, Move<Long, Mode::Dn, Mode::AbsL, 0>);
        TestMachine::Install(kMoveBAbsLToD0, Move<Byte, Mode::AbsL, Mode::Dn, 0>);
        // The source register is in the low three bits of the opcode, so adding r installs the
        // same move for (A0)+ to (A7)+.
        for (uint32_t r = 0; r < 8; ++r)
            TestMachine::Install(kMoveWPostIncToD1 + r, Move<Word, Mode::PostInc, Mode::Dn, 1>);
        m.SetVectors();
        m.Start(kCode, kStack);
    }
    TestMachine m;
};

class BusWithLogger : public Bus {
protected:
    BusWithLogger() : Bus(TestMachine::kWithWriteLogger) {}
};

TEST_F(Bus, AddressErrorFrameOfAnOddWordRead) {
    g_Cpu.d[0] = 0x12345678;
    g_Cpu.sr = 0x2704;
    m.PokeCode(kCode, {kMoveWAbsWToD0, 0x0001});
    CpuRun(0);
    EXPECT_EQ(g_Cpu.a[7], kFrame);
    EXPECT_EQ(m.PeekWord(kFrame + 0), 0x3025u);
    // Behind its first word the frame holds the access address at +2, the opcode at +6, SR at +8
    // and the PC at +10.
    EXPECT_EQ(m.PeekLong(kFrame + 2), 0x000001u);
    EXPECT_EQ(m.PeekWord(kFrame + 6), 0x3038u);
    EXPECT_EQ(m.PeekWord(kFrame + 8), 0x2704u);
    // The extension word has already been read, so the stacked PC is past it.
    EXPECT_EQ(m.PeekLong(kFrame + 10), kCode + 4);
    EXPECT_EQ(g_Cpu.d[0], 0x12345678u) << "the instruction ends at the faulting read";
    // 8 cycles are charged before the read and 56 for the fault.
    EXPECT_EQ(g_Cpu.elapsedCycles, 8 + 56);
    // Vector n of the test machine points to 0x40000 + 4 * n, so the PC shows which exception was
    // taken; 3 is the address error.
    EXPECT_EQ(g_Cpu.pc, 0x40000u + 4 * 3);
}

TEST_F(Bus, TopAddressByteIsIgnored) {
    m.PokeWord(0x100, 0xBEEF);
    m.PokeWord(0x102, 0xCAFE);
    // The address 0x12000100 reaches 0x000100, as the 68000 has 24 address lines.
    m.PokeCode(kCode, {kMoveLAbsLToD0, 0x1200, 0x0100});
    CpuRun(0);
    EXPECT_EQ(g_Cpu.d[0], 0xBEEFCAFEu);
}

TEST_F(Bus, UnmappedReadsGiveAllOnes) {
    struct Case {
        uint16_t opcode;
        uint32_t expected;
    };
    for (const Case& c : {Case{kMoveBAbsLToD0, 0x000000FFu}, Case{kMoveLAbsLToD0, 0xFFFFFFFFu}}) {
        m.PokeCode(kCode, {c.opcode, 0x0020, 0x0000});
        // The previous case moved the PC on, so the machine is started again at kCode.
        m.Start(kCode, kStack);
        g_Cpu.d[0] = 0;
        CpuRun(0);
        EXPECT_EQ(g_Cpu.d[0], c.expected);
    }
    EXPECT_EQ(CpuPeekMemoryWord(0x200000), 0xFFFFFFFFu);
}

TEST_F(Bus, LongReadAtTheEndOfARegionTakesTheNextWordElsewhere) {
    m.PokeWord(TestMachine::kRamSize - 2, 0x1234);
    // The long starts at 0x0FFFFE, the last word of RAM. Its low half lies at 0x100000, where
    // nothing is mapped, and reads as 0xFFFF.
    m.PokeCode(kCode, {kMoveLAbsLToD0, 0x000F, 0xFFFE});
    CpuRun(0);
    EXPECT_EQ(g_Cpu.d[0], 0x1234FFFFu);
}

TEST_F(Bus, LongReadFromACallbackIsTwoWordCallsFourCyclesApart) {
    m.PokeCode(kCode, {kMoveLAbsLToD0, 0x00FF, 0x8000});
    CpuRun(0);
    ASSERT_EQ(TestMachine::ioLog.size(), 2u);
    EXPECT_EQ(TestMachine::ioLog[0].address, 0xFF8000u);
    EXPECT_EQ(TestMachine::ioLog[1].address, 0xFF8002u);
    EXPECT_EQ(TestMachine::ioLog[0].position, 12);  // MOVE.L (xxx).L charges 12 before its read
    // The clock moves on by 4 between the two halves, so a device sees the second word at its own
    // time.
    EXPECT_EQ(TestMachine::ioLog[1].position, 16);
}

TEST_F(Bus, LongWriteWithNeitherWordMappedIsABusError) {
    g_Cpu.d[0] = 0x11112222;
    m.PokeCode(kCode, {kMoveLD0ToAbsL, 0x0020, 0x0000});
    CpuRun(0);
    EXPECT_EQ(g_Cpu.a[7], kFrame);
    // Unlike an unmapped read, which gives all ones, an unmapped write faults. The frame names the
    // address of the high word, which is tried first.
    EXPECT_EQ(m.PeekLong(kFrame + 2), 0x200000u);
    EXPECT_EQ(g_Cpu.pc, 0x40000u + 4 * 2);
}

TEST_F(Bus, LongWriteIsCheckedPerWordHighWordFirst) {
    g_Cpu.d[0] = 0x11112222;
    const uint32_t last = TestMachine::kRamSize - 2;
    m.PokeCode(kCode, {kMoveLD0ToAbsL, 0x000F, 0xFFFE});
    CpuRun(0);
    EXPECT_EQ(m.PeekWord(last), 0x1111u) << "the mapped high word is written";
    EXPECT_EQ(g_Cpu.a[7], kFrame) << "the unmapped low word is a bus error";
    // The reported address is that of the low word, 0x100000, and not the start of the long.
    EXPECT_EQ(m.PeekLong(kFrame + 2), TestMachine::kRamSize);
}

TEST_F(BusWithLogger, WriteReachesEveryMatchingEntryInListOrder) {
    g_Cpu.a[0] = 0x800;
    g_Cpu.d[0] = 0xABCD;
    m.PokeCode(kCode, {test_ops::kStoreWord});
    CpuRun(0);
    // The RAM and the logger both cover this address, and one store has to reach the two of them.
    EXPECT_EQ(m.PeekWord(0x800), 0xABCDu);
    ASSERT_EQ(TestMachine::ioLog.size(), 1u);
    EXPECT_EQ(TestMachine::ioLog[0].value, 0xABCDu);
}

TEST_F(BusWithLogger, PokeChangesOnlyTheFirstMatchingEntry) {
    EXPECT_NE(CpuPokeByte(0x801, 0x5A), 0xFFFFFFFFu);
    // 0x801 is the odd address, so the byte is the low half of the word at 0x800.
    EXPECT_EQ(m.PeekWord(0x800) & 0xFF, 0x5Au);
    // The RAM entry comes first and takes the poke; the logger behind it is not called, in
    // contrast to a store by the CPU.
    EXPECT_TRUE(TestMachine::ioLog.empty());
    EXPECT_EQ(CpuPokeByte(0x300000, 1), 0xFFFFFFFFu);
}

TEST_F(Bus, BusErrorFromACallbackStepsPostIncrementAndStopsTheInstruction) {
    TestMachine::ioSignalBusError = true;
    TestMachine::ioReadValue = 0x4444;
    g_Cpu.a[0] = TestMachine::kIoLow;
    g_Cpu.d[1] = 0x99999999;
    m.PokeCode(kCode, {kMoveWPostIncToD1});
    CpuRun(0);
    // The access itself took place before the error was noticed, so A0 has stepped by 2, while D1
    // is never loaded.
    EXPECT_EQ(g_Cpu.a[0], TestMachine::kIoLow + 2);
    EXPECT_EQ(g_Cpu.d[1], 0x99999999u);
    EXPECT_EQ(m.PeekLong(kFrame + 10), kCode + 2);
    EXPECT_EQ(m.PeekLong(kFrame + 2), TestMachine::kIoLow);
}

TEST_F(Bus, AddressErrorLeavesPostIncrementUnchanged) {
    g_Cpu.a[0] = 0x2001;
    m.PokeCode(kCode, {kMoveWPostIncToD1});
    CpuRun(0);
    // An odd address is refused before any access, so A0 does not step; compare the bus error
    // case, where it does.
    EXPECT_EQ(g_Cpu.a[0], 0x2001u);
    EXPECT_EQ(m.PeekLong(kFrame + 2), 0x2001u);
}

TEST_F(Bus, AnyAccessFaultWithAnOddSupervisorStackHalts) {
    g_Cpu.a[7] = 0x7FFF;
    m.PokeCode(kCode, {kMoveWAbsWToD0, 0x0001});
    // The frame cannot be pushed to an odd stack, so the run halts although budget remains.
    EXPECT_EQ(CpuRun(100), kCpuRunHalted);
    // FinishRun sets bit 0 of the stored PC to mark the halt.
    EXPECT_EQ(g_Cpu.pc & 1, 1u);
}

TEST_F(Bus, CallbackSeesTheSlicePositionAndTheUnreadPc) {
    m.PokeCode(kCode, {0x7201, 0x7202, kMoveBAbsLToD0, 0x00FF, 0xFA01});
    g_Cpu.elapsedCycles = 1000;
    CpuRun(100);
    ASSERT_FALSE(TestMachine::ioLog.empty());
    EXPECT_EQ(TestMachine::ioLog[0].position, 1000 + 4 + 4 + 12);  // two MOVEQs, 12 before the read
    // Two one-word MOVEQs and a three-word MOVE make 10 bytes: the callback sees the PC behind the
    // whole instruction.
    EXPECT_EQ(TestMachine::ioLog[0].pc, kCode + 10);
}

TEST_F(Bus, WaitStatesFromACallbackAreCharged) {
    TestMachine::ioWaitStates = 4;
    g_Cpu.a[1] = TestMachine::kIoLow;
    m.PokeCode(kCode, {test_ops::kIoRead});
    CpuRun(0);
    EXPECT_EQ(g_Cpu.elapsedCycles, 12);
}

}  // namespace
