// Where the host's time goes, per part of the machine, for `machine_run --profile`. Off, a
// switch costs one test of g_ProfileOn; on, it reads the host's tick counter once and charges
// the ticks since the last switch to the part that was running (shares of the whole run).
#pragma once

#include <cstdint>

enum ProfilePart : int32_t {
    kProfileCpu,
    kProfileMfp,
    kProfileIkbd,
    kProfileVideo,
    kProfileSound,
    kProfileFloppy,
    kProfileBlitter,
    kProfileScheduler,  // the scheduler's own work (with the MFP timers' next events) and the run loop
    kProfileFrameEnd,   // the frame end but rendering and sound: screen copies, present, input, rebase
    kProfileParts,
};

extern bool g_ProfileOn;
extern int64_t g_ProfileTicks[kProfileParts];
extern const char* const g_ProfilePartNames[kProfileParts];

// Charges the time since the last switch to the running part and makes `part` the running one;
// returns the part that ran.
ProfilePart ProfileSwitch(ProfilePart part);

// `part` runs for the scope's life; then the part before it again.
class ProfileScope {
public:
    explicit ProfileScope(ProfilePart part) : previous_(g_ProfileOn ? ProfileSwitch(part) : kProfileParts) {}
    ~ProfileScope() {
        if (previous_ != kProfileParts) ProfileSwitch(previous_);
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    ProfilePart previous_;
};
