// Line 1: MOVE.B <ea>,<ea>.
#pragma once

#include "cpu/opcode_table.h"

// Claims the 2,650 byte moves of line 1; the other 1,446 line-1 opcodes (an address-register
// source, destination mode 1, the mode-7 fields without an operand) stay illegal.
void RegisterMoveByteHandlers(OpcodeTableBuilder& b);
