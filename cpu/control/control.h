// The handlers of lines 6, 7, A and F.
#pragma once

#include "cpu/opcode_table.h"

void RegisterBranchHandlers(OpcodeTableBuilder& b);
void RegisterMoveqHandlers(OpcodeTableBuilder& b);
void RegisterLineTrapHandlers(OpcodeTableBuilder& b);
