// The table of deliberate differences from the reference 68000. Adding a rule is one entry
// of kRules (with its predicates when no existing one fits); adding an instruction to the
// fault timing is one entry of kChargedBeforeFault.
#include "tests/cpu/deviation_rules.h"

#include "cpu/kit/bcd.h"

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

uint32_t FrameAddress(const RuleContext& ctx, uint32_t offset) { return (ctx.addressFault->frame + offset) & 0xFFFFFF; }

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
    if (ctx.addressFault->instructionFetch) return (stackedPc & 0xFFFFFF) == ActualLong(ctx, FrameAddress(ctx, 2));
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
    // Lines 4 and 5 charge after their accesses, except TST (its EA time before its read) and
    // MOVEM -(An) (a register's cycles before its write); a jump or return to an odd address
    // is charged in full before the fault at the next fetch, JSR before its push.
    {{0xFFC0, 0x4AC0}, false, 0},   // TAS
    {{0xFF38, 0x4A10}, false, 4},   // TST (An)
    {{0xFF38, 0x4A18}, false, 4},   // TST (An)+
    {{0xFF38, 0x4A20}, false, 8},   // TST -(An)
    {{0xFF38, 0x4A28}, false, 8},   // TST d16(An)
    {{0xFF38, 0x4A30}, false, 12},  // TST d8(An,Xn)
    {{0xFF3F, 0x4A38}, false, 8},   // TST (xxx).W
    {{0xFF3F, 0x4A39}, false, 12},  // TST (xxx).L
    {{0xFFF8, 0x48A0}, false, 4},   // MOVEM.W -(An)
    {{0xFFF8, 0x48E0}, false, 8},   // MOVEM.L -(An)
    {{0xE000, 0x4000}, false, 0},   // the rest of lines 4 and 5
    {{0xFFF8, 0x4ED0}, true, 8},    // JMP (An)
    {{0xFFF8, 0x4EE8}, true, 10},   // JMP d16(An)
    {{0xFFF8, 0x4EF0}, true, 14},   // JMP d8(An,Xn)
    {{0xFFFF, 0x4EF8}, true, 10},   // JMP (xxx).W
    {{0xFFFF, 0x4EF9}, true, 12},   // JMP (xxx).L
    {{0xFFFF, 0x4EFA}, true, 10},   // JMP d16(PC)
    {{0xFFFF, 0x4EFB}, true, 14},   // JMP d8(PC,Xn)
    {{0xFFC0, 0x4E80}, true, 0},    // JSR: the fault comes before the push
    {{0xFFFF, 0x4E75}, true, 16},   // RTS
    {{0xFFFF, 0x4E77}, true, 20},   // RTR
    {{0xFFFF, 0x4E73}, true, 20},   // RTE
    {{0xF0F8, 0x50C8}, true, 12},   // DBcc, branch taken
    // Lines 0 and E charge everything after their accesses.
    {{0xF000, 0x0000}, false, 0},  // immediate, bit and MOVEP instructions
    {{0xF000, 0xE000}, false, 0},  // shifts and rotates of memory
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

// ---- engine-wide frame and trace details -----------------------------------------------------

// The frame's fault address is the access address reduced to the 24-bit bus; the chip stacks
// its internal 32-bit address, top byte included.
bool ExplainsFaultAddress24(const RuleContext& ctx, const Difference& d) {
    return d.kind == DiffKind::Memory && d.address == FrameAddress(ctx, 2) && d.actual == (d.expected & 0x00FFu);
}

// An (An)+ access that takes an address error leaves An as it was; the chip has stepped it.
uint32_t ReferenceFaultAddress(const CpuTestCase& test) {
    for (const BusTransaction& t : test.transactions)
        if (t.kind == BusKind::ReadAddressError || t.kind == BusKind::WriteAddressError) return t.address;
    return 0;
}
bool ExplainsPostIncrementKept(const RuleContext& ctx, const Difference& d) {
    if (d.kind != DiffKind::Register || d.reg < 8) return false;
    const uint32_t step = d.expected - d.actual;
    return (step == 2 || step == 4) && ((d.actual ^ ReferenceFaultAddress(ctx.test)) & 0xFFFFFE) == 0;
}

