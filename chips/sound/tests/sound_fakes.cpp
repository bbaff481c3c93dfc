// What the sound part reaches of the machine (its link: the floppy's port A, the MFP's Timer A
// input and GPIP 7), recorded for the tests.
#include "chips/sound/sound_link.h"
#include "chips/sound/tests/sound_fixture.h"

SoundFakes g_SoundFakes;

namespace {

void PortAWrite(uint8_t value) {
    ++g_SoundFakes.portAWrites;
    g_SoundFakes.portA = value;
}

void TimerAEvent() { ++g_SoundFakes.timerAEvents; }
void ActiveLine(bool active, bool request) {
    g_SoundFakes.active = active;
    g_SoundFakes.activeRequests += request ? 1 : 0;
}

[[maybe_unused]] const bool g_connected = (SoundConnect({PortAWrite, TimerAEvent, ActiveLine}), true);

}  // namespace
