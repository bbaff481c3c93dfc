// Lines 1, 2 and 3: MOVE.B, MOVE.L and MOVEA.L, MOVE.W and MOVEA.W, one bank of destinations each.
#pragma once

#include "cpu/opcode_table.h"

// Line 1: the 2,650 byte moves; the other 1,446 line-1 opcodes (an address-register source,
// destination mode 1, the mode-7 fields without an operand) stay illegal.
void RegisterMoveByteHandlers(OpcodeTableBuilder& b);
// Line 3: the 3,538 word moves; the other 558 line-3 opcodes stay illegal.
void RegisterMoveWordHandlers(OpcodeTableBuilder& b);
// Line 2, destination register field 0-3 with the absolute short and long destinations: the
// 1,830 long moves; the other 218 opcodes of $2000-$27FF stay illegal.
void RegisterMoveLongLowHandlers(OpcodeTableBuilder& b);
// Line 2, destination register field 4-7: the 1,708 long moves; the other 340 opcodes of
// $2800-$2FFF (destination mode 7 and the source fields $3D-$3F) stay illegal.
void RegisterMoveLongHighHandlers(OpcodeTableBuilder& b);
