/*
 * Fills the opcode dispatch table in two passes: the builder's constructor points all 65,536
 * entries at IllegalInstruction, then the groups overwrite those they claim. The builder's tallies
 * are copied into g_census before it is destroyed.
 */
#include "cpu/opcode_table.h"

#include <memory>

#include "cpu/opcode_groups.h"

OpcodeHandler g_OpcodeTable[65536];

namespace {
OpcodeCensus g_census;
}

OpcodeTableBuilder::OpcodeTableBuilder(OpcodeHandler* table) : table_(table) {
    for (uint32_t op = 0; op < 65536; ++op) table_[op] = IllegalInstruction;
}

void OpcodeTableBuilder::Claim(uint32_t opcode, OpcodeHandler handler) {
    opcode &= 0xFFFF;
    // A repeated claim leaves the line's count alone, so that counts distinct opcodes, yet the
    // later handler still replaces the earlier one.
    if (claimed_[opcode]) {
        if (!duplicates_) firstDuplicate_ = opcode;
        ++duplicates_;
    } else {
        claimed_[opcode] = true;
        ++claimedPerLine_[opcode >> 12];
    }
    table_[opcode] = handler;
}

void OpcodeTableBuilder::ClaimRange(uint32_t first, uint32_t last, OpcodeHandler handler) {
    for (uint32_t op = first; op <= last; ++op) Claim(op, handler);
}

const OpcodeCensus& CpuOpcodeCensus() { return g_census; }

int CpuBuildJumpTable() {
    auto builder = std::make_unique<OpcodeTableBuilder>(g_OpcodeTable);  // 64 KB of claim marks
    RegisterAllOpcodeGroups(*builder);
    for (uint32_t line = 0; line < 16; ++line) g_census.claimedPerLine[line] = builder->ClaimedInLine(line);
    g_census.duplicates = builder->Duplicates();
    g_census.firstDuplicate = builder->FirstDuplicate();
    return 0;
}
