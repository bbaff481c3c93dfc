// Lines A and F: every opcode traps through vector 10 or 11 with its own address on the stack.
#include "cpu/control/control.h"
#include "cpu/kit/kit.h"

namespace {

void LineA(uint32_t) { kit::TakeTrapAtOpcode(10); }
void LineF(uint32_t) { kit::TakeTrapAtOpcode(11); }

}  // namespace

void RegisterLineTrapHandlers(OpcodeTableBuilder& b) {
    b.ClaimRange(0xA000, 0xAFFF, LineA);
    b.ClaimRange(0xF000, 0xFFFF, LineF);
}
