// The settings the chips read themselves. Defined here, below the chips; the machine's settings
// table (machine/settings_table.h) loads and saves them like every other setting, their defaults
// named here.
#pragma once

#include <cstdint>

// "Machine"
extern int32_t g_Machine;   // bit 0: STE
extern int32_t g_bLowPass;  // the YM2149's output through the low-pass filter
constexpr int32_t kMachineDefault = 0;
constexpr int32_t kLowPassDefault = 1;

inline bool IsSte() { return (g_Machine & 1) != 0; }
