// The instructions of lines 0 and E that depart from their family's rules, as one table.
// Handlers look themselves up at compile time by their first opcode.
#pragma once

#include <cstdint>

#include "cpu/engine.h"

namespace imm_bit_shift {

struct OpcodeException {
    uint16_t mask;
    uint16_t match;
    int nominal;           // stored (and charged) count in place of the published one; 0: none
    bool firstWordDirect;  // first extension word read from memory, never from the prefetch latch
};

constexpr OpcodeException kOpcodeExceptions[] = {
    {0xFFF8, 0x0280, 14, false},  // ANDI.L #,Dn: 14, not the 16 of the other long register forms
    {0xFFF8, 0x0880, 12, false},  // BCLR #n,Dn: 12 like BCHG and BSET, whatever the bit number
    {0xF1F8, 0x0180, 8, false},   // BCLR Dn,Dn: 8 likewise
    {0xFF00, 0x0800, 0, true},    // static BTST, BCHG, BCLR, BSET: the bit-number word
    {0xF5BF, 0x003C, 0, true},    // ORI, ANDI, EORI to CCR and SR: the immediate word
    {0xF138, 0x0108, 0, true},    // MOVEP: the displacement
};

// An opcode may match several entries (BCLR #n,Dn: its count and its bit-number word).

// The count an instruction stores and charges: its published count unless the table says otherwise.
constexpr int NominalCycles(uint32_t opcode, int published) {
    for (const OpcodeException& e : kOpcodeExceptions)
        if ((opcode & e.mask) == e.match && e.nominal) return e.nominal;
    return published;
}

constexpr bool FirstWordDirect(uint32_t opcode) {
    for (const OpcodeException& e : kOpcodeExceptions)
        if ((opcode & e.mask) == e.match && e.firstWordDirect) return true;
    return false;
}

// The instruction's first extension word, from the latch or from memory as the table says.
template <uint32_t kOpcode>
inline uint32_t FetchFirstExtension() {
    if constexpr (FirstWordDirect(kOpcode)) return FetchExtDirect();
    else return FetchExt();
}

}  // namespace imm_bit_shift
