// Save and load of the CPU state, and debugger accesses that leave the engine untouched.
#include <gtest/gtest.h>

#include <vector>

#include "cpu/tests/test_handlers.h"
#include "cpu/tests/test_machine.h"

namespace {

TEST(CpuState, SaveAndLoadCopyFieldsNotPointers) {
    TestMachine m;
    g_Cpu.d[2] = 0x22;
    g_Cpu.a[5] = 0x55;
    g_Cpu.otherSp = 0x1234;
    g_Cpu.pc = 0x4000;
    g_Cpu.elapsedCycles = -77;
    g_Cpu.pendingIrq = 0x11;
    g_Cpu.irqVector[6] = 31;
    g_Cpu.sr = 0x2715;
    std::vector<unsigned char> image(CpuStateSize());
    EXPECT_EQ(CpuStateSize(), sizeof(CpuContext));
    CpuSaveState(image.data());
    CpuContext saved;
    std::memcpy(&saved, image.data(), sizeof saved);
    EXPECT_EQ(saved.current.fetch, nullptr);
    EXPECT_EQ(saved.resetCallback, nullptr);
    EXPECT_EQ(saved.d[2], 0x22u);

    const CpuMaps maps = g_Cpu.supervisor;
    std::memset(&g_Cpu.regs, 0, sizeof g_Cpu.regs);
    g_Cpu.sr = 0;
    CpuLoadState(image.data());
    EXPECT_EQ(g_Cpu.supervisor.fetch, maps.fetch) << "maps are kept";
    EXPECT_EQ(g_Cpu.a[5], 0x55u);
    EXPECT_EQ(g_Cpu.otherSp, 0x1234u);
    EXPECT_EQ(g_Cpu.pc, 0x4000u);
    EXPECT_EQ(g_Cpu.elapsedCycles, -77);
    EXPECT_EQ(g_Cpu.pendingIrq, 0x11);
    EXPECT_EQ(g_Cpu.irqVector[6], 31);
    EXPECT_EQ(g_Cpu.sr, 0x2715);
}

TEST(CpuState, PeekOfAnIoRegisterLeavesNoPendingBusError) {
    TestMachine m(TestMachine::kWithIo);
    TestMachine::ioSignalBusError = true;
    TestMachine::ioWaitStates = 8;
    TestMachine::ioReadValue = 0x1234;
    g_Cpu.elapsedCycles = 500;
    EXPECT_EQ(CpuPeekWord(TestMachine::kIoLow), 0x1234u);
    ASSERT_EQ(TestMachine::ioLog.size(), 1u);
    EXPECT_EQ(TestMachine::ioLog[0].position, 500);
    EXPECT_EQ(g_CpuBusErrorPending, 0);
    EXPECT_EQ(g_CpuCyclesLeft, 0);
    EXPECT_EQ(CpuPokeByte(TestMachine::kIoLow + 1, 7), 0u);
    EXPECT_EQ(g_CpuBusErrorPending, 0);
}

TEST(CpuState, MemoryPeekRunsNoRegisterHandler) {
    TestMachine m(TestMachine::kWithIo);
    TestMachine::ioSignalBusError = true;
    TestMachine::ioReadValue = 0x1234;
    m.PokeWord(0x400, 0xBEEF);
    EXPECT_EQ(CpuPeekMemoryWord(TestMachine::kIoLow), 0xFFFFFFFFu);
    EXPECT_TRUE(TestMachine::ioLog.empty());
    EXPECT_EQ(g_CpuBusErrorPending, 0);
    EXPECT_EQ(CpuPeekMemoryWord(0xAB000401), 0xBEEFu) << "the word an odd address lies in";
    EXPECT_EQ(CpuPeekMemoryWord(0x400000), 0xFFFFFFFFu);
}

TEST(CpuState, PeekReadsPlainMemoryAndMissesGiveAllOnes) {
    TestMachine m;
    m.PokeWord(0x400, 0xBEEF);
    EXPECT_EQ(CpuPeekWord(0xAB000400), 0xBEEFu);
    EXPECT_EQ(CpuPeekWord(0x400000), 0xFFFFFFFFu);
}

TEST(CpuState, TakeElapsedCyclesOutsideARun) {
    TestMachine m;
    g_Cpu.elapsedCycles = 1234;
    EXPECT_EQ(CpuElapsedCyclesSelect(0), 1234);
    EXPECT_EQ(CpuElapsedCyclesSelect(1), 1234);
    EXPECT_EQ(g_Cpu.elapsedCycles, 0);
}

int32_t g_taken;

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
