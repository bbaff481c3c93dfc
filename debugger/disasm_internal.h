// Shared by the disassembler's own files: field decoding, the bounded text print and the
// opcode formatters that the dispatch tables name.
#pragma once

#include "debugger/disasm.h"

namespace disasm {

inline unsigned Ea() { return g_DisasmOpcode & 0x3F; }
inline unsigned Mode() { return (g_DisasmOpcode >> 3) & 7; }
inline unsigned Ry() { return g_DisasmOpcode & 7; }
inline unsigned Rx() { return (g_DisasmOpcode >> 9) & 7; }
inline unsigned OpMode() { return (g_DisasmOpcode >> 6) & 7; }
inline unsigned SizeField() { return (g_DisasmOpcode >> 6) & 3; }  // 0 byte, 1 word, 2 long
// Modes 0 and 1 (bits 5-4 clear) select the register forms that share rows with memory operands.
inline bool RegisterForm() { return (g_DisasmOpcode & 0x30) == 0; }

// One bounded formatted print of the whole instruction text into g_DisasmText.
void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace disasm

// Opcode formatters named by the dispatch tables.
// Immediate, bit, single-operand, condition and branch instructions.
void DisasmImmediateOp();
void DisasmStaticBitOp();
void DisasmRegisterBitOrMovep();
void DisasmSingleOperand();
void DisasmTasIllegal();
void DisasmLea();
void DisasmSwapPea();
void DisasmJsr();
void DisasmJmp();
void DisasmSccDbcc();
void DisasmBcc();
void DisasmBsr();

// Two-operand instructions of lines 8, 9, B, C and D.
void DisasmEaToDataRegister();
void DisasmEaToAddressRegister();
void DisasmAddSubToMemory();
void DisasmEorCmpm();
void DisasmOrToMemory();
void DisasmAndToMemory();
void DisasmMulDiv();

// MOVE, quick forms and the line 4 register/status instructions.
void DisasmMove();
void DisasmAddqSubq();
void DisasmMoveq();
void DisasmChk();
void DisasmNbcd();
void DisasmExtMovemToMemory();
void DisasmMovemToRegisters();
void DisasmMoveFromSr();
void DisasmMoveToSr();
void DisasmMoveFromCcr();
void DisasmMoveToCcr();

// Shifts and rotates.
void DisasmRegisterShift();
void DisasmMemoryShift();

// System group $4E40-$4E7F.
void DisasmGroup4E4();
void DisasmTrap();
void DisasmLink();
void DisasmUnlk();
void DisasmMoveToUsp();
void DisasmMoveFromUsp();
void DisasmReset();
void DisasmNop();
void DisasmStop();
void DisasmRte();
void DisasmRtd();
void DisasmRts();
void DisasmTrapv();
void DisasmRtr();
void DisasmMovecFromControl();
void DisasmMovecToControl();

// Every opcode that encodes no instruction: "dc.w    $%X".
void DisasmDataWord();
