/*
 * Provides the RAM, memory maps and I/O callbacks that the CPU engine runs against in tests. The
 * constructor points the maps in the global g_Cpu at this object's arrays and rebuilds the jump
 * table; code and vectors are then poked into RAM, and Start sets the entry state. Callbacks log
 * accesses and act on static settings, so one machine should exist at a time.
 */
#include "cpu/tests/test_machine.h"

#include <cstring>

// Static because the callbacks are free functions that receive no machine pointer. The constructor
// resets them, so settings for a test have to be made after it.
std::vector<TestMachine::IoAccess> TestMachine::ioLog;
uint32_t TestMachine::ioReadValue;
bool TestMachine::ioSignalBusError;
int32_t TestMachine::ioWaitStates;
bool TestMachine::ioEndRun;
int32_t TestMachine::ioRaiseLevel;
void (*TestMachine::ioHook)();

namespace {

void IoEffects() {
    if (TestMachine::ioWaitStates) g_CpuCyclesLeft -= TestMachine::ioWaitStates;
    if (TestMachine::ioSignalBusError) CpuSignalBusError();
    if (TestMachine::ioEndRun) CpuEndRun();
    if (TestMachine::ioRaiseLevel) CpuRaiseIrq(TestMachine::ioRaiseLevel, -1);
    if (TestMachine::ioHook) TestMachine::ioHook();
}

// The access is logged before the effects run, so position and PC are those at the moment of the
// access. The value is fetched last, which lets a hook change ioReadValue for the read in
// progress.
uint32_t IoRead(uint32_t address, const MemRegion*, int32_t position) {
    TestMachine::ioLog.push_back({false, address, 0, position, CpuCurrentPc()});
    IoEffects();
    return TestMachine::ioReadValue;
}

void IoWrite(uint32_t address, uint32_t value, const MemRegion*, int32_t position) {
    TestMachine::ioLog.push_back({true, address, value, position, CpuCurrentPc()});
    IoEffects();
}

}  // namespace

TestMachine::TestMachine(unsigned options) : ram(kRamSize + 16, 0) {
    ioLog.clear();
    ioReadValue = 0;
    ioSignalBusError = false;
    ioWaitStates = 0;
    ioEndRun = false;
    ioRaiseLevel = 0;
    ioHook = nullptr;
    uint8_t* base = ram.data();
    fetch_[0] = {0, kRamSize - 1, reinterpret_cast<uintptr_t>(base)};
    fetch_[1] = {kMapEnd, kMapEnd, 0};
    read_[0] = {0, kRamSize - 1, nullptr, nullptr, base};
    write_[0] = {0, kRamSize - 1, nullptr, nullptr, base};
    int reads = 1, writes = 1;
    if (options & kWithWriteLogger) write_[writes++] = {0, 0xFFF, nullptr, IoWrite, nullptr};
    if (options & kWithIo) {
        read_[reads++] = {kIoLow, kIoHigh, IoRead, nullptr, nullptr};
        write_[writes++] = {kIoLow, kIoHigh, nullptr, IoWrite, nullptr};
    }
    // Each map ends with a kMapEnd entry, placed after however many regions the options added.
    read_[reads] = {kMapEnd, kMapEnd, nullptr, nullptr, nullptr};
    write_[writes] = {kMapEnd, kMapEnd, nullptr, nullptr, nullptr};
    const CpuMaps maps = {fetch_, read_, read_, write_, write_};
    std::memset(&g_Cpu, 0, sizeof(g_Cpu));
    g_Cpu.supervisor = maps;
    g_Cpu.user = maps;
    g_Cpu.current = maps;
    CpuBuildJumpTable();
}

// Clears the map pointers in g_Cpu, which would otherwise refer to arrays of a destroyed object.
TestMachine::~TestMachine() { std::memset(&g_Cpu, 0, sizeof(g_Cpu)); }

// Words lie in RAM in the host's byte order, while longs are stored high word first.
void TestMachine::PokeWord(uint32_t address, uint32_t value) {
    const uint16_t w = static_cast<uint16_t>(value);
    std::memcpy(&ram[address], &w, 2);
}
void TestMachine::PokeLong(uint32_t address, uint32_t value) {
    PokeWord(address, value >> 16);
    PokeWord(address + 2, value);
}
uint32_t TestMachine::PeekWord(uint32_t address) const {
    uint16_t w;
    std::memcpy(&w, &ram[address], 2);
    return w;
}
uint32_t TestMachine::PeekLong(uint32_t address) const { return (PeekWord(address) << 16) | PeekWord(address + 2); }
void TestMachine::PokeCode(uint32_t address, const std::vector<uint16_t>& words) {
    for (uint16_t w : words) {
        PokeWord(address, w);
        address += 2;
    }
}
// Picks the byte out of its word by shifting, which works for either host byte order. With 0x1234
// at 0x400, address 0x400 gives 0x12 and 0x401 gives 0x34.
uint8_t TestMachine::PeekByte(uint32_t address) const {
    const uint32_t w = PeekWord(address & ~1u);
    return static_cast<uint8_t>((address & 1) ? w : w >> 8);
}
void TestMachine::PokeByte(uint32_t address, uint32_t value) {
    const uint32_t w = PeekWord(address & ~1u);
    PokeWord(address & ~1u, (address & 1) ? (w & 0xFF00) | (value & 0xFF) : (w & 0x00FF) | (value & 0xFF) << 8);
}

// Selects the maps by the S bit and clears the credit, prefetch latch, pending bus error and run
// flags, so nothing carries over from an earlier run. Data registers, A0 to A6 and otherSp keep
// their values.
void TestMachine::Start(uint32_t pc, uint32_t sp, uint16_t sr) {
    g_Cpu.pc = pc;
    g_Cpu.a[7] = sp;
    g_Cpu.sr = sr;
    g_Cpu.pendingIrq = 0;
    g_Cpu.elapsedCycles = 0;
    g_Cpu.current = (sr & 0x2000) ? g_Cpu.supervisor : g_Cpu.user;
    g_CpuPairingCredit = 0;
    g_CpuNominalCycles = 0;
    g_CpuPrefetchLatch.pos = kLatchNone;
    g_CpuBusErrorPending = 0;
    g_CpuRunFlags = 0;
}

// Begins at vector 2 because 0 and 1 are the reset stack pointer and PC. Handlers are four bytes
// apart and don't return: execution slides through the MOVEQs into the next entry, changing D7 but
// not the registers tests check.
void TestMachine::SetVectors(uint32_t handlerBase) {
    for (uint32_t v = 2; v < 256; ++v) PokeLong(v * 4, handlerBase + 4 * v);
    for (uint32_t a = handlerBase; a < handlerBase + 0x800; a += 2) PokeWord(a, 0x7E00);  // MOVEQ #0,D7
}
