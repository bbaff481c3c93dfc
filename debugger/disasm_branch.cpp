// Scc, DBcc, Bcc, BRA and BSR.
#include "debugger/disasm_internal.h"

using namespace disasm;

namespace {

// Mnemonics of one condition; the short set names are padded to keep operands aligned.
struct ConditionNames {
    const char* branch;
    const char* set;
    const char* loop;
};

// By condition (bits 11-8); the branch names of conditions 0 and 1 are BRA and BSR.
constexpr ConditionNames kConditions[16] = {
    {"bra", "st ", "dbt "}, {"bsr", "sf ", "dbra"}, {"bhi", "shi", "dbhi"}, {"bls", "sls", "dbls"},
    {"bcc", "scc", "dbcc"}, {"bcs", "scs", "dbcs"}, {"bne", "sne", "dbne"}, {"beq", "seq", "dbeq"},
    {"bvc", "svc", "dbvc"}, {"bvs", "svs", "dbvs"}, {"bpl", "spl", "dbpl"}, {"bmi", "smi", "dbmi"},
    {"bge", "sge", "dbge"}, {"blt", "slt", "dblt"}, {"bgt", "sgt", "dbgt"}, {"ble", "sle", "dble"}};

const ConditionNames& Condition() { return kConditions[(g_DisasmOpcode >> 8) & 15]; }

// A displacement word counts from its own address; the targets are 32-bit sums, never masked.
std::uint32_t WordTarget() {
    // Saved before the read, which advances g_DisasmAddr by 2. A word $FFFE at $1002 therefore
    // gives $1000.
    const std::uint32_t at = g_DisasmAddr;
    return at + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(DisasmReadWord())));
}

struct BranchTarget {
    bool shortForm;
    std::uint32_t address;
};

// A zero low byte means that a displacement word follows the opcode. Otherwise the signed byte
// counts from g_DisasmAddr, already past the opcode: $60FE at $1000 gives $1002 - 2 = $1000.
BranchTarget ReadBranchTarget() {
    const std::int8_t displacement = static_cast<std::int8_t>(g_DisasmOpcode & 0xFF);
    if (displacement != 0)
        return {true, g_DisasmAddr + static_cast<std::uint32_t>(static_cast<std::int32_t>(displacement))};
    return {false, WordTarget()};
}

}  // namespace

void DisasmSccDbcc() {
    DisasmFormatEa(Ea());
    // Mode 1 would name an address register, which Scc cannot take, so that encoding is DBcc. Its
    // displacement word is read here, while the arguments are evaluated, and the operand text goes
    // unused.
    if (Mode() == 1) Print("%s    d%u,$%X", Condition().loop, Ry(), static_cast<unsigned>(WordTarget()));
    else Print("%s     %s", Condition().set, g_DisasmOperand);
}

void DisasmBcc() {
    const BranchTarget target = ReadBranchTarget();
    Print(target.shortForm ? "%s.s   $%X" : "%s     $%X", Condition().branch, static_cast<unsigned>(target.address));
}

void DisasmBsr() {
    const BranchTarget target = ReadBranchTarget();
    Print("%s     $%X", Condition().branch, static_cast<unsigned>(target.address));
}
