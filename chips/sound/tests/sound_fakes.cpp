// What the sound part calls in the MFP and the floppy code, recorded for the tests.
#include "chips/sound/tests/sound_fixture.h"

SoundFakes g_SoundFakes;

void MfpTimerCountEvent(int32_t timer) {
    if (timer >= 0 && timer < 4) ++g_SoundFakes.timerEvents[timer];
}

void FdcPortAWrite(uint32_t, uint32_t value) {
    ++g_SoundFakes.portAWrites;
    g_SoundFakes.portA = value;
}
