#include "machine/sound_wiring.h"

#include "board/chip_settings.h"
#include "chips/mfp/mfp_interface.h"
#include "chips/sound/sound_link.h"
#include "floppy/drive/fdc_registers.h"

namespace {

void PortAWrite(uint8_t value) { FdcPortAWrite(0, value); }
void TimerAEvent() { MfpTimerCountEvent(kTimerA); }
// On the STE, GPIP 7 is the monochrome-monitor input (high: the colour monitor) XORed with the
// line; the ST has no such line.
void ActiveLine(bool active, bool request) { MfpSetGpip7(!(active && IsSte()), request); }

}  // namespace

void SoundWire() { SoundConnect({PortAWrite, TimerAEvent, ActiveLine}); }