// With T set the engine takes the trace exception after the instruction, as the chip does;
// the reference stops before it. An instruction that left the supervisor stack pointer odd
// makes that exception a double fault, so the engine halts (PC bit 0 set, T cleared).
bool TraceMeetsOddStack(const RuleContext& ctx) {
    return (ctx.test.initial.regs.sr & 0x8000) && ctx.actual.halted && (ctx.test.expected.regs.ssp & 1);
}
bool ExplainsTraceHalt(const RuleContext&, const Difference& d) {
    switch (d.kind) {
        case DiffKind::Halted: return true;
        case DiffKind::Sr: return d.actual == (d.expected & 0x7FFFu);
        case DiffKind::Pc: return d.actual == (d.expected | 1u);
        default: return false;
    }
}

// ---- word moves (line 3) -------------------------------------------------------------------

bool IsWordMove(uint16_t opcode) { return (opcode & 0xF000) == 0x3000; }
// Effective-address kind 0-11 (Dn, An, (An), (An)+, -(An), d16(An), d8(An,Xn), (xxx).W,
// (xxx).L, d16(PC), d8(PC,Xn), #imm) of a 6-bit mode/register field.
unsigned EaKind(unsigned mode, unsigned reg) { return mode < 7 ? mode : 7 + reg; }
unsigned MoveSourceKind(uint16_t op) { return EaKind((op >> 3) & 7, op & 7); }
unsigned MoveDestinationKind(uint16_t op) { return EaKind((op >> 6) & 7, (op >> 9) & 7); }

// Cycles MOVE.W charges before its source read and before its destination write (MOVEA.W
// charges nothing before its read and never writes).
constexpr uint32_t kWordMoveChargeBeforeRead[12] = {0, 0, 4, 4, 8, 8, 12, 8, 12, 8, 12, 4};
constexpr uint32_t kWordMoveChargeBeforeWrite[9] = {4, 0, 4, 4, 4, 8, 12, 8, 12};

bool WordMoveFaults(const RuleContext& ctx) { return HasAddressFault(ctx) && IsWordMove(ctx.test.Opcode()); }

// A faulting word move is charged its pieces up to the faulting access, then the fault's 56.
bool ExplainsWordMoveFaultTiming(const RuleContext& ctx, const Difference& d) {
    if (d.kind != DiffKind::Cycles) return false;
    const uint16_t op = ctx.test.Opcode();
    const unsigned dst = MoveDestinationKind(op);
    uint32_t before = 0;
    if (dst != 1) {
        before = kWordMoveChargeBeforeRead[MoveSourceKind(op)];
        if (ctx.addressFault->write) before += kWordMoveChargeBeforeWrite[dst];
    }
    return d.actual == ((before + 56 + 3) & ~3u);
}

// A -(An) destination write fault: the chip has already taken the next instruction word into
// its instruction register; the engine's frame holds the faulting opcode.
bool WordMoveWriteFaultToPreDecrement(const RuleContext& ctx) {
    return WordMoveFaults(ctx) && ctx.addressFault->write && MoveDestinationKind(ctx.test.Opcode()) == 4;
}
bool ExplainsOpcodeInFrame(const RuleContext& ctx, const Difference& d) {
    return d.kind == DiffKind::Memory && d.address == FrameAddress(ctx, 6) && d.actual == ctx.test.Opcode();
}

// MOVE.W to d8(An,Xn) from -(An), d8(An,Xn) or d8(PC,Xn) is charged 4 more than the chip's
// count when no pairing credit is given back (24, 28, 28 against 20, 24, 24).
bool IsIndexedMoveFromCreditSource(const RuleContext& ctx) {
    const uint16_t op = ctx.test.Opcode();
    const unsigned src = MoveSourceKind(op);
    return IsWordMove(op) && !HasAddressFault(ctx) && MoveDestinationKind(op) == 6 &&
           (src == 4 || src == 6 || src == 10);
}
bool ExplainsFourMore(const RuleContext& ctx, const Difference& d) {
    return d.kind == DiffKind::Cycles && d.actual == ExpectedCycles(ctx.test) + 4;
}

// ---- long moves (line 2) -------------------------------------------------------------------

bool IsLongMove(uint16_t opcode) { return (opcode & 0xF000) == 0x2000; }
bool LongMoveFaults(const RuleContext& ctx) { return HasAddressFault(ctx) && IsLongMove(ctx.test.Opcode()); }

// Cycles MOVE.L charges before its source read (a register source gives 4 back) and before its
// destination write; MOVEA.L charges nothing before its read and never writes.
constexpr int kLongMoveChargeBeforeRead[12] = {-4, -4, 4, 4, 8, 8, 12, 8, 12, 8, 12, 4};
constexpr int kLongMoveChargeBeforeWrite[9] = {8, 0, 8, 8, 8, 12, 16, 12, 16};

