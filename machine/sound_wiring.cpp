#include "machine/sound_wiring.h"

#include "chips/mfp/mfp_interface.h"
#include "chips/sound/sound_link.h"
#include "floppy/drive/fdc_registers.h"

namespace {

void PortAWrite(uint8_t value) { FdcPortAWrite(0, value); }
void TimerAEvent() { MfpTimerCountEvent(kTimerA); }

}  // namespace

void SoundWire() { SoundConnect({PortAWrite, TimerAEvent}); }
