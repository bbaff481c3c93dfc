#include "cpu/quick/quick.h"

// Line 5. Every opcode left unclaimed stays with the generic illegal-instruction handler.
void RegisterQuickHandlers(OpcodeTableBuilder& b) {
    RegisterQuickArithmeticHandlers(b);
    RegisterSetAndLoopHandlers(b);
}
