// Line 8: OR, DIVU, DIVS and SBCD.
#pragma once

#include "cpu/opcode_table.h"

// Claims the 3,256 valid opcodes of line 8; the other 840 stay illegal.
void RegisterOrDivHandlers(OpcodeTableBuilder& b);
