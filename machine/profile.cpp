#include "machine/profile.h"

#include <chrono>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

bool g_ProfileOn = false;
int64_t g_ProfileTicks[kProfileParts];
const char* const g_ProfilePartNames[kProfileParts] = {
    "CPU", "MFP", "keyboard processor", "shifter and renderer", "sound", "floppy", "blitter", "scheduler", "frame end",
};

namespace {
ProfilePart g_running = kProfileScheduler;
int64_t g_since = 0;

// The time-stamp counter where there is one (a clock read can cost a microsecond in a virtual
// machine); the parts' shares are taken from its ticks.
int64_t Now() {
#if defined(__x86_64__) || defined(__i386__)
    return static_cast<int64_t>(__rdtsc());
#else
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}
}  // namespace

ProfilePart ProfileSwitch(ProfilePart part) {
    const int64_t now = Now();
    if (g_since) g_ProfileTicks[g_running] += now - g_since;
    g_since = now;
    const ProfilePart ran = g_running;
    g_running = part;
    return ran;
}
