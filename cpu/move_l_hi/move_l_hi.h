// Line 2, destination register field 4-7: MOVE.L <ea>,<ea> and MOVEA.L <ea>,A4-A7.
#pragma once

#include "cpu/opcode_table.h"

// Claims the 1,708 long moves with destination register field 4-7; the other 340 opcodes of
// $2800-$2FFF (destination mode 7 and the source fields $3D-$3F) stay illegal.
void RegisterMoveLongHighHandlers(OpcodeTableBuilder& b);
