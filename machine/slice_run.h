// The cycles ScheduleNextSlice gives are run by whoever holds the bus.
#pragma once

#include <cstdint>

// While a blit runs the blitter takes the cycles (its lines that fit, at least one) and the CPU
// waits, its clock moved on by the lines' time; otherwise CpuRun runs them. CpuRun's result, or
// kCpuRunNormal for the blitter's.
uint32_t RunSlice(int32_t cycles);

// True while the CPU waits for the blitter: a slice runs no instruction and takes no interrupt.
bool CpuWaitsForBus();

// CpuServiceIrq, unless the CPU waits for the bus: an interrupt made pending during a blit is
// taken once it has ended.
bool ServiceIrq();
