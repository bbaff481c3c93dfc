// The one list of instruction groups. A group adds exactly one line X(RegisterXxxHandlers) here;
// its registration function is defined in the group's folder.
#include "cpu/opcode_groups.h"

#include "cpu/opcode_table.h"

#define KOVRA_CPU_OPCODE_GROUPS(X)  \
    X(RegisterMoveByteHandlers)     \
    X(RegisterMoveWordHandlers)     \
    X(RegisterMoveLongLowHandlers)  \
    X(RegisterMoveLongHighHandlers) \
    X(RegisterControlHandlers)      \
    X(RegisterMiscHandlers)         \
    X(RegisterImmBitShiftHandlers)  \
    X(RegisterQuickHandlers)        \
    X(RegisterAddHandlers)          \
    X(RegisterSubHandlers)          \
    X(RegisterAndMulHandlers)       \
    X(RegisterOrDivHandlers)        \
    X(RegisterCmpEorHandlers)

#define KOVRA_DECLARE_GROUP(fn) void fn(OpcodeTableBuilder&);
KOVRA_CPU_OPCODE_GROUPS(KOVRA_DECLARE_GROUP)
#undef KOVRA_DECLARE_GROUP

void RegisterAllOpcodeGroups(OpcodeTableBuilder& builder) {
#define KOVRA_CALL_GROUP(fn) fn(builder);
    KOVRA_CPU_OPCODE_GROUPS(KOVRA_CALL_GROUP)
#undef KOVRA_CALL_GROUP
}
