#include "tests/cpu/single_step.h"

#include <vector>

namespace cputest {
namespace {

constexpr uint32_t kTraceVector = 9 * 4;
constexpr uint32_t kTraceCycles = 36;
// The trace frame is pushed as a long (two word writes) and a word.
constexpr size_t kTraceFrameWordWrites = 3;
// Trace vector used when the test leaves that vector alone, so that the trace exception
// the engine takes after a traced instruction is told apart from the instruction's own jump.
constexpr uint32_t kTraceSentinel = 0x00FFFF00;

// Words the previous test may have changed; cleared before the next one starts.
std::vector<uint32_t> g_DirtyWords;

void Track(uint32_t address) { g_DirtyWords.push_back(address & 0xFFFFFE); }

void ClearPrevious(FlatRamMachine& machine) {
    for (uint32_t address : g_DirtyWords) machine.PokeWord(address, 0);
    g_DirtyWords.clear();
}

bool Lists(const std::vector<RamWord>& ram, uint32_t address) {
    for (const RamWord& w : ram)
        if (w.address == address) return true;
    return false;
}

void Load(FlatRamMachine& machine, const CpuTestCase& test) {
    const CpuTestState& s = test.initial;
    // Words only the final state lists start as 0, whatever an earlier test left there.
    for (const RamWord& w : test.expected.ram) {
        machine.PokeWord(w.address, 0);
        Track(w.address);
    }
    for (const RamWord& w : s.ram) {
        machine.PokeWord(w.address, w.value);
        Track(w.address);
    }
    uint32_t start = s.regs.pc - 4;
    machine.PokeWord(start, s.prefetch[0]);
    machine.PokeWord(start + 2, s.prefetch[1]);
    Track(start);
    Track(start + 2);
    if (!Lists(s.ram, kTraceVector) && !Lists(s.ram, kTraceVector + 2)) {
        machine.PokeLong(kTraceVector, kTraceSentinel);
        Track(kTraceVector);
        Track(kTraceVector + 2);
    }
    CpuRegisters startRegs = s.regs;
    startRegs.pc = start;
    machine.Start(startRegs);
}

// The reference stops after the instruction; with T set the engine goes on into the trace
// exception, as the chip would. Take that exception back in the engine: registers from its
// frame, the frame's words as they were, its cycles.
void UndoTrace(FlatRamMachine& machine, const CpuTestCase& test, uint32_t& cycles) {
    CpuRegisters r = machine.Registers();
    const bool traced =
        (test.initial.regs.sr & 0x8000) && r.pc == machine.PeekLong(kTraceVector) && cycles >= kTraceCycles;
    if (!traced) return;
    const uint32_t frame = r.ssp;
    r.sr = machine.PeekWord(frame);
    r.pc = machine.PeekLong(frame + 2);
    r.ssp = frame + 6;
    machine.UndoRecordedWrites(kTraceFrameWordWrites);
    machine.SetRegisters(r);
    cycles -= kTraceCycles;
}

}  // namespace

ActualOutcome RunSingleStep(FlatRamMachine& machine, const CpuTestCase& test) {
    ClearPrevious(machine);
    Load(machine, test);
    machine.RecordWordWrites(test.initial.regs.sr & 0x8000);
    const FlatRamMachine::StepResult step = machine.StepOne();
    ActualOutcome out;
    out.cycles = step.cycles;
    out.halted = step.halted;
    if (!step.halted) UndoTrace(machine, test, out.cycles);
    out.regs = machine.Registers();
    // Frames the engine may have pushed where the reference pushed none.
    for (uint32_t a = out.regs.ssp - 16; a != out.regs.ssp + 16; a += 2) Track(a);
    out.readWord = [m = &machine](uint32_t address) { return m->PeekWord(address); };
    return out;
}

}  // namespace cputest
