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

// The machine runs, plainly or under the debugger: the sound plays and the input is the ST's.
bool IsRunning(int32_t state);

// Warm or cold (RAM cleared): the CPU, IoReset, then each part's own reset, once each; the
// keyboard processor, the scheduler's times, the disk, the maps and the ROMs stay. A cold reset
// is TOS's boot: the machine type and RAM size in force are the ones it will find.
void ResetMachine(bool cold);
void SetRunState(int32_t state);

// The machine type and the RAM size TOS found at its boot: it learns them only then. A snapshot
// stores them beside the settings in force.
struct BootedMachine {
    bool ste;
    uint32_t ramBytes;
};
extern BootedMachine g_BootedMachine;
// The machine type and RAM size in force become those TOS booted with (a cold reset, a loaded
// snapshot that does not say which machine its TOS booted on).
void NoteMachineBooted();
// The machine type or the RAM size in force is not the one TOS booted with.
bool MachineChangedSinceBoot();
// Runs the machine from the pages, after a cold reset when the machine changed since TOS booted.
void RunFromPages();
// Leaves a running state for the stopped one with the sound stopped and the input unacquired.
void StopToPages();
void ShutdownHost();
// The CPU's reset-instruction callback: IoReset and the keyboard processor's reset, nothing else.
void OnResetInstruction();
