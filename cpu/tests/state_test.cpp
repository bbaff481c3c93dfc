// The debugger's accesses, which leave the engine untouched, and the elapsed-cycle count.
#include <gtest/gtest.h>

#include "cpu/tests/test_handlers.h"
#include "cpu/tests/test_machine.h"

namespace {

// The callback really runs and logs the elapsed count, 500, as its position. The bus error it
// signals and the 8 wait states it charges must not outlive the poke, or the next instruction
// would inherit them.
TEST(CpuState, PokeOfAnIoRegisterLeavesNoPendingBusError) {
    TestMachine m(TestMachine::kWithIo);
    TestMachine::ioSignalBusError = true;
    TestMachine::ioWaitStates = 8;
    g_Cpu.elapsedCycles = 500;
    EXPECT_EQ(CpuPokeByte(TestMachine::kIoLow + 1, 7), 0u);
    ASSERT_EQ(TestMachine::ioLog.size(), 1u);
    EXPECT_EQ(TestMachine::ioLog[0].value, 7u);
    EXPECT_EQ(TestMachine::ioLog[0].position, 500);
    EXPECT_EQ(g_CpuBusErrorPending, 0);
    EXPECT_EQ(g_CpuCyclesLeft, 0);
}

// 0xFFFFFFFF can't be a 16-bit value, so it marks an address without plain memory. Had the
// callback run, its 0x1234 would have come back and the log would hold an entry.
TEST(CpuState, MemoryPeekRunsNoRegisterHandler) {
    TestMachine m(TestMachine::kWithIo);
    TestMachine::ioSignalBusError = true;
    TestMachine::ioReadValue = 0x1234;
    m.PokeWord(0x400, 0xBEEF);
    EXPECT_EQ(CpuPeekMemoryWord(TestMachine::kIoLow), 0xFFFFFFFFu);
    EXPECT_TRUE(TestMachine::ioLog.empty());
    EXPECT_EQ(g_CpuBusErrorPending, 0);
    EXPECT_EQ(CpuPeekMemoryWord(0xAB000400), 0xBEEFu) << "the top address byte is not looked at";
    EXPECT_EQ(CpuPeekMemoryWord(0xAB000401), 0xBEEFu) << "the word an odd address lies in";
    EXPECT_EQ(CpuPeekMemoryWord(0x400000), 0xFFFFFFFFu);
}

TEST(CpuState, TakeElapsedCyclesOutsideARun) {
    TestMachine m;
    g_Cpu.elapsedCycles = 1234;
    EXPECT_EQ(CpuElapsedCycles(), 1234);
    EXPECT_EQ(CpuTakeElapsedCycles(), 1234);
    EXPECT_EQ(g_Cpu.elapsedCycles, 0);
}

// A global, because ioHook is a plain function pointer and so accepts only a lambda without
// captures.
int32_t g_taken;

// The elapsed count is preset after Start, which zeroes it. Of the 16-cycle budget, 8 have passed
// when the callback takes the count; the other 8 are the second half of the read and the last
// MOVEQ.
TEST(CpuState, TakeElapsedCyclesFromACallbackRestartsTheCount) {
    TestMachine m(TestMachine::kWithIo);
    test_ops::InstallAll();
    m.PokeCode(0x1000, {0x7201, test_ops::kIoRead, 0x7202});
    m.Start(0x1000);
    g_Cpu.a[1] = TestMachine::kIoLow;
    g_Cpu.elapsedCycles = 100;
    TestMachine::ioHook = [] { g_taken = CpuTakeElapsedCycles(); };
    CpuRun(16);
    EXPECT_EQ(g_taken, 100 + 4 + 4);  // MOVEQ, then 4 charged before the read
    EXPECT_EQ(g_Cpu.elapsedCycles, 4 + 4) << "the rest of the slice after the take";
}

}  // namespace
