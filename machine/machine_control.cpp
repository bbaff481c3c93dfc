/*
 * Resets the machine and moves it between run states, switching the sound and the host input along
 * with them. SetRunState and ShutdownHost both put g_RunStateSeen back to -1 on a change, which
 * marks the new state's entry actions as still to run. A cold reset records the machine type and
 * RAM size, and RunFromPages compares that record with the settings in force to decide on a new
 * boot.
 */
#include "machine/machine_control.h"

#include <cstring>

#include "board/chip_settings.h"
#include "board/st_memory.h"
#include "cpu/cpu.h"
#include "machine/devices.h"
#include "machine/host.h"
#include "machine/host_keys.h"
#include "machine/io_dispatch.h"
#include "machine/memory_maps.h"

int32_t g_RunState = kRunShutDown;
int32_t g_RunStateSeen = -1;
// Zero RAM bytes match no real size, so RunFromPages cold-resets a machine that never booted.
BootedMachine g_BootedMachine = {false, 0};

namespace {

bool StartsRunning(int32_t state) { return state == kRunRunning || state == kRunWaitResetKey || state == kRunDebug; }

}  // namespace

bool IsRunning(int32_t state) { return state == kRunRunning || state == kRunDebug; }

void ResetMachine(bool cold) {
    if (cold) std::memset(g_StRamHost + 8, 0, g_RamBytes - 8);  // above it all ones stay
    // The 68000 takes its reset stack pointer and program counter from these 8 bytes, so they are
    // copied before CpuReset.
    std::memcpy(g_StRamHost, g_StRomHost, 8);
    CpuReset();
    IoReset();
    YmReset();
    DmaSoundReset();
    ShifterReset();
    MfpTimersReset();
    BlitterReset();
    g_Cpu.elapsedCycles = 0;
    if (cold) NoteMachineBooted();
}

void NoteMachineBooted() { g_BootedMachine = {IsSte(), g_RamBytes}; }

bool MachineChangedSinceBoot() { return g_BootedMachine.ste != IsSte() || g_BootedMachine.ramBytes != g_RamBytes; }

void RunFromPages() {
    if (MachineChangedSinceBoot()) ResetMachine(true);
    SetRunState(kRunRunning);
}

void SetRunState(int32_t state) {
    if (state == g_RunState) return;
    if (StartsRunning(state)) {
        AudioOutStart();
        HostInputAcquire();
        HostKeysForget();
    } else if (IsRunning(g_RunState)) {
        AudioOutStop();
        HostInputUnacquire();
    }
    g_RunState = state;
    g_RunStateSeen = -1;
}

void StopToPages() {
    if (g_RunState == kRunStopped) return;
    SetRunState(kRunStopped);
}

void ShutdownHost() {
    if (g_RunState != kRunShutDown) {
        if (IsRunning(g_RunState)) {
            AudioOutStop();
            HostInputUnacquire();
        }
        g_RunState = kRunShutDown;
        g_RunStateSeen = -1;
    }
    // These releases run even when the state was already kRunShutDown.
    AudioOutRelease();
    HostInputRelease();
    DisplayRelease();
    DestroyGuiDialogs();
    StMemoryFree();
}

void OnResetInstruction() {
    IoReset();
    IkbdReset();
}
