// Addressing-mode kinds, their opcode encodings and their effective-address times.
#pragma once

#include <cstdint>

namespace kit {

enum class Mode : int {
    Dn,       // Dn
    An,       // An
    Ind,      // (An)
    PostInc,  // (An)+
    PreDec,   // -(An)
    Disp16,   // d16(An)
    Index,    // d8(An,Xn)
    AbsW,     // (xxx).W
    AbsL,     // (xxx).L
    PcDisp,   // d16(PC)
    PcIndex,  // d8(PC,Xn)
    Imm,      // #<data>
};

constexpr Mode kAllModes[] = {Mode::Dn,    Mode::An,   Mode::Ind,  Mode::PostInc, Mode::PreDec,  Mode::Disp16,
                              Mode::Index, Mode::AbsW, Mode::AbsL, Mode::PcDisp,  Mode::PcIndex, Mode::Imm};

constexpr bool IsRegisterMode(Mode m) { return m == Mode::Dn || m == Mode::An; }
constexpr bool IsMemoryMode(Mode m) { return !IsRegisterMode(m) && m != Mode::Imm; }
constexpr bool IsPcRelative(Mode m) { return m == Mode::PcDisp || m == Mode::PcIndex; }
// Modes whose register comes from the opcode's low field (mode fields 0-6).
constexpr bool HasRegisterField(Mode m) { return static_cast<int>(m) <= static_cast<int>(Mode::Index); }
// Data alterable: a destination of MOVE, CLR, ADD to memory and the like.
constexpr bool IsDataAlterable(Mode m) { return m != Mode::An && !IsPcRelative(m) && m != Mode::Imm; }

// The 6-bit mode/register field of an opcode for m; for the modes with a register field, the
// value for register 0.
constexpr uint32_t EaField(Mode m) {
    switch (m) {
        case Mode::Dn: return 0x00;
        case Mode::An: return 0x08;
        case Mode::Ind: return 0x10;
        case Mode::PostInc: return 0x18;
        case Mode::PreDec: return 0x20;
        case Mode::Disp16: return 0x28;
        case Mode::Index: return 0x30;
        case Mode::AbsW: return 0x38;
        case Mode::AbsL: return 0x39;
        case Mode::PcDisp: return 0x3A;
        case Mode::PcIndex: return 0x3B;
        case Mode::Imm: return 0x3C;
    }
    return 0;
}
// The same field placed as a MOVE destination (bits 11-6: register in 11-9, mode in 8-6).
constexpr uint32_t MoveDestinationField(Mode m, unsigned reg) {
    const uint32_t f = EaField(m);
    const uint32_t mode = f >> 3;
    const uint32_t r = HasRegisterField(m) ? reg : (f & 7);
    return (r << 9) | (mode << 6);
}

// The 68000's effective-address calculation time: byte/word column, or long column.
constexpr int EaTime(Mode m, bool isLong) {
    switch (m) {
        case Mode::Dn:
        case Mode::An: return 0;
        case Mode::Ind:
        case Mode::PostInc: return isLong ? 8 : 4;
        case Mode::PreDec: return isLong ? 10 : 6;
        case Mode::Disp16: return isLong ? 12 : 8;
        case Mode::Index: return isLong ? 14 : 10;
        case Mode::AbsW: return isLong ? 12 : 8;
        case Mode::AbsL: return isLong ? 16 : 12;
        case Mode::PcDisp: return isLong ? 12 : 8;
        case Mode::PcIndex: return isLong ? 14 : 10;
        case Mode::Imm: return isLong ? 8 : 4;
    }
    return 0;
}
template <class S>
constexpr int EaTimeFor(Mode m) {
    return EaTime(m, S::kIsLong);
}
constexpr int RoundUp4(int cycles) { return (cycles + 3) & ~3; }

}  // namespace kit
