// Lines 0 and E: immediate arithmetic and logic, CCR and SR immediates, bit operations, MOVEP,
// shifts and rotates.
#pragma once

class OpcodeTableBuilder;

void RegisterImmBitShiftHandlers(OpcodeTableBuilder& b);

namespace imm_bit_shift {

void RegisterImmediateHandlers(OpcodeTableBuilder& b);        // ORI ANDI SUBI ADDI EORI CMPI
void RegisterStatusImmediateHandlers(OpcodeTableBuilder& b);  // the same to CCR and SR
void RegisterBitHandlers(OpcodeTableBuilder& b);              // BTST BCHG BCLR BSET
void RegisterMovepHandlers(OpcodeTableBuilder& b);
void RegisterShiftHandlers(OpcodeTableBuilder& b);  // ASd LSd ROXd ROd

}  // namespace imm_bit_shift
