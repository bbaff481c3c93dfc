#include "single_step.h"

#include <vector>

namespace cputest {
namespace {

constexpr uint32_t kTraceVector = 9 * 4;
constexpr uint32_t kTraceCycles = 36;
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
    for (const RamWord& w : test.expected.ram) Track(w.address);
    CpuRegisters start_regs = s.regs;
    start_regs.pc = start;
    machine.Start(start_regs);
}

uint16_t InitialWord(const CpuTestCase& test, uint32_t address) {
    for (const RamWord& w : test.initial.ram)
        if (w.address == address) return w.value;
    return 0;
}

// The reference stops after the instruction; with T set the engine goes on into the trace
// exception, as the chip would. Take that exception back in the engine: registers from its
// frame, the frame's words as they were, its cycles.
bool UndoTrace(FlatRamMachine& machine, const CpuTestCase& test, uint32_t& cycles) {
    CpuRegisters r = machine.Registers();
    const bool traced = (test.initial.regs.sr & 0x8000) && r.pc == machine.PeekLong(kTraceVector) &&
                        cycles >= kTraceCycles;
    if (!traced) return false;
    const uint32_t frame = r.ssp;
    r.sr = machine.PeekWord(frame);
    r.pc = machine.PeekLong(frame + 2);
    r.ssp = frame + 6;
    for (uint32_t a = frame; a != frame + 6; a += 2) machine.PokeWord(a, InitialWord(test, a & 0xFFFFFE));
    machine.SetRegisters(r);
    cycles -= kTraceCycles;
    return true;
}

}  // namespace

ActualOutcome RunSingleStep(FlatRamMachine& machine, const CpuTestCase& test) {
    ClearPrevious(machine);
    Load(machine, test);
    FlatRamMachine::StepResult step = machine.StepOne();
    uint32_t cycles = step.cycles;
    if (!step.halted) UndoTrace(machine, test, cycles);
    // The engine takes the address error of a jump to an odd address at the dispatch that
    // follows: that dispatch belongs to the jumping instruction.
    if (!step.halted && !machine.Stopped() && (machine.Registers().pc & 1)) {
        step = machine.StepOne();
        cycles += step.cycles;
    }
    ActualOutcome out;
    out.regs = machine.Registers();
    out.cycles = cycles;
    out.halted = step.halted;
    // Frames the engine may have pushed where the reference pushed none.
    for (uint32_t a = out.regs.ssp - 16; a != out.regs.ssp + 16; a += 2) Track(a);
    out.readWord = [&machine](uint32_t address) { return machine.PeekWord(address); };
    return out;
}

}  // namespace cputest
