/*
 * Lays one RAM array under the engine's memory maps and works entirely on the engine's global CPU
 * state, so the constructor must have installed the maps before anything runs. SetRegisters or
 * Start puts a state in, StepOne runs from it, and Registers reads the result back. Recording
 * swaps in another write-word map whose callback notes old words, which the undo later puts back.
 */
#include "tests/cpu/flat_ram_machine.h"

#include "cpu/engine.h"

namespace cputest {
namespace {

// RESET pulses the reset line of devices this machine does not have.
void IgnoreResetInstruction() {}

// The recording callback is static and gets no machine pointer, so it reaches the machine through
// this one.
FlatRamMachine* g_CurrentMachine = nullptr;

}  // namespace

FlatRamMachine::FlatRamMachine() : ram_(kRamSize / 2) {
    uint8_t* host = reinterpret_cast<uint8_t*>(ram_.data());
    fetch_[0] = {0, kRamSize - 1, reinterpret_cast<uintptr_t>(host)};
    fetch_[1] = {kMapEnd, kMapEnd, 0};
    data_[0] = {0, kRamSize - 1, nullptr, nullptr, host};
    data_[1] = {kMapEnd, kMapEnd, nullptr, nullptr, nullptr};
    recordingWordWrites_[0] = {0, kRamSize - 1, nullptr, RecordWordWrite, host};
    recordingWordWrites_[1] = data_[0];
    recordingWordWrites_[2] = data_[1];
    g_CurrentMachine = this;
    const CpuMaps maps{fetch_, data_, data_, data_, data_};
    g_Cpu.supervisor = maps;
    g_Cpu.user = maps;
    g_Cpu.current = maps;
    g_Cpu.resetCallback = IgnoreResetInstruction;
    CpuBuildJumpTable();
}

FlatRamMachine::~FlatRamMachine() {
    g_CurrentMachine = nullptr;
    g_Cpu.supervisor = CpuMaps{};
    g_Cpu.user = CpuMaps{};
    g_Cpu.current = CpuMaps{};
}

bool FlatRamMachine::LoadImage(const uint8_t* bytes, size_t size, uint32_t address) {
    // Address is checked first, so kRamSize - address cannot wrap; adding address and size instead
    // could overflow.
    if ((address & 1) || address >= kRamSize || size > kRamSize - address) return false;
    for (size_t i = 0; i < size; i += 2) {
        uint16_t hi = bytes[i];
        // An odd size leaves the last byte as a high byte over zero: 12 34 56 is stored as 0x1234,
        // 0x5600.
        uint16_t lo = i + 1 < size ? bytes[i + 1] : 0;
        PokeWord(address + static_cast<uint32_t>(i), static_cast<uint16_t>(hi << 8 | lo));
    }
    return true;
}

void FlatRamMachine::SetRegisters(const CpuRegisters& regs) {
    const bool supervisor = regs.sr & 0x2000;
    for (int i = 0; i < 8; ++i) g_Cpu.d[i] = regs.d[i];
    for (int i = 0; i < 7; ++i) g_Cpu.a[i] = regs.a[i];
    // A7 holds the stack pointer of the mode in SR and otherSp the inactive one, so both must be
    // chosen by the same S bit (0x2000) that goes into sr.
    g_Cpu.a[7] = supervisor ? regs.ssp : regs.usp;
    g_Cpu.otherSp = supervisor ? regs.usp : regs.ssp;
    g_Cpu.sr = regs.sr;
    g_Cpu.pc = regs.pc;
    g_Cpu.current = supervisor ? g_Cpu.supervisor : g_Cpu.user;
}

void FlatRamMachine::Start(const CpuRegisters& regs) {
    SetRegisters(regs);
    g_Cpu.elapsedCycles = 0;
    g_Cpu.pendingIrq = 0;
    g_CpuPairingCredit = 0;
    g_CpuPrefetchLatch.pos = kLatchNone;
    g_CpuNominalCycles = 0;
    g_CpuBusErrorPending = 0;
    g_CpuRunFlags = 0;
    g_CpuTraceLatch = 0;
}

FlatRamMachine::StepResult FlatRamMachine::StepOne() {
    g_Cpu.elapsedCycles = 0;
    const uint32_t result = CpuRun(0);
    return {static_cast<uint32_t>(g_Cpu.elapsedCycles), result == kCpuRunHalted || Halted()};
}

// Listed ahead of the plain entry, so it runs before the word is stored.
void FlatRamMachine::RecordWordWrite(uint32_t address, uint32_t, const MemRegion*, int32_t) {
    g_CurrentMachine->replaced_.push_back({address, g_CurrentMachine->PeekWord(address)});
}

void FlatRamMachine::RecordWordWrites(bool on) {
    replaced_.clear();
    const MemRegion* writeWord = on ? recordingWordWrites_ : data_;
    g_Cpu.supervisor.writeWord = writeWord;
    g_Cpu.user.writeWord = writeWord;
    // The current maps are a separate copy, so changing only the supervisor and user maps would
    // not take effect until the next SetRegisters.
    g_Cpu.current.writeWord = writeWord;
}

void FlatRamMachine::UndoRecordedWrites(size_t count) {
    // Newest first matters when one address was written twice: with A replaced by B and then C,
    // undoing gives B, then A. A count beyond what was recorded stops at the empty list.
    for (; count != 0 && !replaced_.empty(); --count) {
        PokeWord(replaced_.back().address, replaced_.back().old);
        replaced_.pop_back();
    }
}

CpuRegisters FlatRamMachine::Registers() const {
    CpuRegisters regs;
    const bool supervisor = g_Cpu.sr & 0x2000;
    for (int i = 0; i < 8; ++i) regs.d[i] = g_Cpu.d[i];
    for (int i = 0; i < 7; ++i) regs.a[i] = g_Cpu.a[i];
    regs.ssp = supervisor ? g_Cpu.a[7] : g_Cpu.otherSp;
    regs.usp = supervisor ? g_Cpu.otherSp : g_Cpu.a[7];
    regs.sr = g_Cpu.sr;
    regs.pc = g_Cpu.pc;
    return regs;
}

}  // namespace cputest
