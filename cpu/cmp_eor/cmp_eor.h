// Line B: CMP, CMPA, CMPM and EOR.
#pragma once

#include "cpu/opcode_table.h"

// Claims the 3,768 opcodes of line B, the same handlers for all eight register fields; the
// other 328 stay illegal.
void RegisterCmpEorHandlers(OpcodeTableBuilder& b);
