// The one list of instruction groups. A group adds its registration function's declaration and
// its entry in kGroups here; the function is defined in the group's folder.
#include "cpu/opcode_groups.h"

#include "cpu/opcode_table.h"

void RegisterMoveByteHandlers(OpcodeTableBuilder& b);
void RegisterMoveWordHandlers(OpcodeTableBuilder& b);
void RegisterMoveLongLowHandlers(OpcodeTableBuilder& b);
void RegisterMoveLongHighHandlers(OpcodeTableBuilder& b);
void RegisterControlHandlers(OpcodeTableBuilder& b);
void RegisterMiscHandlers(OpcodeTableBuilder& b);
void RegisterImmBitShiftHandlers(OpcodeTableBuilder& b);
void RegisterQuickHandlers(OpcodeTableBuilder& b);
void RegisterAddHandlers(OpcodeTableBuilder& b);
void RegisterSubHandlers(OpcodeTableBuilder& b);
void RegisterAndMulHandlers(OpcodeTableBuilder& b);
void RegisterOrDivHandlers(OpcodeTableBuilder& b);
void RegisterCmpEorHandlers(OpcodeTableBuilder& b);

namespace {

using GroupRegistration = void (*)(OpcodeTableBuilder& b);

constexpr GroupRegistration kGroups[] = {
    RegisterMoveByteHandlers, RegisterMoveWordHandlers, RegisterMoveLongLowHandlers, RegisterMoveLongHighHandlers,
    RegisterControlHandlers,  RegisterMiscHandlers,     RegisterImmBitShiftHandlers, RegisterQuickHandlers,
    RegisterAddHandlers,      RegisterSubHandlers,      RegisterAndMulHandlers,      RegisterOrDivHandlers,
    RegisterCmpEorHandlers,
};

}  // namespace

void RegisterAllOpcodeGroups(OpcodeTableBuilder& builder) {
    for (GroupRegistration group : kGroups) group(builder);
}
