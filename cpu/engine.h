// Engine words shared by the run loop and every opcode handler, and the primitives handlers call:
// instruction-stream fetches, cycle charges, exceptions and the run-loop continuations.
// Handlers normally include cpu/kit/kit.h, which includes this.
#pragma once

#include <cstdint>
#include <cstring>

#include "cpu/cpu.h"

using OpcodeHandler = void (*)(uint32_t opcode);
extern OpcodeHandler g_OpcodeTable[65536];

// Condition codes N, Z, V and C during a run, one byte each (0 or 1); X lives in g_CpuFlagX.
// `all` lets a handler set the four at once: C in bits 0-7, V 8-15, Z 16-23, N 24-31.
union CpuFlags {
    struct {
        uint8_t c, v, z, n;
    };
    uint32_t all;
};
constexpr uint32_t kFlagV = 0x00000100, kFlagN = 0x01000000;

// Instruction words as they stood before the last capturing write: the opcode at `pos` and the
// word after it. pos == kLatchNone: not armed (an odd address, never a fetch position).
struct PrefetchLatch {
    uint32_t pos;
    uint16_t opcode;
    uint16_t ext;
};
constexpr uint32_t kLatchNone = 1;

// g_CpuRunFlags bits.
constexpr uint8_t kRunActive = 0x01;
constexpr uint8_t kRunAccessFault = 0x04;

extern CpuFlags g_CpuCc;
extern uint8_t g_CpuFlagX;
extern uint32_t g_CpuPc;  // fetch position: address of the next instruction word, all 32 bits

extern int32_t g_CpuRequestedCycles;
extern int32_t g_CpuParkedCycles;
extern int32_t g_CpuMaskWatch;  // CpuEndRunBelowMask's level
extern uint8_t g_CpuRunFlags;
extern uint8_t g_CpuTraceLatch;
extern uint8_t g_CpuBusErrorPending;
extern uint32_t g_CpuIoMarker;
extern uint32_t g_CpuNominalCycles;
extern uint32_t g_CpuPairingCredit;
extern PrefetchLatch g_CpuPrefetchLatch;
// Where the running instruction's first extension word lies when its opcode came from the
// latch (the latched extension word stands for it), else kLatchNone.
extern uint32_t g_CpuLatchedExtPc;
extern uint32_t g_CpuFetchLow, g_CpuFetchHigh;  // bounds of the fetch region in use (with PC top byte)
extern uint32_t g_CpuAccessAddress;
extern uint32_t g_CpuFaultAddress;
extern uint32_t g_CpuOpcode;

// Fast form of the fetch bounds: word k of the region (k = (pc - g_CpuFetchBase) / 2) is
// readable when k < g_CpuFetchWords, at host address g_CpuFetchBias + pc.
extern uint32_t g_CpuFetchBase;
extern uint32_t g_CpuFetchWords;
extern uintptr_t g_CpuFetchBias;

// Thrown by the engine when an instruction must stop where it is: an access fault (its exception
// already taken), a halt or the RESET exit. Caught by the run loop; handlers never catch it.
struct CpuUnwind {};

// ---- instruction stream -------------------------------------------------------------------

inline uint32_t RotateRight1(uint32_t v) { return (v >> 1) | (v << 31); }

// True when the even address pc lies in the current fetch region (an odd pc is never inside).
inline bool FetchInBounds(uint32_t pc) { return RotateRight1(pc - g_CpuFetchBase) < g_CpuFetchWords; }

inline uint16_t HostFetchWord(uint32_t pc) {
    uint16_t w;
    std::memcpy(&w, reinterpret_cast<const void*>(g_CpuFetchBias + pc), 2);
    return w;
}

// Extension word beyond the current fetch region: translates, or takes the bus error.
uint32_t FetchExtensionSlow(uint32_t pc);

// Next extension word with the prefetch-latch rule: only the instruction's first extension
// word can come from the latch.
inline uint32_t FetchExt() {
    const uint32_t pc = g_CpuPc;
    uint32_t w;
    if (pc == g_CpuLatchedExtPc) w = g_CpuPrefetchLatch.ext;
    else if (FetchInBounds(pc)) w = HostFetchWord(pc);
    else w = FetchExtensionSlow(pc);
    g_CpuPc = pc + 2;
    return w;
}

// Next extension word straight from memory (BSR.w, LINK, MOVEP, STOP, static bit numbers, the
// MOVEM mask, the immediate word of ADDA.W, SUBA.W, CMPA.W and MOVEA.W).
inline uint32_t FetchExtDirect() {
    const uint32_t pc = g_CpuPc;
    const uint32_t w = FetchInBounds(pc) ? HostFetchWord(pc) : FetchExtensionSlow(pc);
    g_CpuPc = pc + 2;
    return w;
}

