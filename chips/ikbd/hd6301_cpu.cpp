// The HD6301 instruction interpreter: memory rules, addressing modes, every opcode, interrupt
// and TRAP entry, WAI and SLP; the memory accesses it tells a recording pass of the replay.
#include <array>
#include <cstddef>
#include <utility>

#include "chips/ikbd/hd6301.h"

// Runs the keyboard processor one step at a time. Hd6301Step reads the opcode at PC and either
// enters a due interrupt or calls the handler that kExecute holds for that opcode. Handlers work
// on the single state g_Hd6301: they move PC themselves and add their cost to stepCycles, which
// the step has zeroed. Data accesses send addresses below 0x80 to the on-chip registers and are
// told to a recording pass; instruction bytes are taken straight from g_IkbdMemory and are not.
// Read-modify-write instructions first locate their operand, then store through the location left
// in the state.
Hd6301State g_Hd6301;

namespace {

Hd6301State& s = g_Hd6301;

constexpr uint16_t kVectorTrap = 0xFFEE;
constexpr uint16_t kVectorSwi = 0xFFFA;
// The vector for pending bit n is at kVectorBase + 2 * n, so bit 0 (serial) uses 0xFFF0 and bit 3
// (capture) 0xFFF6.
constexpr uint16_t kVectorBase = 0xFFF0;

// Instruction fetches bypass Hd6301ReadByte, so they neither touch an on-chip register nor appear
// in a recorded pass. Leaving them out of the record relies on Hd6301StepIsReplayable refusing
// code in the low page.
uint8_t CodeByte(uint16_t address) { return g_IkbdMemory[address]; }
uint16_t CodeWord(uint16_t address) {
    return static_cast<uint16_t>(CodeByte(address) << 8 | CodeByte(static_cast<uint16_t>(address + 1)));
}

uint16_t ReadWord(uint16_t address) {
    // The high byte is read in a statement of its own because C++ does not fix the order in which
    // the operands of | are evaluated, and both the registers and the recorder see the order of
    // accesses.
    uint8_t high = Hd6301ReadByte(address);
    return static_cast<uint16_t>(high << 8 | Hd6301ReadByte(static_cast<uint16_t>(address + 1)));
}
void WriteWord(uint16_t address, uint16_t value) {
    Hd6301WriteByte(address, static_cast<uint8_t>(value >> 8));
    Hd6301WriteByte(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value));
}

// D has no storage of its own: A is its high byte and B its low byte, so a change to either
// accumulator changes D.
uint16_t D() { return static_cast<uint16_t>(s.a << 8 | s.b); }
void SetD(uint16_t value) {
    s.a = static_cast<uint8_t>(value >> 8);
    s.b = static_cast<uint8_t>(value);
}

void SetFlag(uint8_t flag, bool on) { s.ccr = static_cast<uint8_t>(on ? s.ccr | flag : s.ccr & ~flag); }
void SetNZ8(uint8_t v) {
    SetFlag(kCcrN, v & 0x80);
    SetFlag(kCcrZ, v == 0);
}
void SetNZ16(uint16_t v) {
    SetFlag(kCcrN, v & 0x8000);
    SetFlag(kCcrZ, v == 0);
}
void SetLogic8(uint8_t v) {
    SetNZ8(v);
    SetFlag(kCcrV, false);
}

// H comes from the low nibbles alone, for DAA to use later. V is set when both operands have the
// same sign and the result has the other: 0x7F + 0x01 gives 0x80 with H, N and V set and C clear.
uint8_t Add8(uint8_t a, uint8_t b, int carry) {
    int r = a + b + carry;
    uint8_t res = static_cast<uint8_t>(r);
    SetFlag(kCcrH, ((a & 0x0F) + (b & 0x0F) + carry) > 0x0F);
    SetNZ8(res);
    SetFlag(kCcrV, (~(a ^ b) & (a ^ res)) & 0x80);
    SetFlag(kCcrC, r > 0xFF);
    return res;
}
// C means borrow, and H is left alone. 0x00 - 0x01 gives 0xFF with C set and V clear; 0x80 - 0x01
// gives 0x7F with V set and C clear. The compare instructions call this for the flags and drop the
// result.
uint8_t Sub8(uint8_t a, uint8_t b, int borrow) {
    int r = a - b - borrow;
    uint8_t res = static_cast<uint8_t>(r);
    SetNZ8(res);
    SetFlag(kCcrV, ((a ^ b) & (a ^ res)) & 0x80);
    SetFlag(kCcrC, r < 0);
    return res;
}
uint16_t Add16(uint16_t a, uint16_t b) {
    uint32_t r = uint32_t(a) + b;
    uint16_t res = static_cast<uint16_t>(r);
    SetNZ16(res);
    SetFlag(kCcrV, (~(a ^ b) & (a ^ res)) & 0x8000);
    SetFlag(kCcrC, r > 0xFFFF);
    return res;
}
uint16_t Sub16(uint16_t a, uint16_t b) {
    // The signed 32-bit difference goes below zero exactly when a borrow is needed, which is what
    // C reports.
    int32_t r = int32_t(a) - b;
    uint16_t res = static_cast<uint16_t>(r);
    SetNZ16(res);
    SetFlag(kCcrV, ((a ^ b) & (a ^ res)) & 0x8000);
    SetFlag(kCcrC, r < 0);
    return res;
}
// Flags of the 16-bit loads and stores; C keeps its value.
void SetLoad16(uint16_t v) {
    SetNZ16(v);
    SetFlag(kCcrV, false);
}