// A faulting long move is charged its pieces up to the faulting access, then the fault's 56.
bool ExplainsLongMoveFaultTiming(const RuleContext& ctx, const Difference& d) {
    if (d.kind != DiffKind::Cycles) return false;
    const uint16_t op = ctx.test.Opcode();
    const unsigned dst = MoveDestinationKind(op);
    int before = 0;
    if (dst != 1) {
        before = kLongMoveChargeBeforeRead[MoveSourceKind(op)];
        if (ctx.addressFault->write) before += kLongMoveChargeBeforeWrite[dst];
    }
    return d.actual == ((uint32_t(before) + 56 + 3) & ~3u);
}

// MOVE.L to d8(An,Xn) from -(An), d8(An,Xn) or d8(PC,Xn) is charged 4 more than the chip's
// count when no pairing credit is given back (32, 36, 36 against 28, 32, 32).
bool IsIndexedLongMoveFromCreditSource(const RuleContext& ctx) {
    const uint16_t op = ctx.test.Opcode();
    const unsigned src = MoveSourceKind(op);
    return IsLongMove(op) && !HasAddressFault(ctx) && MoveDestinationKind(op) == 6 &&
           (src == 4 || src == 6 || src == 10);
}

// The long a MOVE.L moves: its source register, its immediate, or the two words the chip read
// for it (data space; program space away from the prefetch for the PC-relative sources).
uint32_t LongMoveValue(const CpuTestCase& test) {
    const uint16_t op = test.Opcode();
    const unsigned src = MoveSourceKind(op), reg = op & 7;
    const CpuRegisters& r = test.initial.regs;
    if (src == 0) return r.d[reg];
    if (src == 1) return reg < 7 ? r.a[reg] : ((r.sr & 0x2000) ? r.ssp : r.usp);
    if (src == 11) {
        uint32_t low = 0;
        for (const RamWord& w : test.initial.ram)
            if (w.address == ((InstructionAddress(test) + 4) & 0xFFFFFF)) low = w.value;
        return uint32_t(test.initial.prefetch[1]) << 16 | low;
    }
    const bool pcRelative = src == 9 || src == 10;
    std::vector<const BusTransaction*> words;
    for (const BusTransaction& t : test.transactions) {
        if (t.kind != BusKind::Read) continue;
        const bool program = (t.functionCode & 3) == 2;
        const bool prefetch = program && t.address - r.pc < 8;
        if (pcRelative ? (program && !prefetch) : (t.functionCode & 3) == 1) words.push_back(&t);
    }
    if (words.size() < 2) return 0;
    const bool highFirst = words[0]->address < words[1]->address;
    const uint32_t high = highFirst ? words[0]->data : words[1]->data;
    const uint32_t low = highFirst ? words[1]->data : words[0]->data;
    return (high & 0xFFFF) << 16 | (low & 0xFFFF);
}

// A MOVE.L whose write takes an address error has set N and Z from the whole long and cleared
// V and C before the write, in the SR it leaves and in the frame's SR; the chip has not finished
// its flags by then.
bool LongMoveWriteFaults(const RuleContext& ctx) { return LongMoveFaults(ctx) && ctx.addressFault->write; }
bool ExplainsFlagsOfTheLong(const RuleContext& ctx, const Difference& d) {
    const bool stacked = d.kind == DiffKind::Memory && d.address == FrameAddress(ctx, 8);
    if (d.kind != DiffKind::Sr && !stacked) return false;
    const uint32_t v = LongMoveValue(ctx.test);
    const uint32_t flags = (v & 0x80000000u ? 0x08u : 0u) | (v == 0 ? 0x04u : 0u);
    return (d.actual & ~0x0Fu) == (d.expected & ~0x0Fu) && (d.actual & 0x0Fu) == flags;
}

// MOVE.L to -(An) whose write takes an address error keeps the decrement (the engine's rule for
// -(An)); the chip faults before it writes the register back.
bool LongMoveWriteFaultToPreDecrement(const RuleContext& ctx) {
    return LongMoveWriteFaults(ctx) && MoveDestinationKind(ctx.test.Opcode()) == 4;
}
bool ExplainsPreDecrementKept(const RuleContext& ctx, const Difference& d) {
    if (d.kind != DiffKind::Register) return false;
    const unsigned an = (ctx.test.Opcode() >> 9) & 7;
    const bool isDestination = an < 7 ? d.reg == int(8 + an) : (d.reg == kRegUsp || d.reg == kRegSsp);
    return isDestination && d.actual == d.expected - 4;
}

