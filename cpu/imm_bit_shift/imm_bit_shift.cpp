#include "cpu/imm_bit_shift/imm_bit_shift.h"

void RegisterImmBitShiftHandlers(OpcodeTableBuilder& b) {
    imm_bit_shift::RegisterImmediateHandlers(b);
    imm_bit_shift::RegisterStatusImmediateHandlers(b);
    imm_bit_shift::RegisterBitHandlers(b);
    imm_bit_shift::RegisterMovepHandlers(b);
    imm_bit_shift::RegisterShiftHandlers(b);
}
