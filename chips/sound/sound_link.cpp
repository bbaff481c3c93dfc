/*
 * Holds the callbacks in one global, replaced whole by SoundConnect; the empty defaults spare
 * callers a null check.
 */
#include "chips/sound/sound_link.h"

namespace {

void NoPortAWrite(uint8_t) {}
void NoTimerAEvent() {}
void NoActiveLine(bool, bool) {}

SoundMachineLink g_SoundLink = {NoPortAWrite, NoTimerAEvent, NoActiveLine};

}  // namespace

void SoundConnect(const SoundMachineLink& link) { g_SoundLink = link; }
const SoundMachineLink& SoundLink() { return g_SoundLink; }