// ---- byte moves (line 1) ---------------------------------------------------------------------

// MOVE.B to d8(An,Xn) from -(An), d8(An,Xn) or d8(PC,Xn) is charged 4 more than the chip's
// count when no pairing credit is given back (24, 28, 28 against 20, 24, 24).
bool IsIndexedByteMoveFromCreditSource(const RuleContext& ctx) {
    const uint16_t op = ctx.test.Opcode();
    const unsigned src = MoveSourceKind(op);
    return (op & 0xF000) == 0x1000 && !HasAddressFault(ctx) && MoveDestinationKind(op) == 6 &&
           (src == 4 || src == 6 || src == 10);
}

// ---- line 4 and line 5 ------------------------------------------------------------------------

// TAS to memory costs 14 plus the EA time, 4 more than the chip's 10 plus the EA time.
bool IsTasToMemory(const RuleContext& ctx) {
    const uint16_t op = ctx.test.Opcode();
    return !HasAddressFault(ctx) && (op & 0xFFC0) == 0x4AC0 && (op & 0x38) != 0;
}

// LEA d8(An,Xn) costs 16, where the chip takes 12.
bool IsLeaIndexed(const RuleContext& ctx) { return (ctx.test.Opcode() & 0xF1F8) == 0x41F0; }

// TRAPV that traps costs 38 (4 + 34), where the chip takes 34.
bool IsTrapvTaken(const RuleContext& ctx) { return ctx.test.Opcode() == 0x4E76 && (ctx.test.initial.regs.sr & 0x02); }

// NBCD clears V, which the chip leaves undefined (and sets from its decimal adjustment).
bool IsNbcd(const RuleContext& ctx) { return (ctx.test.Opcode() & 0xFFC0) == 0x4800; }
bool ExplainsOverflowCleared(const RuleContext&, const Difference& d) {
    return d.kind == DiffKind::Sr && (d.actual ^ d.expected) == 0x02 && !(d.actual & 0x02);
}

// A STOP that stops leaves the chip without a prefetch: its PC is the next instruction itself,
// not 4 beyond it as after every other instruction.
bool IsStopThatStops(const RuleContext& ctx) {
    return ctx.test.Opcode() == 0x4E72 && ctx.test.expected.regs.pc == ctx.test.initial.regs.pc;
}
bool ExplainsPcOfNoPrefetch(const RuleContext&, const Difference& d) {
    return d.kind == DiffKind::Pc && d.actual == d.expected + 4;
}

// DBcc completes before the fault of an odd branch target: its counter is decremented, while
// the chip faults before it writes the counter back.
bool IsDbccToOddTarget(const RuleContext& ctx) {
    return (ctx.test.Opcode() & 0xF0F8) == 0x50C8 && HasAddressFault(ctx) && ctx.addressFault->instructionFetch;
}
bool ExplainsCounterDecremented(const RuleContext& ctx, const Difference& d) {
    return d.kind == DiffKind::Register && d.reg == int(ctx.test.Opcode() & 7) &&
           d.actual == ((d.expected & 0xFFFF0000u) | ((d.expected - 1) & 0xFFFFu));
}

// The long at an address of the test's initial RAM (0 for words it does not list).
uint32_t InitialLong(const CpuTestCase& test, uint32_t address) {
    uint32_t v = 0;
    for (uint32_t a = address; a != address + 4; a += 2)
        for (const RamWord& w : test.initial.ram)
            if (w.address == a) v |= uint32_t(w.value) << (a == address ? 16 : 0);
    return v;
}

// CHK that traps (the reference continues at vector 6) costs 40 plus the EA time whichever
// bound it broke; the chip takes 2 fewer when Dn is negative.
bool IsChkTrap(const RuleContext& ctx) {
    const CpuTestCase& t = ctx.test;
    return (t.Opcode() & 0xF1C0) == 0x4180 && !HasAddressFault(ctx) && t.expected.regs.pc - 4 == InitialLong(t, 6 * 4);
}

// MOVEM.L to -(An) writes each long high word first; the chip writes the low word first, so
// its first access, and the fault address of an odd An, is 2 higher.
bool IsMovemLongPreDecrementFault(const RuleContext& ctx) {
    return (ctx.test.Opcode() & 0xFFF8) == 0x48E0 && HasAddressFault(ctx);
}
bool ExplainsFaultAddressTwoLower(const RuleContext& ctx, const Difference& d) {
    return d.kind == DiffKind::Memory && d.address == FrameAddress(ctx, 4) && d.actual == d.expected - 2;
}