// Shifts and rotates: C = bit out, N Z of the result, V = N xor C.
void SetShiftFlags(uint8_t res, bool carry) {
    SetNZ8(res);
    SetFlag(kCcrC, carry);
    SetFlag(kCcrV, bool(res & 0x80) != carry);
}

// ---- Addressing modes of the $8x-$Fx groups (M: 0 immediate, 1 direct, 2 indexed, 3 extended)

template <int M>
uint16_t EffectiveAddress() {  // PC at the opcode
    // PC ends up past the instruction, so a caller that needs the following address, as JSR does,
    // must read s.pc after this call.
    if constexpr (M == 1) {
        uint16_t a = CodeByte(static_cast<uint16_t>(s.pc + 1));
        s.pc = static_cast<uint16_t>(s.pc + 2);
        return a;
    } else if constexpr (M == 2) {
        // The offset is unsigned, 0 to 255, and the sum wraps at 16 bits: X = 0xFFF0 with offset
        // 0x20 addresses 0x0010, an on-chip register.
        uint16_t a = static_cast<uint16_t>(s.x + CodeByte(static_cast<uint16_t>(s.pc + 1)));
        s.pc = static_cast<uint16_t>(s.pc + 2);
        return a;
    } else {
        // Immediate mode would also land here, but no instruction asks for it: the fetch helpers
        // handle mode 0 themselves, and the immediate forms of the stores are undefined opcodes or
        // BSR.
        uint16_t a = CodeWord(static_cast<uint16_t>(s.pc + 1));
        s.pc = static_cast<uint16_t>(s.pc + 3);
        return a;
    }
}

// Both tables are indexed by M. The stores use them too, because they cost the same as the
// matching loads.
constexpr int kByteModeCycles[4] = {2, 3, 4, 4};
constexpr int kWordModeCycles[4] = {3, 4, 5, 5};

}  // namespace

uint8_t Hd6301ReadByte(uint16_t address) {
    const uint8_t value = address < 0x80 ? Hd6301ReadRegister(address) : g_IkbdMemory[address];
    if (g_Hd6301Recording) Hd6301RecordRead(address, value);
    return value;
}

// Only 0x80 to 0xFF is writable memory. A write from 0x100 up changes nothing, so the program
// cannot alter its own code there, yet a recording pass is still told of it.
void Hd6301WriteByte(uint16_t address, uint8_t value) {
    if (g_Hd6301Recording) Hd6301RecordWrite(address, value);
    if (address < 0x80) Hd6301WriteRegister(address, value);
    else if (address < 0x100) g_IkbdMemory[address] = value;
}

// SP points at the next free byte, so a push stores first and then decrements, and a pull
// increments first and then reads. A push with SP at 0x100 or above is lost in Hd6301WriteByte.
void Hd6301Push(uint8_t value) {
    Hd6301WriteByte(s.sp, value);
    s.sp = static_cast<uint16_t>(s.sp - 1);
}

uint8_t Hd6301Pull() {
    s.sp = static_cast<uint16_t>(s.sp + 1);
    return Hd6301ReadByte(s.sp);
}