// Two extension words, high first: a long immediate or absolute address. Only the high word
// can be the latched one.
inline uint32_t FetchExtLong() {
    const uint32_t high = FetchExt();
    return (high << 16) | FetchExtDirect();
}

inline uint32_t FetchDisp16() { return static_cast<uint32_t>(static_cast<int16_t>(FetchExt())); }

// Index register + 8-bit displacement of a brief extension word.
inline uint32_t IndexFromBriefWord(uint32_t ext) {
    const uint32_t reg = g_Cpu.regs[ext >> 12];
    const uint32_t index = (ext & 0x0800) ? reg : static_cast<uint32_t>(static_cast<int16_t>(reg));
    return index + static_cast<uint32_t>(static_cast<int8_t>(ext));
}
inline uint32_t IndexDisplacement() { return IndexFromBriefWord(FetchExt()); }

// Sets the fetch bounds for pc; false (and a pending bus error) when no fetch region holds it.
// Handlers need not call it: the dispatcher translates whenever the PC has left the bounds.
bool TranslateFetch(uint32_t pc);

// ---- cycles -------------------------------------------------------------------------------

inline void Charge(int32_t cycles) { g_CpuCyclesLeft -= cycles; }
// Rounds the budget down to the 4-cycle grid (toward minus infinity).
inline void RoundBudget() { g_CpuCyclesLeft &= ~3; }
// Adds the pairing credit back to the budget and clears it.
inline void TakePairingCredit() {
    g_CpuCyclesLeft += static_cast<int32_t>(g_CpuPairingCredit);
    g_CpuPairingCredit = 0;
}
// Cycle position of an access made now (what callbacks receive).
inline int32_t CpuCyclePosition() {
    return g_Cpu.elapsedCycles + g_CpuRequestedCycles - g_CpuCyclesLeft - g_CpuParkedCycles;
}

// ---- condition codes ----------------------------------------------------------------------

inline uint32_t PackCcr() {
    return (static_cast<uint32_t>(g_CpuFlagX) << 4) | (static_cast<uint32_t>(g_CpuCc.n) << 3) |
           (static_cast<uint32_t>(g_CpuCc.z) << 2) | (static_cast<uint32_t>(g_CpuCc.v) << 1) | g_CpuCc.c;
}
inline void UnpackCcr(uint32_t ccr) {
    g_CpuFlagX = (ccr >> 4) & 1;
    g_CpuCc.n = (ccr >> 3) & 1;
    g_CpuCc.z = (ccr >> 2) & 1;
    g_CpuCc.v = (ccr >> 1) & 1;
    g_CpuCc.c = ccr & 1;
}
// The complete SR: system byte of g_Cpu.sr with the working condition codes.
inline uint32_t CurrentSr() { return (g_Cpu.sr & 0xFF00u) | PackCcr(); }
inline bool InSupervisorMode() { return (g_Cpu.sr & 0x2000) != 0; }

// Installs a new SR: swaps stacks and maps on a change of S, keeps T, S and the mask of the
// system byte, takes the condition codes from the low byte.
void WriteStatusRegister(uint32_t sr);

// ---- exceptions and continuations ---------------------------------------------------------

// Exception entry for a handler (vector number v): supervisor mode, T cleared, the 6-byte frame
// with the PC at g_CpuPc; the PC becomes the vector's value. Charges nothing. An instruction whose
// frame holds its own address sets g_CpuPc back to the opcode first.
void EnterException(uint32_t vector);

// Takes a bus error (vector 2) or address error (vector 3) for g_CpuAccessAddress: the 14-byte
// frame, 56 cycles, then unwinds the instruction. Access routines call it; handlers need not.
[[noreturn]] void AccessFault(uint32_t vector);

// Raises a bus error signalled by a callback (used after callbacks; the RESET instruction).
inline void CheckBusError() {
    if (g_CpuBusErrorPending) {
        g_CpuBusErrorPending = 0;
        AccessFault(2);
    }
}

// Tail of a privileged instruction in user mode: vector 8, 34 cycles, the credit left as it is.
void PrivilegeViolation();

// Ends a handler that wrote SR: an interrupt made acceptable by the new mask is taken and a set
// T bit latched before the next instruction; a mask below g_CpuMaskWatch ends the run.
void DispatchAfterSrWrite();

// RTE's ending: the run ends after this instruction, with the cycles used counted exactly.
void EndSliceAfterRte();

// STOP's ending after its SR write and its 4 cycles: stopped, and the slice's rest consumed
// (with a mask below g_CpuMaskWatch the run ends instead, with the cycles used).
void EnterStopState();

// RESET without a reset callback: the run ends with the PC at the RESET and CpuRun returns its
// 24-bit address. Nothing is charged.
[[noreturn]] void ResetInstructionExit();

// The halt of a double fault: the run ends after the instruction in progress.
[[noreturn]] void CpuHalt();

// Generic illegal-instruction handler: every opcode no group claims.
void IllegalInstruction(uint32_t opcode);
