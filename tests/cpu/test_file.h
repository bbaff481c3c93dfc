// Reader of the per-instruction 68000 test files (*.json.bin): every test gives a full
// machine state before and after exactly one instruction and the bus cycles in between.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cputest {

struct RamWord {
    uint32_t address;  // even, below 16 MB
    uint16_t value;    // high byte is the byte at the address
};

// Register order of the file: D0-D7, A0-A6, USP, SSP, SR, PC.
struct CpuRegisters {
    uint32_t d[8] = {};
    uint32_t a[7] = {};
    uint32_t usp = 0;
    uint32_t ssp = 0;
    uint16_t sr = 0;
    uint32_t pc = 0;  // address of the next prefetch: the instruction begins at pc - 4
};

struct CpuTestState {
    CpuRegisters regs;
    uint16_t prefetch[2] = {};
    std::vector<RamWord> ram;
};

enum class BusKind : uint8_t {
    Idle = 0,
    Write = 1,
    Read = 2,
    ReadModifyWrite = 3,
    ReadAddressError = 4,
    WriteAddressError = 5,
};

struct BusTransaction {
    BusKind kind = BusKind::Idle;
    uint32_t cycles = 0;
    // Present for every kind but Idle.
    uint32_t functionCode = 0;
    uint32_t address = 0;
    uint32_t data = 0;
    uint32_t uds = 0;
    uint32_t lds = 0;
};

struct CpuTestCase {
    std::string name;
    CpuTestState initial;
    CpuTestState expected;
    uint32_t totalCycles = 0;  // the real chip's count, not rounded
    std::vector<BusTransaction> transactions;

    uint16_t Opcode() const { return initial.prefetch[0]; }
};

constexpr unsigned kAllOpcodeLines = 0xFFFF;

// Parses a whole file image, keeping the tests whose opcode's top nibble n has bit n set in
// lineMask (the others are checked only up to their initial state). A malformed image yields
// false with a message naming what is wrong and at which byte offset; nothing is read
// outside the image.
bool ParseCpuTestImage(const uint8_t* data, size_t size, std::vector<CpuTestCase>& tests, std::string& error,
                       unsigned lineMask = kAllOpcodeLines);

bool ReadCpuTestFile(const std::string& path, std::vector<CpuTestCase>& tests, std::string& error,
                     unsigned lineMask = kAllOpcodeLines);

}  // namespace cputest
