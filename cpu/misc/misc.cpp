#include "cpu/misc/misc.h"

// Line 4. Every opcode left unclaimed stays with the generic illegal-instruction handler.
void RegisterMiscHandlers(OpcodeTableBuilder& b) {
    RegisterSingleOperandHandlers(b);
    RegisterStatusRegisterHandlers(b);
    RegisterProgramFlowHandlers(b);
    RegisterMovemHandlers(b);
}
