// Engine-internal words shared by the run loop, the fetch translation and exception processing.
#pragma once

#include <cstdint>

// g_CpuBusErrorPending values: signalled by a callback, or left by a failed fetch translation.
constexpr uint8_t kBusErrorSignalled = 1;
constexpr uint8_t kBusErrorFetch = 2;

// PC whose translation failed: the fault address of the pending fetch bus error.
extern uint32_t g_CpuFetchFaultAddress;

// Why the run unwound without a fault frame: a halt, or the RESET exit with its address.
extern bool g_CpuHaltedInRun;
extern bool g_CpuResetExitTaken;

// True when level 7 or a level above the SR mask is pending.
bool InterruptQualifies();
// Takes the highest qualifying interrupt: frame, new PC, mask, 56 cycles.
void AcceptIrq();
// Copies T into the trace latch; a set latch parks the budget so one instruction runs.
void LatchTrace();
