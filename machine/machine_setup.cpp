/*
 * Builds the machine in dependent steps, stopping at the first failure, and powers it on in a
 * separate call.
 */
#include "machine/machine_setup.h"

#include "board/st_memory.h"
#include "cpu/cpu.h"
#include "machine/devices.h"
#include "machine/machine_control.h"
#include "machine/memory_maps.h"
#include "machine/scheduler.h"

namespace {

bool Fail(MachineCreateFault* fault, MachineCreateFault what) {
    if (fault) *fault = what;
    return false;
}

}  // namespace

bool CreateMachine(int32_t ramSizeCode, MachineCreateFault* fault) {
    if (!StMemoryAllocate()) return Fail(fault, {"Insufficient RAM to run Kovra!", "Memory Error..."});
    BuildMemoryMaps();
    CpuBuildJumpTable();
    // Must follow BuildMemoryMaps, which would otherwise put the initial RAM bounds back over this
    // size.
    ApplyRamSize(ramSizeCode);
    if (!KeyboardInit()) return Fail(fault, {"Unable to init low level keyboard emulation", "Keyboard error"});
    return true;
}

void PowerOnMachine() {
    ResetScheduler();
    ResetMachine(true);
}