// ---- lines 0 and E --------------------------------------------------------------------------

// BCLR on a data register costs as BCHG and BSET do (8, static 12) whatever the bit number;
// the chip takes 2 more, and from bit 16 on that reaches the next grid step.
bool IsBclrOnRegister(const RuleContext& ctx) {
    const uint16_t op = ctx.test.Opcode();
    return (op & 0xF1F8) == 0x0180 || (op & 0xFFF8) == 0x0880;
}
bool ExplainsFourLess(const RuleContext& ctx, const Difference& d) {
    return d.kind == DiffKind::Cycles && d.actual + 4 == ExpectedCycles(ctx.test);
}

// BTST Dn,#imm costs 4 plus the immediate's 4, where the chip takes 10.
bool IsBtstRegisterBitOfImmediate(const RuleContext& ctx) { return (ctx.test.Opcode() & 0xF1FF) == 0x013C; }

// ---- lines 9 and D: SUB, SUBA, SUBX, ADD, ADDA, ADDX -------------------------------------------

bool IsArithmeticLine(uint16_t opcode) { return (opcode & 0xB000) == 0x9000; }  // $9xxx, $Dxxx
unsigned ArithmeticOpmode(uint16_t opcode) { return (opcode >> 6) & 7; }
bool IsArithmeticToAddressRegister(uint16_t opcode) { return (ArithmeticOpmode(opcode) & 3) == 3; }
// Opmodes 4-6 with mode 1: ADDX/SUBX -(Ay),-(Ax).
bool IsExtendedMemory(uint16_t opcode) {
    return !IsArithmeticToAddressRegister(opcode) && ArithmeticOpmode(opcode) >= 4 && ((opcode >> 3) & 7) == 1;
}

// Cycles charged before the first access: the source's EA time on the grid for <ea>,Dn, 4 more
// for Dn,<ea>; <ea>,An and the extended forms charge everything after their accesses.
constexpr uint32_t kArithmeticChargeBeforeRead[2][12] = {
    {0, 0, 4, 4, 8, 8, 12, 8, 12, 8, 12, 4},      // byte, word
    {0, 0, 8, 8, 12, 12, 16, 12, 16, 12, 16, 8},  // long
};
uint32_t ArithmeticChargeBeforeFault(uint16_t op) {
    const unsigned opmode = ArithmeticOpmode(op), kind = MoveSourceKind(op);
    if (IsArithmeticToAddressRegister(op) || IsExtendedMemory(op) || (opmode >= 4 && kind < 2)) return 0;
    const uint32_t before = kArithmeticChargeBeforeRead[(opmode & 3) == 2][kind];
    return opmode >= 4 ? 4 + before : before;
}

bool ArithmeticFaults(const RuleContext& ctx) { return HasAddressFault(ctx) && IsArithmeticLine(ctx.test.Opcode()); }

// A faulting instruction is charged its piece before the faulting access, then the fault's 56.
bool ExplainsArithmeticFaultTiming(const RuleContext& ctx, const Difference& d) {
    return d.kind == DiffKind::Cycles && d.actual == ArithmeticChargeBeforeFault(ctx.test.Opcode()) + 56;
}

// ADD.L and SUB.L <ea>,Dn from -(An), d8(An,Xn) or d8(PC,Xn) charge their two pieces each on the
// grid: 20, 24, 24 against the chip's 16, 20, 20.
bool IsLongToDataRegisterFromSplitSource(const RuleContext& ctx) {
    const uint16_t op = ctx.test.Opcode();
    const unsigned src = MoveSourceKind(op);
    return IsArithmeticLine(op) && !HasAddressFault(ctx) && ArithmeticOpmode(op) == 2 &&
           (src == 4 || src == 6 || src == 10);
}

// ADDA.L and SUBA.L d8(An,Xn),An charge 22, where the chip takes 20.
bool IsLongToAddressRegisterIndexed(const RuleContext& ctx) {
    const uint16_t op = ctx.test.Opcode();
    return IsArithmeticLine(op) && !HasAddressFault(ctx) && ArithmeticOpmode(op) == 7 && MoveSourceKind(op) == 6;
}

