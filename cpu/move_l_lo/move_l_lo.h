// Line 2, destination register field 0-3: MOVE.L <ea>,<ea> and MOVEA.L <ea>,A0-A3, with the
// absolute short and long destinations.
#pragma once

#include "cpu/opcode_table.h"

// Claims the 1,830 long moves with destination register field 0-3; the other 218 opcodes of
// $2000-$27FF stay illegal.
void RegisterMoveLongLowHandlers(OpcodeTableBuilder& b);
