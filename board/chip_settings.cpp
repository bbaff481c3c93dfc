#include "board/chip_settings.h"

int32_t g_Machine = 0;
int32_t g_bLowPass = 1;
