/*
 * Gives the two chip settings their storage and their starting values.
 */
#include "board/chip_settings.h"

int32_t g_Machine = kMachineDefault;
int32_t g_bLowPass = kLowPassDefault;
