// The handlers of opcode line 4, by family.
#pragma once

#include "cpu/opcode_table.h"

void RegisterSingleOperandHandlers(OpcodeTableBuilder& b);
void RegisterStatusRegisterHandlers(OpcodeTableBuilder& b);
void RegisterProgramFlowHandlers(OpcodeTableBuilder& b);
void RegisterMovemHandlers(OpcodeTableBuilder& b);
