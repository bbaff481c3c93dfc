// Line C: AND, MULU, MULS, ABCD and EXG.
#pragma once

#include "cpu/opcode_table.h"

// Claims the 3,448 valid opcodes of line C; the other 648 stay illegal.
void RegisterAndMulHandlers(OpcodeTableBuilder& b);
