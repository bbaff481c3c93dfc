// Line 9: SUB, SUBA and SUBX, the templates of line D with the subtraction.
#include "cpu/kit/arithmetic_line.h"

namespace {

using namespace kit;

struct SubFamily {
    using Operation = Subtract;
    using Extended = SubtractExtended;
    static uint32_t Address(uint32_t an, uint32_t src) { return an - src; }
};

}  // namespace

void RegisterSubHandlers(OpcodeTableBuilder& b) { arithmetic::RegisterArithmeticLine<SubFamily>(b, 0x9000); }