// ADDX.L and SUBX.L -(Ay),-(Ax) whose read takes an address error: the engine's -(An) is written
// back a whole long lower, and its fault address is the long's; the chip reads the low word first
// (2 higher) and faults before it writes the register back.
bool IsExtendedLongMemoryFault(const RuleContext& ctx) {
    const uint16_t op = ctx.test.Opcode();
    return ArithmeticFaults(ctx) && IsExtendedMemory(op) && (ArithmeticOpmode(op) & 3) == 2;
}
bool ExplainsExtendedPreDecrementKept(const RuleContext& ctx, const Difference& d) {
    if (d.kind != DiffKind::Register || d.actual != d.expected - 4) return false;
    const uint16_t op = ctx.test.Opcode();
    for (const unsigned an : {unsigned(op & 7), unsigned((op >> 9) & 7)})
        if (an < 7 ? d.reg == int(8 + an) : (d.reg == kRegUsp || d.reg == kRegSsp)) return true;
    return false;
}

// ---- lines 8 and C: OR, DIVU, DIVS, SBCD, AND, MULU, MULS, ABCD, EXG ----------------------------

bool IsLogicalLine(uint16_t opcode) { return (opcode & 0xB000) == 0x8000; }  // $8xxx, $Cxxx
bool LogicalLineFaults(const RuleContext& ctx) { return HasAddressFault(ctx) && IsLogicalLine(ctx.test.Opcode()); }

// AND.L and OR.L <ea>,Dn from -(An), d8(An,Xn) or d8(PC,Xn): the two pieces each on the grid.
bool IsLogicalLongFromSplitSource(const RuleContext& ctx) {
    const uint16_t op = ctx.test.Opcode();
    const unsigned src = MoveSourceKind(op);
    return IsLogicalLine(op) && !HasAddressFault(ctx) && ArithmeticOpmode(op) == 2 &&
           (src == 4 || src == 6 || src == 10);
}

// ABCD and SBCD (opmode 4, register or memory form).
bool IsDecimal(const RuleContext& ctx) { return (ctx.test.Opcode() & 0xB1F0) == 0x8100; }

// The byte at an address of the test's initial RAM.
uint32_t InitialByte(const CpuTestCase& test, uint32_t address) {
    for (const RamWord& w : test.initial.ram)
        if (w.address == (address & 0xFFFFFE)) return (address & 1) ? (w.value & 0xFF) : (w.value >> 8);
    return 0;
}
uint32_t InitialAddressRegister(const CpuTestCase& test, unsigned an) {
    const CpuRegisters& r = test.initial.regs;
    return an < 7 ? r.a[an] : ((r.sr & 0x2000) ? r.ssp : r.usp);
}
bool HasNonDecimalDigit(uint32_t byte) { return (byte & 0x0F) > 9 || (byte >> 4) > 9; }

// The operands of an ABCD or SBCD as the test begins: destination byte, source byte, X.
struct DecimalOperands {
    uint32_t d, s, x;
};
DecimalOperands DecimalOperandsOf(const CpuTestCase& t) {
    const uint16_t op = t.Opcode();
    const unsigned x = (op >> 9) & 7, y = op & 7;
    const uint32_t extend = (t.initial.regs.sr >> 4) & 1;
    if (!(op & 0x08)) return {t.initial.regs.d[x] & 0xFF, t.initial.regs.d[y] & 0xFF, extend};
    const uint32_t source = InitialAddressRegister(t, y) - (y == 7 ? 2 : 1);
    const uint32_t destinationBase = x == y ? source : InitialAddressRegister(t, x);
    return {InitialByte(t, destinationBase - (x == 7 ? 2 : 1)), InitialByte(t, source), extend};
}
bcd::Result DesignedDecimalResult(const CpuTestCase& t) {
    const DecimalOperands o = DecimalOperandsOf(t);
    return (t.Opcode() & 0xF000) == 0xC000 ? bcd::Add(o.d, o.s, o.x) : bcd::Subtract(o.d, o.s, o.x);
}

