// Filling g_OpcodeTable: every instruction group claims its opcodes through one registration
// function; whatever no group claims stays with IllegalInstruction.
#pragma once

#include <cstdint>

#include "cpu/engine.h"

class OpcodeTableBuilder {
public:
    explicit OpcodeTableBuilder(OpcodeHandler* table);

    // Claims one opcode. Claiming an opcode a second time is recorded as a duplicate.
    void Claim(uint32_t opcode, OpcodeHandler handler);
    // Claims first..last inclusive.
    void ClaimRange(uint32_t first, uint32_t last, OpcodeHandler handler);
    // Claims base..base+7: a handler that reads the low register field itself.
    void ClaimRegisterField(uint32_t base, OpcodeHandler handler) { ClaimRange(base, base + 7, handler); }

    uint32_t ClaimedInLine(uint32_t line) const { return claimedPerLine_[line & 15]; }
    uint32_t Duplicates() const { return duplicates_; }
    uint32_t FirstDuplicate() const { return firstDuplicate_; }

private:
    OpcodeHandler* table_;
    bool claimed_[65536] = {};
    uint32_t claimedPerLine_[16] = {};
    uint32_t duplicates_ = 0;
    uint32_t firstDuplicate_ = 0;
};

// What the last CpuBuildJumpTable claimed (read by the table census test).
struct OpcodeCensus {
    uint32_t claimedPerLine[16];
    uint32_t duplicates;
    uint32_t firstDuplicate;
};
const OpcodeCensus& CpuOpcodeCensus();
