// Line D: ADD, ADDA and ADDX.
#include "cpu/kit/arithmetic_line.h"

namespace {

using namespace kit;

struct AddFamily {
    using Operation = Add;
    using Extended = AddExtended;
    static uint32_t Address(uint32_t an, uint32_t src) { return an + src; }
};

}  // namespace

void RegisterAddHandlers(OpcodeTableBuilder& b) { arithmetic::RegisterArithmeticLine<AddFamily>(b, 0xD000); }
