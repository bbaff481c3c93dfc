// What the machine core uses of the chips and the floppy system: each part's own interface, and
// the machine's wiring of the parts that reach back into it through their links. Each part's
// library, one of those kovra_machine links (machine/CMakeLists.txt), defines its names.
#pragma once

#include "board/reg_write_log.h"
#include "board/snapshot_stream.h"
#include "board/timing.h"
#include "chips/blitter/blitter_interface.h"
#include "chips/ikbd/ikbd.h"
#include "chips/mfp/mfp_interface.h"
#include "chips/shifter/shifter_interface.h"
#include "chips/sound/dma_sound_interface.h"
#include "chips/sound/drive_noise.h"
#include "chips/sound/ym2149_interface.h"
#include "floppy/drive/fdc_registers.h"
#include "floppy/pasti/pasti.h"
#include "machine/blitter_wiring.h"
#include "machine/floppy_wiring.h"
#include "machine/ikbd_wiring.h"
#include "machine/sound_wiring.h"
