// The sound output of machine/host.h without a device: nothing is played and nothing waits.
#include "frontend/host_devices.h"
#include "machine/host.h"

bool AudioOutInit(HWND) { return true; }

void AudioOutStart() {}
void AudioOutStop() {}
int32_t AudioOutPlayed() { return 0; }
void AudioOutWrite(const void*, int32_t, bool) {}
void AudioOutRelease() {}
