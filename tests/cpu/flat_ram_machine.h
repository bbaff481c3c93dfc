// A 68000 with 16 MB of plain RAM and nothing else: one fetch region and one data region
// over the whole 24-bit space, the same maps in supervisor and user mode, and a reset
// callback that does nothing. It drives the engine's global state, so only one may exist
// at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cpu/cpu.h"
#include "tests/cpu/test_file.h"

namespace cputest {

class FlatRamMachine {
public:
    static constexpr uint32_t kRamSize = 0x1000000;

    FlatRamMachine();
    ~FlatRamMachine();
    FlatRamMachine(const FlatRamMachine&) = delete;
    FlatRamMachine& operator=(const FlatRamMachine&) = delete;

    // Addresses are taken to 24 bits; word and long addresses must be even.
    uint16_t PeekWord(uint32_t address) const { return ram_[(address & 0xFFFFFF) >> 1]; }
    uint32_t PeekLong(uint32_t address) const { return uint32_t(PeekWord(address)) << 16 | PeekWord(address + 2); }
    void PokeWord(uint32_t address, uint16_t value) { ram_[(address & 0xFFFFFF) >> 1] = value; }
    void PokeLong(uint32_t address, uint32_t value) {
        PokeWord(address, static_cast<uint16_t>(value >> 16));
        PokeWord(address + 2, static_cast<uint16_t>(value));
    }
    // Copies a big-endian 68000 image to an even address; false when it does not fit.
    bool LoadImage(const uint8_t* bytes, size_t size, uint32_t address);

    // Installs registers, SR and PC (where the next instruction starts), with the current
    // maps of the mode; the engine's other words are left as they are.
    void SetRegisters(const CpuRegisters& regs);
    // SetRegisters, and a fresh start besides: not stopped, no interrupt pending, the
    // elapsed-cycle counter 0, pairing credit 0, prefetch latch empty, nominal count 0, no
    // pending bus error.
    void Start(const CpuRegisters& regs);

    struct StepResult {
        uint32_t cycles;  // charged by this step
        bool halted;
    };
    // One instruction (a CpuRun of 0 cycles runs exactly one); the elapsed-cycle counter
    // is taken back to 0 first.
    StepResult StepOne();
    // CpuRun's own result.
    uint32_t Run(int32_t cycles) { return CpuRun(cycles); }

    // While on, every word write through the write-word map is recorded with the word it
    // replaced, so that the last writes can be taken back (the runner undoes the trace
    // exception's frame this way, keeping what the traced instruction itself wrote there).
    void RecordWordWrites(bool on);
    // Restores the words replaced by the last `count` recorded writes, newest first.
    void UndoRecordedWrites(size_t count);

    CpuRegisters Registers() const;
    bool Stopped() const { return (g_Cpu.pendingIrq & kCpuStopped) && !(g_Cpu.pc & 1); }
    bool Halted() const { return (g_Cpu.pendingIrq & kCpuStopped) && (g_Cpu.pc & 1); }

private:
    std::vector<uint16_t> ram_;  // 68000 words in host byte order
    FetchRegion fetch_[2];
    MemRegion data_[2];
    MemRegion recordingWordWrites_[3];  // a recording callback ahead of the plain RAM entry

    struct ReplacedWord {
        uint32_t address;
        uint16_t old;
    };
    std::vector<ReplacedWord> replaced_;
    static void RecordWordWrite(uint32_t address, uint32_t value, const MemRegion* region, int32_t cyclePosition);
};

}  // namespace cputest
