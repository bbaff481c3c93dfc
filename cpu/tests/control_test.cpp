// Branches, MOVEQ and the line A/F traps.
#include <gtest/gtest.h>

#include "test_machine.h"

namespace {

TEST(Moveq, SetsRegisterAndFlags) {
    TestMachine m;
    m.PokeCode(0x1000, {0x76FF, 0x7000});  // MOVEQ #-1,D3 ; MOVEQ #0,D0
    m.Start(0x1000);
    g_Cpu.sr = 0x2710;  // X set
    g_Cpu.d[0] = 5;
    EXPECT_EQ(CpuRun(0), kCpuRunNormal);
    EXPECT_EQ(g_Cpu.d[3], 0xFFFFFFFFu);
    EXPECT_EQ(g_Cpu.sr & 0x1F, 0x18);  // X kept, N set
    EXPECT_EQ(g_Cpu.elapsedCycles, 4);
    EXPECT_EQ(CpuRun(0), kCpuRunNormal);
    EXPECT_EQ(g_Cpu.d[0], 0u);
    EXPECT_EQ(g_Cpu.sr & 0x1F, 0x14);  // X kept, Z set
    EXPECT_EQ(g_Cpu.pc, 0x1004u);
}

}  // namespace
