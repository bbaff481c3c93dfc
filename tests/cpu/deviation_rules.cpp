// The table of deliberate differences from the reference 68000. Adding a rule is one entry
// of kRules (with its predicates when no existing one fits); adding an instruction to the
// fault timing is one entry of kChargedBeforeFault.
#include "deviation_rules.h"

namespace cputest {
namespace {

// ---- facts about the test ------------------------------------------------------------------

struct OpcodePattern {
    uint16_t mask;
    uint16_t match;
    bool Matches(uint16_t opcode) const { return (opcode & mask) == match; }
};

uint32_t InstructionAddress(const CpuTestCase& test) { return test.initial.regs.pc - 4; }

bool HasAddressFault(const RuleContext& ctx) { return ctx.addressFault.has_value(); }

uint32_t FrameAddress(const RuleContext& ctx, uint32_t offset) {
    return (ctx.addressFault->frame + offset) & 0xFFFFFF;
}

uint32_t ActualLong(const RuleContext& ctx, uint32_t address) {
    return uint32_t(ctx.actual.readWord(address)) << 16 | ctx.actual.readWord((address + 2) & 0xFFFFFF);
}

// ---- address-error frame -------------------------------------------------------------------

// The engine's 14-byte frame differs from the chip's in two fields. The status word is
// (opcode AND $FFE0) OR 5 whatever the access was. The stacked PC is the next instruction
// word not yet read: for a jump to an odd address the address itself (the chip stacks the
// word after the jump's opcode for some), for a data access a word of the instruction.
// The fault address, the instruction register and the SR must match the chip.
bool ExplainsAddressErrorFrame(const RuleContext& ctx, const Difference& d) {
    if (d.kind != DiffKind::Memory) return false;
    if (d.address == FrameAddress(ctx, 0)) return d.actual == ((ctx.test.Opcode() & 0xFFE0u) | 5u);
    if (d.address != FrameAddress(ctx, 10) && d.address != FrameAddress(ctx, 12)) return false;
    const uint32_t stackedPc = ActualLong(ctx, FrameAddress(ctx, 10));
    if (ctx.addressFault->instructionFetch)
        return (stackedPc & 0xFFFFFF) == ActualLong(ctx, FrameAddress(ctx, 2));
    const uint32_t offset = stackedPc - InstructionAddress(ctx.test);
    return !(offset & 1) && offset >= 2 && offset <= 10;
}

// ---- fault timing --------------------------------------------------------------------------

// Cycles the engine charges a faulting instruction before the fault's own 56: a jump to an
// odd address completes with its full cost and faults at the next fetch.
struct ChargedBeforeFault {
    OpcodePattern opcodes;
    bool instructionFetch;
    uint32_t cycles;
};

const ChargedBeforeFault kChargedBeforeFault[] = {
    {{0xFF00, 0x6100}, true, 20},  // BSR
    {{0xF000, 0x6000}, true, 12},  // BRA, taken Bcc
};

// The chip's exception processing and refill take their own time; the engine charges a
// fault 56 cycles on top of what the instruction charged before it.
bool ExplainsFaultTiming(const RuleContext& ctx, const Difference& d) {
    if (d.kind != DiffKind::Cycles) return false;
    for (const ChargedBeforeFault& c : kChargedBeforeFault)
        if (c.opcodes.Matches(ctx.test.Opcode()) && c.instructionFetch == ctx.addressFault->instructionFetch)
            return d.actual == ((c.cycles + 56 + 3) & ~3u);
    return false;
}

// ---- the table -----------------------------------------------------------------------------

const std::vector<DeviationRule> kRules = {
    {"address-error-frame", HasAddressFault, ExplainsAddressErrorFrame},
    {"fault-costs-56", HasAddressFault, ExplainsFaultTiming},
};

}  // namespace

const std::vector<DeviationRule>& DeviationRules() { return kRules; }

}  // namespace cputest
