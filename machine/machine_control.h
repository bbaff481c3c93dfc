// Acting on the machine as a whole: reset, run state, host shutdown, the RESET instruction.
#pragma once

#include <cstdint>

enum RunState : int32_t {
    kRunShutDown = -1,
    kRunStopped = 0,
    kRunRunning = 3,
    kRunWaitResetKey = 4,       // F11 still down, then running
    kRunWaitResetKeyDebug = 5,  // F11 still down, then debug running
    kRunDebug = 6,
};

extern int32_t g_RunState;
extern int32_t g_RunStateSeen;  // the state whose entry actions ran last; -1 after a change

// Warm or cold (RAM cleared): the CPU, IoReset, then each part's own reset, once each; the
// keyboard processor, the scheduler's times, the disk, the maps and the ROMs stay.
void ResetMachine(bool cold);
void SetRunState(int32_t state);
// Leaves state 3 or 6 for 0 with the sound stopped and the input unacquired.
void StopToPages();
void ShutdownHost();
// The CPU's reset-instruction callback: IoReset and the keyboard processor's reset, nothing else.
void OnResetInstruction();
// The CPU is halted (double fault, or an odd PC after reset).
bool CpuIsHalted();
