#include "cpu/control/control.h"

void RegisterControlHandlers(OpcodeTableBuilder& b) {
    RegisterBranchHandlers(b);
    RegisterMoveqHandlers(b);
    RegisterLineTrapHandlers(b);
}
