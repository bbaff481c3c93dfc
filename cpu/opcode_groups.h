// The registration functions of the instruction groups, called in list order by CpuBuildJumpTable.
#pragma once

class OpcodeTableBuilder;

void RegisterAllOpcodeGroups(OpcodeTableBuilder& builder);
