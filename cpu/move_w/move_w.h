// Line 3: MOVE.W <ea>,<ea> and MOVEA.W <ea>,An.
#pragma once

#include "cpu/opcode_table.h"

// Claims the 3,538 word moves of line 3; the other 558 line-3 opcodes stay illegal.
void RegisterMoveWordHandlers(OpcodeTableBuilder& b);
