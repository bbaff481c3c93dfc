/*
 * Builds one-instruction test programs on a TestMachine, runs them and compares the outcome with
 * what a test expects. Placing code sets the vectors, pokes the words at kCode and starts the CPU,
 * after which registers and the pairing credit are filled in, because the start resets part of
 * that state. Results are read back from the global g_Cpu, from the machine's RAM and from the
 * static I/O log, so cases on one machine share them.
 */
#include "cpu/tests/handler_fixture.h"

#include "cpu/opcode_table.h"

namespace handler_test {

void Place(TestMachine& m, const std::vector<uint16_t>& code, uint16_t sr) {
    m.SetVectors(kHandlers);
    m.PokeCode(kCode, code);
    const bool supervisor = sr & 0x2000;
    m.Start(kCode, supervisor ? kStack : kUserStack, sr);
    // Start sets A7 but leaves otherSp alone, so the stack of the inactive mode is filled in here.
    // With sr 0x2700 A7 is kStack and otherSp kUserStack; with sr 0 they are exchanged.
    g_Cpu.otherSp = supervisor ? kUserStack : kStack;
}

void Load(TestMachine& m, const std::vector<uint16_t>& code, uint16_t sr) {
    Place(m, code, sr);
    g_Cpu.a[0] = kData;
}

uint32_t StartedIoTest::PlaceMoveCell(uint16_t line, const MoveSourceSetup& source,
                                      const MoveDestinationSetup& destination, uint32_t credit, uint32_t d1,
                                      uint32_t deviceReadValue) {
    std::vector<uint16_t> words = {static_cast<uint16_t>(line | destination.field | source.field)};
    // Source extension words come before destination ones, the order in which a 68000 MOVE fetches
    // them. One source word and two destination words make four words in all, so the function
    // returns 8.
    words.insert(words.end(), source.ext.begin(), source.ext.end());
    words.insert(words.end(), destination.ext.begin(), destination.ext.end());
    Code(words);
    m.Start(kCode, kStack);
    g_Cpu.d[0] = 0xF0;
    g_Cpu.d[1] = d1;
    g_Cpu.d[2] = 0x12345678;
    g_Cpu.d[3] = 0x1F0;
    g_Cpu.d[4] = 0x8000;
    g_Cpu.a[1] = source.a1;
    g_Cpu.a[2] = destination.a2;
    // Has to follow m.Start, which zeroes the credit.
    g_CpuPairingCredit = credit;
    TestMachine::ioLog.clear();
    TestMachine::ioReadValue = deviceReadValue;
    return static_cast<uint32_t>(2 * words.size());
}

void StartedIoTest::ExpectRegisterCase(const RegisterCase& c, MemoryUnit unit) {
    SCOPED_TRACE(c.name);
    const auto poke = [&](uint32_t address, uint32_t value) {
        unit == MemoryUnit::kByte ? m.PokeByte(address, value) : m.PokeWord(address, value);
    };
    const auto peek = [&](uint32_t address) {
        return unit == MemoryUnit::kByte ? uint32_t(m.PeekByte(address)) : m.PeekWord(address);
    };
    Code(c.code);
    m.Start(kCode, kStack);
    for (auto [reg, value] : c.before) g_Cpu.regs[reg] = value;
    for (auto [address, value] : c.memory) poke(address, value);
    TestMachine::ioLog.clear();
    Run();
    for (auto [reg, value] : c.after) EXPECT_EQ(g_Cpu.regs[reg], value) << "register " << reg;
    for (auto [address, value] : c.memoryAfter) EXPECT_EQ(peek(address), value) << address;
    ASSERT_EQ(TestMachine::ioLog.size(), c.deviceAccesses.size());
    for (size_t i = 0; i < c.deviceAccesses.size(); ++i) EXPECT_EQ(TestMachine::ioLog[i].address, c.deviceAccesses[i]);
    // Zeroes what the row wrote, so a later row on the same machine doesn't find it.
    for (auto [address, value] : c.memory) poke(address, 0);
    for (auto [address, value] : c.memoryAfter) poke(address, 0);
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
    // A marker value: unless the instruction stores its own nominal count, the comparison below
    // sees 0xDEAD.
    g_CpuNominalCycles = 0xDEAD;
    // Rounds up to a multiple of four: 6 becomes 9 & ~3 = 8, while 8 becomes 11 & ~3 and stays 8.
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
