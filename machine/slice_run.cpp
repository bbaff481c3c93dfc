/*
 * Gives each slice to the blitter or the CPU, and holds interrupts back while the blitter has the
 * bus.
 */
#include "machine/slice_run.h"

#include "cpu/cpu.h"
#include "machine/devices.h"
#include "machine/profile.h"

uint32_t RunSlice(int32_t cycles) {
    if (!BlitterHoldsBus()) {
        ProfileScope cpu(kProfileCpu);
        return CpuRun(cycles);
    }
    ProfileScope blitter(kProfileBlitter);
    // The clock moves by the time the blitter reports, which can differ from cycles.
    g_Cpu.elapsedCycles += BlitterRunFor(cycles);
    return kCpuRunNormal;
}

bool CpuWaitsForBus() { return BlitterHoldsBus(); }

bool ServiceIrq() { return !CpuWaitsForBus() && CpuServiceIrq(); }