namespace {

// Operand helpers: each advances PC over the instruction and adds the addressing mode's cycles.
template <int M>
uint8_t FetchByteOperand() {
    s.stepCycles += kByteModeCycles[M];
    if constexpr (M == 0) {
        uint8_t v = CodeByte(static_cast<uint16_t>(s.pc + 1));
        s.pc = static_cast<uint16_t>(s.pc + 2);
        return v;
    } else {
        return Hd6301ReadByte(EffectiveAddress<M>());
    }
}

template <int M>
uint16_t FetchWordOperand() {
    s.stepCycles += kWordModeCycles[M];
    if constexpr (M == 0) {
        uint16_t v = CodeWord(static_cast<uint16_t>(s.pc + 1));
        s.pc = static_cast<uint16_t>(s.pc + 3);
        return v;
    } else {
        return ReadWord(EffectiveAddress<M>());
    }
}

// Records where a memory operand at address lives and returns its value.
uint8_t LocateAt(uint16_t address) {
    // Leaves the location for StoreOperand, so the address is worked out and read only once. From
    // 0x100 up the value is the real byte, but the location is s.discard, which makes the write
    // back vanish just as it does in Hd6301WriteByte.
    s.operandIsRegister = address < 0x80;
    uint8_t value;
    if (s.operandIsRegister) {
        s.operandRegister = address;
        value = Hd6301ReadRegister(address);
    } else {
        s.operandByte = address < 0x100 ? &g_IkbdMemory[address] : &s.discard;
        value = g_IkbdMemory[address];
    }
    if (g_Hd6301Recording) Hd6301RecordRead(address, value);
    return value;
}

// Read-modify-write operand of row $4x (A), $5x (B), $6x (indexed) or $7x (extended).
template <int Row>
uint8_t LocateOperand() {
    // Clears what an earlier instruction may have left: the accumulator rows return without
    // calling LocateAt, and a stale true would send their result to an on-chip register.
    s.operandIsRegister = false;
    if constexpr (Row == 4) {
        s.stepCycles += 1;
        s.pc = static_cast<uint16_t>(s.pc + 1);
        s.operandByte = &s.a;
        return s.a;
    } else if constexpr (Row == 5) {
        s.stepCycles += 1;
        s.pc = static_cast<uint16_t>(s.pc + 1);
        s.operandByte = &s.b;
        return s.b;
    } else if constexpr (Row == 6) {
        // The six cycles cover both the read and the write back; TST, which does not write, takes
        // two off again.
        s.stepCycles += 6;
        uint16_t a = static_cast<uint16_t>(s.x + CodeByte(static_cast<uint16_t>(s.pc + 1)));
        s.pc = static_cast<uint16_t>(s.pc + 2);
        return LocateAt(a);
    } else {
        s.stepCycles += 6;
        uint16_t a = CodeWord(static_cast<uint16_t>(s.pc + 1));
        s.pc = static_cast<uint16_t>(s.pc + 3);
        return LocateAt(a);
    }
}

void StoreOperand(uint8_t value) {
    // Relies on the operand fields set earlier in the same instruction, by LocateOperand, LocateAt
    // or the memory CLR.
    if (s.operandIsRegister) {
        if (g_Hd6301Recording) Hd6301RecordWrite(s.operandRegister, value);
        Hd6301WriteRegister(s.operandRegister, value);
        return;
    }
    // An accumulator and the discarded byte are part of the state after the step.
    if (g_Hd6301Recording && s.operandByte >= g_IkbdMemory && s.operandByte < g_IkbdMemory + 0x100)
        Hd6301RecordWrite(static_cast<uint16_t>(s.operandByte - g_IkbdMemory), value);
    *s.operandByte = value;
}

void PushEntryFrame() {
    Hd6301Push(static_cast<uint8_t>(s.pc));
    Hd6301Push(static_cast<uint8_t>(s.pc >> 8));
    Hd6301Push(static_cast<uint8_t>(s.x));
    Hd6301Push(static_cast<uint8_t>(s.x >> 8));
    Hd6301Push(s.a);
    Hd6301Push(s.b);
    Hd6301Push(s.ccr);
    s.ccr |= kCcrI;
}

}  // namespace

// The highest pending bit wins. Callers check that an interrupt is due first, since with nothing
// pending the search would still end at bit 0 and take its vector.
void Hd6301EnterInterrupt() {
    // Only bits 0-6 have vectors; the set is kept to them (a loaded snapshot is masked).
    int bit = 6;
    while (bit > 0 && !(s.pending & (1 << bit))) --bit;
    PushEntryFrame();
    s.pc = CodeWord(static_cast<uint16_t>(kVectorBase + 2 * bit));
    s.stepCycles += 12;
}

void Hd6301EnterTrap() {
    PushEntryFrame();
    s.pc = CodeWord(kVectorTrap);
    s.stepCycles += 12;
}

