/*
 * Storage for the debugger's stop conditions, which start out disabled.
 */
#include "machine/debug_stops.h"

int32_t g_BreakOnIrq[8];
uint32_t g_RunToAddress = 0xFFFFFFFF;
int32_t g_CycleTarget = -1;
uint32_t g_Breakpoints[kMaxBreakpoints];
int32_t g_BreakpointCount = 0;