// ABCD and SBCD apply their two digit corrections to any byte, a digit above 9 included; where an
// operand holds such a digit the chip's result byte and flags can differ. The engine's must be the
// designed rule's: the result byte, X = C = its carry, N = bit 7, Z kept or cleared, V = 0.
bool IsDecimalOnNonDecimalDigits(const RuleContext& ctx) {
    if (!IsDecimal(ctx) || HasAddressFault(ctx)) return false;
    const DecimalOperands o = DecimalOperandsOf(ctx.test);
    return HasNonDecimalDigit(o.d) || HasNonDecimalDigit(o.s);
}
bool ExplainsDecimalResultByte(const RuleContext& ctx, const Difference& d) {
    const uint16_t op = ctx.test.Opcode();
    const bcd::Result r = DesignedDecimalResult(ctx.test);
    switch (d.kind) {
        case DiffKind::Sr: {
            const uint32_t z = (ctx.test.initial.regs.sr & 0x04) && r.value == 0 ? 0x04 : 0;
            const uint32_t ccr = (r.carry ? 0x11 : 0) | (r.value & 0x80 ? 0x08 : 0) | z;
            return (d.actual & ~0x1Fu) == (d.expected & ~0x1Fu) && (d.actual & 0x1F) == ccr;
        }
        case DiffKind::Register:
            return !(op & 0x08) && d.reg == int((op >> 9) & 7) && d.actual == ((d.expected & ~0xFFu) | r.value);
        case DiffKind::Memory: {
            const unsigned x = (op >> 9) & 7;
            const int reg = x < 7 ? 8 + int(x) : ((ctx.actual.regs.sr & 0x2000) ? kRegSsp : kRegUsp);
            const uint32_t destination = RegisterValue(ctx.actual.regs, reg) & 0xFFFFFF;
            if ((op & 0x08) == 0 || d.address != (destination & 0xFFFFFE)) return false;
            const unsigned shift = (destination & 1) ? 0 : 8;
            return (d.actual & ~(0xFFu << shift)) == (d.expected & ~(0xFFu << shift)) &&
                   ((d.actual >> shift) & 0xFF) == r.value;
        }
        default: return false;
    }
}

// DIVU and DIVS (opmodes 3 and 7).
bool IsDivide(uint16_t opcode) { return (opcode & 0xF0C0) == 0x80C0; }
bool DivideTrapsOnZero(const CpuTestCase& t) { return t.expected.regs.pc - 4 == InitialLong(t, 5 * 4); }
bool IsDivideCompleted(const RuleContext& ctx) { return IsDivide(ctx.test.Opcode()) && !HasAddressFault(ctx); }

// A division costs a fixed count: 133 (DIVU) or 150 (DIVS) plus the source's EA time, whatever
// the operands; the zero-divide trap 38 plus the EA time. The chip's time depends on the operands.
constexpr uint32_t kWordEaTime[12] = {0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 4};
bool ExplainsDivideFixedTiming(const RuleContext& ctx, const Difference& d) {
    if (d.kind != DiffKind::Cycles) return false;
    const uint16_t op = ctx.test.Opcode();
    const uint32_t base = DivideTrapsOnZero(ctx.test) ? 38 : (op & 0x0100) ? 150 : 133;
    return d.actual == ((base + kWordEaTime[MoveSourceKind(op)] + 3) & ~3u);
}

// An overflowing division sets V and clears N, Z and C; the chip leaves N and Z as its early
// overflow test left them.
bool IsDivideOverflow(const RuleContext& ctx) {
    return IsDivideCompleted(ctx) && !DivideTrapsOnZero(ctx.test) && (ctx.test.expected.regs.sr & 0x02);
}
bool ExplainsOverflowFlags(const RuleContext& ctx, const Difference& d) {
    return d.kind == DiffKind::Sr && (d.actual & ~0x0Fu) == (d.expected & ~0x0Fu) && (d.actual & 0x0F) == 0x02 &&
           (d.actual & 0x10) == (ctx.test.initial.regs.sr & 0x10u);
}

// ---- line B: CMP, CMPA, CMPM, EOR -----------------------------------------------------------

// Line B's opmodes have the layout of lines 9 and D (CMPA in 3 and 7, CMPM in the slot of the
// extended memory form), and CMP and EOR charge the pieces of ADD <ea>,Dn and ADD Dn,<ea>; CMPA
// and CMPM charge everything after their reads. So the fault timing is the arithmetic lines'.
bool IsCompareLine(uint16_t opcode) { return (opcode & 0xF000) == 0xB000; }
bool CompareLineFaults(const RuleContext& ctx) { return HasAddressFault(ctx) && IsCompareLine(ctx.test.Opcode()); }

// CMP.L <ea>,Dn from -(An), d8(An,Xn) or d8(PC,Xn): the two pieces each on the grid, 20, 24, 24
// against the chip's 16, 20, 20.
bool IsCompareLongFromSplitSource(const RuleContext& ctx) {
    const uint16_t op = ctx.test.Opcode();
    const unsigned src = MoveSourceKind(op);
    return IsCompareLine(op) && !HasAddressFault(ctx) && ArithmeticOpmode(op) == 2 &&
           (src == 4 || src == 6 || src == 10);
}

