// ORI, ANDI and EORI #imm to CCR and to SR. The SR forms are privileged and end through the
// SR-write continuation (interrupts against the new mask, trace of the new T bit).
#include "cpu/imm_bit_shift/imm_bit_shift.h"
#include "cpu/imm_bit_shift/opcode_exceptions.h"
#include "cpu/kit/kit.h"

namespace imm_bit_shift {
namespace {

using namespace kit;

struct Or {
    static uint32_t Apply(uint32_t a, uint32_t b) { return a | b; }
};
struct And {
    static uint32_t Apply(uint32_t a, uint32_t b) { return a & b; }
};
struct Eor {
    static uint32_t Apply(uint32_t a, uint32_t b) { return a ^ b; }
};

constexpr uint32_t kCcrMode = 0x3C;
constexpr uint32_t kSrMode = 0x7C;

// The low byte of the immediate word; bits 7-5 of the result are dropped by the unpacking.
template <uint32_t kOpcode, class Op>
void ImmediateToCcr(uint32_t) {
    UnpackCcr(Op::Apply(PackCcr(), FetchFirstExtension<kOpcode>() & 0xFF));
    ChargeAndFinish<CreditBase>(20);
}

// The pairing credit is never touched, also not on the privilege violation.
template <uint32_t kOpcode, class Op>
void ImmediateToSr(uint32_t) {
    if (!InSupervisorMode()) return PrivilegeViolation();
    WriteStatusRegister(Op::Apply(CurrentSr(), FetchFirstExtension<kOpcode>()));
    ChargeAndFinish<CreditKeep>(20);
    DispatchAfterSrWrite();
}

template <uint32_t kOperation, class Op>
void RegisterOperation(OpcodeTableBuilder& b) {
    b.Claim(kOperation | kCcrMode, ImmediateToCcr<kOperation | kCcrMode, Op>);
    b.Claim(kOperation | kSrMode, ImmediateToSr<kOperation | kSrMode, Op>);
}

}  // namespace

void RegisterStatusImmediateHandlers(OpcodeTableBuilder& b) {
    RegisterOperation<0x0000, Or>(b);
    RegisterOperation<0x0200, And>(b);
    RegisterOperation<0x0A00, Eor>(b);
}

}  // namespace imm_bit_shift
