// A small machine for engine tests: flat RAM with maps, an optional callback region, and a way to
// place 68000 code and run it.
#pragma once

#include <cstdint>
#include <vector>

#include "cpu/cpu.h"
#include "cpu/engine.h"

class TestMachine {
public:
    static constexpr uint32_t kRamSize = 0x100000;  // 1 MB at address 0
    static constexpr uint32_t kIoLow = 0xFF8000;    // callback region $FF8000-$FFFFFF
    static constexpr uint32_t kIoHigh = 0xFFFFFF;

    // Options: kWithIo, a callback region for reads and writes at kIoLow..kIoHigh (no fetch
    // region); kWithWriteLogger, a write callback over RAM $0-$FFF listed after the RAM entry.
    static constexpr unsigned kWithIo = 1;
    static constexpr unsigned kWithWriteLogger = 2;
    explicit TestMachine(unsigned options = 0);
    ~TestMachine();

    void PokeWord(uint32_t address, uint32_t value);
    void PokeLong(uint32_t address, uint32_t value);
    uint32_t PeekWord(uint32_t address) const;
    uint32_t PeekLong(uint32_t address) const;
    void PokeCode(uint32_t address, const std::vector<uint16_t>& words);
    // Bytes of the 68000 address space (RAM holds host-order words).
    uint8_t PeekByte(uint32_t address) const;
    void PokeByte(uint32_t address, uint32_t value);

    // Sets up a supervisor CPU at pc with SSP sp and the condition codes clear, engine words clean.
    void Start(uint32_t pc, uint32_t sp = 0x8000, uint16_t sr = 0x2700);
    // Fills every vector from 2 to 255 with handler + 4 * vector (the handler area).
    void SetVectors(uint32_t handlerBase = 0x40000);

    // Replaces one table entry (the table is rebuilt by every TestMachine).
    static void Install(uint32_t opcode, OpcodeHandler handler) { g_OpcodeTable[opcode] = handler; }

    std::vector<uint8_t> ram;

    // Callback log for the I/O region.
    struct IoAccess {
        bool write;
        uint32_t address, value;
        int32_t position;
        uint32_t pc;  // CpuCurrentPc() inside the callback
    };
    static std::vector<IoAccess> ioLog;
    static uint32_t ioReadValue;
    static bool ioSignalBusError;
    static int32_t ioWaitStates;
    static bool ioEndRun;
    static int32_t ioRaiseLevel;
    static void (*ioHook)();  // called by every I/O access, after the effects above

private:
    FetchRegion fetch_[2];
    MemRegion read_[3];
    MemRegion write_[4];
};