// ---- the table -----------------------------------------------------------------------------

const std::vector<DeviationRule> kRules = {
    {"address-error-frame", HasAddressFault, ExplainsAddressErrorFrame},
    {"fault-costs-56", HasAddressFault, ExplainsFaultTiming},
    {"fault-address-24-bit", HasAddressFault, ExplainsFaultAddress24},
    {"postincrement-kept-on-address-error", HasAddressFault, ExplainsPostIncrementKept},
    {"trace-meets-odd-stack", TraceMeetsOddStack, ExplainsTraceHalt},
    {"word-move-fault-timing", WordMoveFaults, ExplainsWordMoveFaultTiming},
    {"word-move-frame-opcode", WordMoveWriteFaultToPreDecrement, ExplainsOpcodeInFrame},
    {"word-move-indexed-destination-4-more", IsIndexedMoveFromCreditSource, ExplainsFourMore},
    {"tas-memory-14-plus-ea", IsTasToMemory, ExplainsFourMore},
    {"lea-indexed-16", IsLeaIndexed, ExplainsFourMore},
    {"trapv-trap-38", IsTrapvTaken, ExplainsFourMore},
    {"nbcd-overflow-cleared", IsNbcd, ExplainsOverflowCleared},
    {"stop-without-prefetch", IsStopThatStops, ExplainsPcOfNoPrefetch},
    {"dbcc-odd-target-counts", IsDbccToOddTarget, ExplainsCounterDecremented},
    {"chk-trap-40-plus-ea", IsChkTrap, ExplainsFourMore},
    {"movem-long-predecrement-high-word-first", IsMovemLongPreDecrementFault, ExplainsFaultAddressTwoLower},
    {"long-move-fault-timing", LongMoveFaults, ExplainsLongMoveFaultTiming},
    {"long-move-indexed-destination-4-more", IsIndexedLongMoveFromCreditSource, ExplainsFourMore},
    {"long-move-write-fault-flags-of-the-long", LongMoveWriteFaults, ExplainsFlagsOfTheLong},
    {"long-move-predecrement-kept-on-write-fault", LongMoveWriteFaultToPreDecrement, ExplainsPreDecrementKept},
    {"long-move-predecrement-low-word-first", LongMoveWriteFaultToPreDecrement, ExplainsFaultAddressTwoLower},
    {"bclr-register-as-bchg", IsBclrOnRegister, ExplainsFourLess},
    {"btst-register-bit-of-immediate-8", IsBtstRegisterBitOfImmediate, ExplainsFourLess},
    {"byte-move-indexed-destination-4-more", IsIndexedByteMoveFromCreditSource, ExplainsFourMore},
    {"arithmetic-fault-timing", ArithmeticFaults, ExplainsArithmeticFaultTiming},
    {"arithmetic-long-split-source-4-more", IsLongToDataRegisterFromSplitSource, ExplainsFourMore},
    {"address-arithmetic-long-indexed-22", IsLongToAddressRegisterIndexed, ExplainsFourMore},
    {"extended-long-predecrement-kept", IsExtendedLongMemoryFault, ExplainsExtendedPreDecrementKept},
    {"extended-long-predecrement-low-word-first", IsExtendedLongMemoryFault, ExplainsFaultAddressTwoLower},
    {"logical-line-fault-timing", LogicalLineFaults, ExplainsArithmeticFaultTiming},
    {"logical-long-split-source-4-more", IsLogicalLongFromSplitSource, ExplainsFourMore},
    {"decimal-overflow-cleared", IsDecimal, ExplainsOverflowCleared},
    {"decimal-adjust-of-non-decimal-digits", IsDecimalOnNonDecimalDigits, ExplainsDecimalResultByte},
    {"divide-fixed-timing", IsDivideCompleted, ExplainsDivideFixedTiming},
    {"divide-overflow-flags", IsDivideOverflow, ExplainsOverflowFlags},
    {"compare-line-fault-timing", CompareLineFaults, ExplainsArithmeticFaultTiming},
    {"compare-long-split-source-4-more", IsCompareLongFromSplitSource, ExplainsFourMore},
};

}  // namespace

const std::vector<DeviationRule>& DeviationRules() { return kRules; }

}  // namespace cputest