namespace {

bool InterruptDue() { return s.pending != 0 && !(s.ccr & kCcrI); }

// Branch opcodes come in pairs: bits 1 to 3 pick the condition and bit 0 inverts it. For 0x27
// (BEQ) the bits give 3, so t is !Z, and the odd opcode turns it into Z.
template <uint8_t Op>
bool BranchTaken() {
    const uint8_t c = s.ccr;
    const bool C = c & kCcrC, V = c & kCcrV, Z = c & kCcrZ, N = c & kCcrN;
    bool t;
    if constexpr (((Op >> 1) & 7) == 0) t = true;           // BRA / BRN
    else if constexpr (((Op >> 1) & 7) == 1) t = !C && !Z;  // BHI / BLS
    else if constexpr (((Op >> 1) & 7) == 2) t = !C;        // BCC / BCS
    else if constexpr (((Op >> 1) & 7) == 3) t = !Z;        // BNE / BEQ
    else if constexpr (((Op >> 1) & 7) == 4) t = !V;        // BVC / BVS
    else if constexpr (((Op >> 1) & 7) == 5) t = !N;        // BPL / BMI
    else if constexpr (((Op >> 1) & 7) == 6) t = N == V;    // BGE / BLT
    else t = !Z && (N == V);                                // BGT / BLE
    return (Op & 1) ? !t : t;
}

void Call(uint16_t target, uint16_t returnAddress) {
    // The low byte goes first, which leaves the high byte at the lower address, where RTS pulls it
    // first.
    Hd6301Push(static_cast<uint8_t>(returnAddress));
    Hd6301Push(static_cast<uint8_t>(returnAddress >> 8));
    s.pc = target;
}

// Read-modify-write operations of the $4x-$7x rows (low nibble Op), on value.
template <int Op>
uint8_t ReadModifyWrite(uint8_t v) {
    if constexpr (Op == 0x0) {  // NEG
        uint8_t r = static_cast<uint8_t>(0 - v);
        SetNZ8(r);
        // 0x80 is its own negation and the one value that overflows. C is the borrow of 0 - v, so
        // only a zero operand clears it.
        SetFlag(kCcrV, r == 0x80);
        SetFlag(kCcrC, r != 0);
        return r;
    } else if constexpr (Op == 0x3) {  // COM
        uint8_t r = static_cast<uint8_t>(~v);
        SetLogic8(r);
        SetFlag(kCcrC, true);
        return r;
    } else if constexpr (Op == 0x4) {  // LSR
        uint8_t r = static_cast<uint8_t>(v >> 1);
        SetShiftFlags(r, v & 1);
        return r;
    } else if constexpr (Op == 0x6) {  // ROR
        // The old C moves into bit 7, so the result must be formed before SetShiftFlags replaces C
        // with the bit shifted out. ROL depends on the same order.
        uint8_t r = static_cast<uint8_t>(v >> 1 | (s.ccr & kCcrC ? 0x80 : 0));
        SetShiftFlags(r, v & 1);
        return r;
    } else if constexpr (Op == 0x7) {  // ASR
        // Bit 7 is kept so the sign survives: 0x81 becomes 0xC0 with C and N set and V clear.
        uint8_t r = static_cast<uint8_t>((v >> 1) | (v & 0x80));
        SetShiftFlags(r, v & 1);
        return r;
    } else if constexpr (Op == 0x8) {  // ASL
        uint8_t r = static_cast<uint8_t>(v << 1);
        SetShiftFlags(r, v & 0x80);
        return r;
    } else if constexpr (Op == 0x9) {  // ROL
        uint8_t r = static_cast<uint8_t>(v << 1 | (s.ccr & kCcrC ? 1 : 0));
        SetShiftFlags(r, v & 0x80);
        return r;
    } else if constexpr (Op == 0xA) {  // DEC
        // DEC and INC leave C alone, so a loop counter does not disturb a carry passed along
        // between bytes.
        uint8_t r = static_cast<uint8_t>(v - 1);
        SetNZ8(r);
        SetFlag(kCcrV, v == 0x80);
        return r;
    } else if constexpr (Op == 0xC) {  // INC
        uint8_t r = static_cast<uint8_t>(v + 1);
        SetNZ8(r);
        SetFlag(kCcrV, v == 0x7F);
        return r;
    } else {  // CLR ($F)
        s.ccr = static_cast<uint8_t>((s.ccr & ~(kCcrN | kCcrV | kCcrC)) | kCcrZ);
        return 0;
    }
}

// $4x-$7x rows.
template <uint8_t Op>
void ExecuteReadModifyWriteRow() {
    constexpr int low = Op & 0x0F;
    constexpr int row = Op >> 4;
    if constexpr (low == 0x1 || low == 0x2 || low == 0x5 || low == 0xB) {  // AIM OIM EIM TIM ($6x/$7x)
        // These are three bytes long: opcode, mask, then an index offset in row 6 or a one-byte
        // direct address in row 7, unlike the two-byte address of the other row 7 instructions.
        uint8_t mask = CodeByte(static_cast<uint16_t>(s.pc + 1));
        uint8_t offset = CodeByte(static_cast<uint16_t>(s.pc + 2));
        s.pc = static_cast<uint16_t>(s.pc + 3);
        uint16_t address = row == 6 ? static_cast<uint16_t>(s.x + offset) : offset;
        uint8_t v = LocateAt(address);
        uint8_t r = low == 0x1 ? (v & mask) : low == 0x2 ? (v | mask) : low == 0x5 ? (v ^ mask) : (v & mask);
        SetLogic8(r);
        // TIM only tests: the masked value sets the flags and the operand is not written back.
        if constexpr (low == 0xB) {
            s.stepCycles += row == 6 ? 5 : 4;
        } else {
            StoreOperand(r);
            s.stepCycles += row == 6 ? 7 : 6;
        }
    } else if constexpr (low == 0xD) {  // TST
        uint8_t v;
        if constexpr (row < 6) {
            v = row == 4 ? s.a : s.b;
            s.pc = static_cast<uint16_t>(s.pc + 1);
            s.stepCycles += 1;
        } else {
            v = LocateOperand<row>();
            s.stepCycles -= 2;  // 4 in total
        }
        SetLogic8(v);
        SetFlag(kCcrC, false);
    } else if constexpr (low == 0xE) {  // JMP
        uint16_t target = row == 6 ? static_cast<uint16_t>(s.x + CodeByte(static_cast<uint16_t>(s.pc + 1)))
                                   : CodeWord(static_cast<uint16_t>(s.pc + 1));
        s.pc = target;
        s.stepCycles += 3;
    } else if constexpr (low == 0xF) {  // CLR: a memory CLR reads nothing
        if constexpr (row < 6) {
            LocateOperand<row>();
        } else {
            // The location is filled in by hand because LocateAt would read the operand, which for
            // an on-chip register is a real access and would also be recorded.
            uint16_t address = row == 6 ? static_cast<uint16_t>(s.x + CodeByte(static_cast<uint16_t>(s.pc + 1)))
                                        : CodeWord(static_cast<uint16_t>(s.pc + 1));
            s.pc = static_cast<uint16_t>(s.pc + (row == 6 ? 2 : 3));
            s.stepCycles += 5;
            s.operandIsRegister = address < 0x80;
            s.operandRegister = address;
            s.operandByte = address < 0x100 ? &g_IkbdMemory[address] : &s.discard;
        }
        StoreOperand(ReadModifyWrite<low>(0));
    } else {
        uint8_t v = LocateOperand<row>();
        StoreOperand(ReadModifyWrite<low>(v));
    }
}

template <uint8_t Op>
void ExecuteInherent() {
    // PC and the first cycle are dealt with before the switch, so the cases add only the rest: RTI
    // adds 9 for a total of 10. It also means SWI stacks the address of the following instruction.
    s.pc = static_cast<uint16_t>(s.pc + 1);
    s.stepCycles += 1;
    switch (Op) {
        case 0x01: break;  // NOP
        case 0x04: {       // LSRD
            uint16_t d = D();
            uint16_t r = static_cast<uint16_t>(d >> 1);
            SetD(r);
            SetNZ16(r);
            SetFlag(kCcrC, d & 1);
            SetFlag(kCcrV, bool(r & 0x8000) != bool(d & 1));
            break;
        }
        case 0x05: {  // ASLD
            uint16_t d = D();
            uint16_t r = static_cast<uint16_t>(d << 1);
            SetD(r);
            SetNZ16(r);
            SetFlag(kCcrC, d & 0x8000);
            SetFlag(kCcrV, bool(r & 0x8000) != bool(d & 0x8000));
            break;
        }
        // The two top bits of CCR are kept at one here and in RTI.
        case 0x06: s.ccr = static_cast<uint8_t>(s.a | 0xC0); break;  // TAP
        case 0x07: s.a = s.ccr; break;                               // TPA
        case 0x08:
            s.x = static_cast<uint16_t>(s.x + 1);
            // INX and DEX change no flag but Z.
            SetFlag(kCcrZ, s.x == 0);
            break;
        case 0x09:
            s.x = static_cast<uint16_t>(s.x - 1);
            SetFlag(kCcrZ, s.x == 0);
            break;
        case 0x0A: SetFlag(kCcrV, false); break;
        case 0x0B: SetFlag(kCcrV, true); break;
        case 0x0C: SetFlag(kCcrC, false); break;
        case 0x0D: SetFlag(kCcrC, true); break;
        case 0x0E: SetFlag(kCcrI, false); break;
        case 0x0F: SetFlag(kCcrI, true); break;
        case 0x10: s.a = Sub8(s.a, s.b, 0); break;  // SBA
        case 0x11: Sub8(s.a, s.b, 0); break;        // CBA
        case 0x16:
            s.b = s.a;
            SetLogic8(s.b);
            break;  // TAB
        case 0x17:
            s.a = s.b;
            SetLogic8(s.a);
            break;    // TBA
        case 0x18: {  // XGDX
            uint16_t d = D();
            SetD(s.x);
            s.x = d;
            s.stepCycles += 1;
            break;
        }
        case 0x19: {  // DAA
            // Corrects A after a BCD addition, using the H and C it left. 0x19 + 0x28 gives 0x41
            // with H set, and adding 0x06 makes 0x47. 0x99 + 0x01 gives 0x9A, which needs 0x66 and
            // becomes 0x00 with C set.
            const uint8_t a = s.a;
            const int low = a & 0x0F, high = a >> 4;
            const bool c = s.ccr & kCcrC;
            int adjust = 0;
            if (low > 9 || (s.ccr & kCcrH)) adjust |= 0x06;
            if (c || high > 9 || (high == 9 && low > 9)) adjust |= 0x60;
            s.a = static_cast<uint8_t>(a + adjust);
            // C is set but not cleared here, so a carry from the addition itself survives the
            // adjustment.
            if (adjust & 0x60) SetFlag(kCcrC, true);
            SetNZ8(s.a);
            // These ranges are exactly the values of A that the adjustment takes from 0x7F or
            // below to 0x80 or above: without carry 0x7A + 0x06 is 0x80, and with carry 0x1A +
            // 0x66 is 0x80.
            SetFlag(kCcrV, c ? (a >= 0x1A && a <= 0x7F) : (a >= 0x7A && a <= 0x7F));
            s.stepCycles += 1;
            break;
        }
        case 0x1B: s.a = Add8(s.a, s.b, 0); break;                 // ABA
        // SP points at a free byte, so X gets SP + 1, the address of the byte pushed last. TXS
        // subtracts the one again.
        case 0x30: s.x = static_cast<uint16_t>(s.sp + 1); break;   // TSX
        case 0x31: s.sp = static_cast<uint16_t>(s.sp + 1); break;  // INS
        case 0x32:
            s.a = Hd6301Pull();
            s.stepCycles += 2;
            break;
        case 0x33:
            s.b = Hd6301Pull();
            s.stepCycles += 2;
            break;
        case 0x34: s.sp = static_cast<uint16_t>(s.sp - 1); break;  // DES
        case 0x35: s.sp = static_cast<uint16_t>(s.x - 1); break;   // TXS
        case 0x36:
            Hd6301Push(s.a);
            s.stepCycles += 3;
            break;
        case 0x37:
            Hd6301Push(s.b);
            s.stepCycles += 3;
            break;
        case 0x38: {  // PULX
            uint8_t high = Hd6301Pull();
            s.x = static_cast<uint16_t>(high << 8 | Hd6301Pull());
            s.stepCycles += 3;
            break;
        }
        case 0x39: {  // RTS
            uint8_t high = Hd6301Pull();
            s.pc = static_cast<uint16_t>(high << 8 | Hd6301Pull());
            s.stepCycles += 4;
            break;
        }
        case 0x3A: s.x = static_cast<uint16_t>(s.x + s.b); break;  // ABX
        case 0x3B: {                                               // RTI
            s.ccr = static_cast<uint8_t>(Hd6301Pull() | 0xC0);
            s.b = Hd6301Pull();
            s.a = Hd6301Pull();
            uint8_t xh = Hd6301Pull();
            s.x = static_cast<uint16_t>(xh << 8 | Hd6301Pull());
            uint8_t ph = Hd6301Pull();
            s.pc = static_cast<uint16_t>(ph << 8 | Hd6301Pull());
            s.stepCycles += 9;
            break;
        }
        case 0x3C:  // PSHX
            Hd6301Push(static_cast<uint8_t>(s.x));
            Hd6301Push(static_cast<uint8_t>(s.x >> 8));
            s.stepCycles += 4;
            break;
        case 0x3D: {  // MUL
            SetD(static_cast<uint16_t>(s.a * s.b));
            // B already holds the low byte of the product here, so C is bit 7 of the result: 0x10
            // * 0x18 = 0x0180 leaves A = 0x01, B = 0x80 and C set.
            SetFlag(kCcrC, s.b & 0x80);
            s.stepCycles += 6;
            break;
        }
        case 0x3F:  // SWI
            PushEntryFrame();
            s.pc = CodeWord(kVectorSwi);
            s.stepCycles += 11;
            break;
        default: break;
    }
}

void ExecuteWait(int32_t target) {  // WAI
    // With interrupts enabled the wait goes one cycle per step and PC stays on WAI until something
    // is pending. PC then moves on and Hd6301Step enters the interrupt, so the frame is pushed at
    // that point and RTI returns past the WAI.
    if (!(s.ccr & kCcrI)) {
        s.stepCycles += 1;
        if (s.pending) s.pc = static_cast<uint16_t>(s.pc + 1);
        return;
    }
    int32_t units = target - g_IkbdTime;
    s.stepCycles += units > 0 ? (units + 31) / 32 : 1;
}

void ExecuteSleep() {  // SLP
    s.stepCycles += 4;
    if (s.pending) s.pc = static_cast<uint16_t>(s.pc + 1);
}

// $8x-$Fx groups.
template <uint8_t Op>
void ExecuteAccumulatorGroup() {
    constexpr int low = Op & 0x0F;
    // Bits 4 and 5 of the opcode are the addressing mode, and opcodes from 0xC0 up use B: 0xE6 is
    // low nibble 6, mode 2, so it loads B from an indexed address.
    constexpr int mode = (Op >> 4) & 3;
    constexpr bool isB = Op >= 0xC0;
    uint8_t& acc = isB ? s.b : s.a;
    if constexpr (low == 0x0) {
        acc = Sub8(acc, FetchByteOperand<mode>(), 0);
    } else if constexpr (low == 0x1) {
        Sub8(acc, FetchByteOperand<mode>(), 0);
    } else if constexpr (low == 0x2) {
        acc = Sub8(acc, FetchByteOperand<mode>(), s.ccr & kCcrC ? 1 : 0);
    } else if constexpr (low == 0x4) {
        acc &= FetchByteOperand<mode>();
        SetLogic8(acc);
    } else if constexpr (low == 0x5) {
        SetLogic8(acc & FetchByteOperand<mode>());
    } else if constexpr (low == 0x6) {
        acc = FetchByteOperand<mode>();
        SetLogic8(acc);
    } else if constexpr (low == 0x7) {  // STA
        s.stepCycles += kByteModeCycles[mode];
        Hd6301WriteByte(EffectiveAddress<mode>(), acc);
        SetLogic8(acc);
    } else if constexpr (low == 0x8) {
        acc ^= FetchByteOperand<mode>();
        SetLogic8(acc);
    } else if constexpr (low == 0x9) {
        acc = Add8(acc, FetchByteOperand<mode>(), s.ccr & kCcrC ? 1 : 0);
    } else if constexpr (low == 0xA) {
        acc |= FetchByteOperand<mode>();
        SetLogic8(acc);
    } else if constexpr (low == 0xB) {
        acc = Add8(acc, FetchByteOperand<mode>(), 0);
    } else if constexpr (low == 0x3) {  // SUBD, ADDD
        if constexpr (isB) SetD(Add16(D(), FetchWordOperand<mode>()));
        else SetD(Sub16(D(), FetchWordOperand<mode>()));
    } else if constexpr (low == 0xC) {  // CPX, LDD
        if constexpr (isB) {
            SetD(FetchWordOperand<mode>());
            SetLoad16(D());
        } else {
            // CPX keeps only the flags of the subtraction; X is unchanged.
            Sub16(s.x, FetchWordOperand<mode>());
        }
    } else if constexpr (low == 0xE) {  // LDS, LDX
        if constexpr (isB) {
            s.x = FetchWordOperand<mode>();
            SetLoad16(s.x);
        } else {
            s.sp = FetchWordOperand<mode>();
            SetLoad16(s.sp);
        }
    } else if constexpr (Op == 0x8D) {  // BSR
        // The offset is signed and counts from the next instruction: 0xFE (-2) in a BSR at 0xF100
        // calls 0xF100 itself.
        int8_t offset = static_cast<int8_t>(CodeByte(static_cast<uint16_t>(s.pc + 1)));
        uint16_t next = static_cast<uint16_t>(s.pc + 2);
        Call(static_cast<uint16_t>(next + offset), next);
        s.stepCycles += 5;
    } else if constexpr (low == 0xD && !isB) {  // JSR
        s.stepCycles += Op == 0xBD ? 6 : 5;
        // Kept as a separate statement because it moves PC past the instruction, and the s.pc
        // passed to Call must be that later value, the return address.
        uint16_t target = EffectiveAddress<mode>();
        Call(target, s.pc);
    } else {  // STS STD STX ($xD of B, $xF)
        uint16_t v = low == 0x0F ? (isB ? s.x : s.sp) : D();
        s.stepCycles += kWordModeCycles[mode];
        WriteWord(EffectiveAddress<mode>(), v);
        SetLoad16(v);
    }
}

// Usable at compile time, so Execute picks the trap without building a handler for these opcodes;
// the row and group handlers count on not seeing them. Hd6301StepIsReplayable asks the same
// question at run time.
constexpr bool IsUndefinedOpcode(uint8_t op) {
    switch (op) {
        case 0x00:
        case 0x02:
        case 0x03:
        case 0x12:
        case 0x13:
        case 0x14:
        case 0x15:
        case 0x1C:
        case 0x1D:
        case 0x1E:
        case 0x1F:
        case 0x41:
        case 0x42:
        case 0x45:
        case 0x4B:
        case 0x4E:
        case 0x51:
        case 0x52:
        case 0x55:
        case 0x5B:
        case 0x5E:
        case 0x87:
        case 0x8F:
        case 0xC7:
        case 0xCD:
        case 0xCF: return true;
        default: return false;
    }
}

// The tests on Op are settled at compile time, so each table entry holds only its own path. The
// undefined test has to come first, because the range tests after it would also accept those
// opcodes.
template <uint8_t Op>
void Execute(int32_t target) {
    s.opcode = Op;
    if constexpr (IsUndefinedOpcode(Op)) {
        Hd6301EnterTrap();
    } else if constexpr (Op >= 0x80) {
        ExecuteAccumulatorGroup<Op>();
    } else if constexpr (Op >= 0x40) {
        ExecuteReadModifyWriteRow<Op>();
    } else if constexpr (Op >= 0x20 && Op < 0x30) {
        int8_t offset = static_cast<int8_t>(CodeByte(static_cast<uint16_t>(s.pc + 1)));
        s.pc = static_cast<uint16_t>(s.pc + 2);
        // The offset counts from the instruction after the branch. The cost is three cycles
        // whether or not it is taken.
        if (BranchTaken<Op>()) s.pc = static_cast<uint16_t>(s.pc + offset);
        s.stepCycles += 3;
    } else if constexpr (Op == 0x3E) {
        ExecuteWait(target);
    } else if constexpr (Op == 0x1A) {
        ExecuteSleep();
    } else {
        ExecuteInherent<Op>();
    }
}

using ExecuteFn = void (*)(int32_t target);

// Expands the indices 0 to 255 in order into one Execute instance each, so the position in the
// table is the opcode.
template <std::size_t... Op>
constexpr std::array<ExecuteFn, 256> MakeExecuteTable(std::index_sequence<Op...>) {
    return {{&Execute<static_cast<uint8_t>(Op)>...}};
}
constexpr std::array<ExecuteFn, 256> kExecute = MakeExecuteTable(std::make_index_sequence<256>());

}  // namespace

bool Hd6301Step(int32_t target) {
    s.stepCycles = 0;
    const uint8_t op = CodeByte(s.pc);
    // WAI and SLP are let through because they move PC past themselves when something is pending.
    // Entering before they run would stack their own address, and RTI would go back to waiting.
    if (InterruptDue() && op != 0x3E && op != 0x1A) {
        Hd6301EnterInterrupt();
        return true;
    }
    kExecute[op](target);
    if (!InterruptDue()) return false;
    Hd6301EnterInterrupt();
    return true;
}

// Code from 0x100 up cannot be written by the program, so its bytes need no checking in a replay.
// The upper limit keeps a three-byte instruction from wrapping past 0xFFFF into the low page, and
// a due interrupt is refused because the step would enter it instead of running the instruction.
bool Hd6301StepIsReplayable() {
    // Code in the low page can change under it; WAI, SLP and TRAP take time or state of their own.
    if (s.pc < 0x100 || s.pc > 0xFFFC || InterruptDue()) return false;
    const uint8_t op = CodeByte(s.pc);
    return op != 0x3E && op != 0x1A && !IsUndefinedOpcode(op);
}
