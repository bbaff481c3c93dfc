#include "machine/machine_setup.h"

#include "board/st_memory.h"
#include "cpu/cpu.h"
#include "machine/devices.h"
#include "machine/machine_control.h"
#include "machine/memory_maps.h"
#include "machine/scheduler.h"

bool CreateMachine(int32_t ramSizeCode) {
    if (!StMemoryAllocate()) return false;
    BuildMemoryMaps();
    CpuBuildJumpTable();
    ApplyRamSize(ramSizeCode);
    return KeyboardInit();
}

void PowerOnMachine() {
    ResetScheduler();
    RegWriteLogRestart(g_VideoLog, g_VideoLogBuffer);
    ResetMachine(true);
}
