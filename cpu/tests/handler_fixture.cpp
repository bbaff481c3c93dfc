#include "cpu/tests/handler_fixture.h"

#include "cpu/opcode_table.h"

namespace handler_test {

void Place(TestMachine& m, const std::vector<uint16_t>& code, uint16_t sr) {
    m.SetVectors(kHandlers);
    m.PokeCode(kCode, code);
    const bool supervisor = sr & 0x2000;
    m.Start(kCode, supervisor ? kStack : kUserStack, sr);
    g_Cpu.otherSp = supervisor ? kUserStack : kStack;
}

void Load(TestMachine& m, const std::vector<uint16_t>& code, uint16_t sr) {
    Place(m, code, sr);
    g_Cpu.a[0] = kData;
}

int32_t Step(int32_t budget) {
    const int32_t before = g_Cpu.elapsedCycles;
    CpuRun(budget);
    return g_Cpu.elapsedCycles - before;
}

void ExpectFaultFrame(const TestMachine& m, uint16_t opcode, uint32_t faultAddress, uint16_t stackedSr,
                      uint32_t stackedPc) {
    EXPECT_EQ(m.PeekWord(kFrame + 0), (opcode & 0xFFE0u) | 5u);
    EXPECT_EQ(m.PeekLong(kFrame + 2), faultAddress);
    EXPECT_EQ(m.PeekWord(kFrame + 6), opcode);
    EXPECT_EQ(m.PeekWord(kFrame + 8), stackedSr);
    EXPECT_EQ(m.PeekLong(kFrame + 10), stackedPc);
}

void ExpectCycles(const CycleCase& c) {
    TestMachine m;
    Load(m, c.code);
    g_CpuPairingCredit = 4;
    g_CpuNominalCycles = 0xDEAD;
    EXPECT_EQ(Step(), static_cast<int32_t>((c.cycles + 3) & ~3u)) << c.name;
    EXPECT_EQ(g_CpuNominalCycles, c.nominal) << c.name;
    EXPECT_EQ(g_CpuPairingCredit, c.keepsCredit ? 4u : 0u) << c.name;
}

uint32_t ExpectClaimsExactly(uint32_t line, bool (*isInstruction)(uint16_t opcode)) {
    uint32_t claimed = 0;
    for (uint32_t op = line; op < line + 0x1000; ++op) {
        const bool legal = g_OpcodeTable[op] != IllegalInstruction;
        EXPECT_EQ(legal, isInstruction(static_cast<uint16_t>(op))) << std::hex << op;
        claimed += legal;
    }
    return claimed;
}

}  // namespace handler_test
