// The handlers of opcode line 5, by family.
#pragma once

#include "cpu/opcode_table.h"

void RegisterQuickArithmeticHandlers(OpcodeTableBuilder& b);
void RegisterSetAndLoopHandlers(OpcodeTableBuilder& b);
