#include "chips/sound/sound_link.h"

namespace {

void NoPortAWrite(uint8_t) {}
void NoTimerAEvent() {}

SoundMachineLink g_link = {NoPortAWrite, NoTimerAEvent};

}  // namespace

void SoundConnect(const SoundMachineLink& link) { g_link = link; }
const SoundMachineLink& SoundLink() { return g_link; }
