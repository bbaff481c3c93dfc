// The four MFP timers, evaluated lazily: a record holds its counter as of lastTime and is brought
// up to date with integer arithmetic whenever somebody looks. After a CPU run only the timers
// with an expiry or a zero crossing due and their interrupt enabled are advanced (MfpSliceEnd);
// the others are brought up to the last catch-up before anything reads or changes them.
#include <cstdint>
#include <initializer_list>

#include "chips/mfp/mfp.h"

const uint32_t g_MfpPrescale[8] = {0, 125332, 313330, 501328, 1566650, 2005312, 3133300, 6266600};

namespace {

// A timer on its interrupt channel as the power-on and the reset leave it: stopped, counter and
// data 255.
constexpr MfpTimer TimerAtReset(MfpChannelBits channel) { return {channel, 0, 255, 255, 0, 0, 0}; }

}  // namespace

MfpTimer g_MfpTimers[4] = {
    TimerAtReset(MfpChannelA(kChannelTimerA)),
    TimerAtReset(MfpChannelA(kChannelTimerB)),
    TimerAtReset(MfpChannelB(kChannelTimerC)),
    TimerAtReset(MfpChannelB(kChannelTimerD)),
};

namespace {

bool ValidIndex(int32_t index) { return index >= kTimerA && index <= kTimerD; }

// A timer whose interrupt is disabled (the serial clock on Timer D) may lag through its
// expiries: nothing but its records changes, and whoever looks brings it up first.
bool CanSetPending(const MfpTimer& t) { return g_MfpRegs[t.channel.ier] & t.channel.bit; }

// The last catch-up's time, and the offset that puts MFP times on a timeline the frame end
// never moves back (the frame end moves the CPU's count back by whole frames).
int64_t g_lastCatchUpTime = 0;
int64_t g_monoOffset = 0;

// A time before the last catch-up's is as many whole frames on as it takes.
int64_t CommitMono(int64_t time) {
    const int64_t elapsed = time - g_lastCatchUpTime;
    if (elapsed < 0) g_monoOffset += kMfpFrameUnits * ((kMfpFrameUnits - 1 - elapsed) / kMfpFrameUnits);
    g_lastCatchUpTime = time;
    return time + g_monoOffset;
}

int64_t LastMono() { return g_lastCatchUpTime + g_monoOffset; }

constexpr int64_t kNever = INT64_MAX;

// At most the earliest dueMono of the timers a slice end would advance (lowered whenever one is
// set, found again by a slice end that looks at the four), with the enable registers it was found
// under: a slice end before it under the same enables has no timer to advance.
int64_t g_earliestDue = INT64_MIN;
uint32_t g_earliestDueEnables = 0;

uint32_t TimerEnables() { return (uint32_t{g_MfpRegs[kMfpIera]} << 8) | g_MfpRegs[kMfpIerb]; }

// Until the next expiry, or while hitZero is set (the next advance that moves time clears it),
// an advance changes nothing but the time its counter and remainder are counted from. A timer
// not yet on the timeline (after a reset or a load) is due at once, whatever its mode: the next
// slice end puts it there, so that its last time is brought up to date from then on.
void SetDue(MfpTimer& t) {
    const uint32_t mode = t.control & 7;
    if (!t.monoKnown) t.dueMono = INT64_MIN;
    else if (t.hitZero) t.dueMono = t.lastMono + 1;
    else if (mode == 0) t.dueMono = kNever;
    else t.dueMono = t.lastMono + int64_t{g_MfpPrescale[mode]} * t.counter - t.remainder;
    if (t.dueMono < g_earliestDue) g_earliestDue = t.dueMono;
}

void Step(MfpTimer& t, int64_t elapsed) {
    if (elapsed == 0) return;  // hitZero keeps its value
    t.hitZero = 0;
    const uint32_t mode = t.control & 7;
    if (mode == 0) return;
    const int64_t p = g_MfpPrescale[mode];
    const int64_t s = elapsed + t.remainder;
    t.remainder = static_cast<uint32_t>(s % p);
    const int64_t counter = t.counter - s / p;
    t.hitZero = counter == 0;
    if (counter > 0) {
        t.counter = static_cast<int32_t>(counter);
        return;
    }
    // Reloaded as often as it passed zero, without stepping through the reloads.
    t.counter = t.data - static_cast<int32_t>(-counter % t.data);
    MfpRequest(g_MfpRegs, t.channel);  // once, however many underflows
}

}  // namespace

void MfpTimerAdvance(MfpTimer& t, int64_t time) {
    const int64_t mono = CommitMono(time);
    int64_t elapsed = mono - t.lastMono;
    if (!t.monoKnown) {  // after a reset or a load: counted from lastTime as it stands
        elapsed = time - t.lastTime;
        if (elapsed < 0) elapsed += kMfpFrameUnits * ((kMfpFrameUnits - 1 - elapsed) / kMfpFrameUnits);
    }
    t.lastTime = time;
    t.lastMono = mono;
    t.monoKnown = true;
    Step(t, elapsed);
    SetDue(t);
}

void MfpTimerForgetDue(MfpTimer& t) {
    t.dueMono = INT64_MIN;
    g_earliestDue = INT64_MIN;
}

void MfpTimerBringUp(MfpTimer& t) {
    if (t.monoKnown && t.lastMono < LastMono()) MfpTimerAdvance(t, g_lastCatchUpTime);
}

void MfpTimerSetControl(MfpTimer& t, uint32_t value, int64_t time) {
    const uint32_t mode = value & 15;
    if (mode == t.control) return;
    if (mode != 0 && t.control == 0) {
        t.control = mode;
        t.lastTime = time;
        t.lastMono = CommitMono(time);
        t.monoKnown = true;
    } else if (mode != 0) {
        MfpTimerAdvance(t, time);
        t.control = mode;
    } else {
        const uint32_t noted = t.hitZero;
        MfpTimerAdvance(t, time);
        if (noted || t.hitZero) {
            t.hitZero = 0;
            t.counter = 256;  // stopped at its zero crossing: the data register reads 0
        }
        t.control = 0;
    }
    SetDue(t);
}

void MfpTimerEnableWrite(MfpTimer& t, int64_t time, uint8_t newEnable) {
    MfpTimerAdvance(t, time);
    const uint8_t changed = static_cast<uint8_t>(g_MfpRegs[t.channel.ier] ^ newEnable);
    if (changed & t.channel.bit & ~newEnable) MfpClearPending(g_MfpRegs, t.channel);
}

void MfpTimerSetData(MfpTimer& t, uint32_t value) {
    const int32_t v = static_cast<int32_t>(value & 0xFF);
    t.data = v ? v : 256;
    if (t.control == 0) {
        t.counter = t.data;
        t.remainder = 0;
    }
    SetDue(t);
}

namespace {

// The next expiry of a running timer from its state at the last catch-up: a timer MfpSliceEnd
// left behind is that much nearer.
int32_t NextEventOf(const MfpTimer& t, int32_t cycle) {
    const int64_t behind = t.monoKnown ? LastMono() - t.lastMono : 0;
    int64_t d = (int64_t{g_MfpPrescale[t.control & 7]} * t.counter - t.remainder - behind) / kMfpUnitsPerCycle;
    if (d < 4) d = 4;
    const int64_t next = MfpTime(cycle) / kMfpUnitsPerCycle + d;
    return next < kMfpNoEvent ? static_cast<int32_t>(next) : kMfpNoEvent;
}

// Out of line, so that the scheduler's usual query saves no registers.
__attribute__((noinline)) int32_t NextEventAfterBringUp(MfpTimer& t, int32_t cycle) {
    MfpTimerBringUp(t);
    return NextEventOf(t, cycle);
}

}  // namespace

int32_t MfpTimerNextEvent(int32_t index, int32_t cycle) {
    if (!ValidIndex(index)) return kMfpNoEvent;
    MfpTimer& t = g_MfpTimers[index];
    if ((t.control & 7) == 0) return kMfpNoEvent;
    if (t.monoKnown && LastMono() >= t.dueMono) return NextEventAfterBringUp(t, cycle);  // lagged past an expiry
    return NextEventOf(t, cycle);
}

void MfpTimerCountEvent(int32_t index) {
    if (!ValidIndex(index)) return;
    MfpTimer& t = g_MfpTimers[index];
    if (!(t.control & 8)) return;
    MfpTimerBringUp(t);
    if (--t.counter == 0) {
        t.counter = t.data;
        MfpRequest(g_MfpRegs, t.channel);
    }
    SetDue(t);
}

namespace {

// The timeline's offset grows by a frame a frame. Once it is this large (some 250 days of frames)
// the next slice end or catch-up moves the whole timeline back by it, so that no time on it ever
// overflows however long the machine runs.
constexpr int64_t kFoldOffset = kMfpFrameUnits << 30;

// Returns the last catch-up's time on the moved timeline.
int64_t FoldTimeline() {
    const int64_t by = g_monoOffset;
    const auto moved = [by](int64_t mono) { return mono == kNever || mono == INT64_MIN ? mono : mono - by; };
    for (MfpTimer& t : g_MfpTimers) {
        if (t.monoKnown) MfpTimerAdvance(t, g_lastCatchUpTime);  // nothing lags from before the move
        t.lastMono -= by;
        t.dueMono = moved(t.dueMono);
    }
    g_earliestDue = moved(g_earliestDue);
    g_monoOffset = 0;
    return LastMono();
}

}  // namespace

void MfpCatchUp(int32_t cycle) {
    const int64_t time = MfpTime(cycle);
    for (MfpTimer& t : g_MfpTimers) MfpTimerAdvance(t, time);
    if (g_monoOffset >= kFoldOffset) FoldTimeline();
}

namespace {

// The slice end's look at the four timers, out of line so that its early return saves no registers.
__attribute__((noinline)) void AdvanceDueTimers(int64_t time, int64_t mono) {
    int64_t earliest = kNever;
    for (MfpTimer& t : g_MfpTimers) {
        if (mono >= t.dueMono && (CanSetPending(t) || !t.monoKnown)) MfpTimerAdvance(t, time);
        if ((CanSetPending(t) || !t.monoKnown) && t.dueMono < earliest) earliest = t.dueMono;
    }
    g_earliestDue = earliest;
    g_earliestDueEnables = TimerEnables();
}

}  // namespace

void MfpSliceEnd(int32_t cycle) {
    const int64_t time = MfpTime(cycle);
    int64_t mono = CommitMono(time);
    if (g_monoOffset >= kFoldOffset) mono = FoldTimeline();
    if (mono < g_earliestDue && TimerEnables() == g_earliestDueEnables) return;
    AdvanceDueTimers(time, mono);
}

void MfpIoReset() {
    g_MfpRegs[kMfpIera] = 0xFF;
    g_MfpRegs[kMfpIerb] = 0xFF;
    for (int32_t o : {kMfpIpra, kMfpIprb, kMfpIsra, kMfpIsrb, kMfpImra, kMfpImrb, kMfpTacr, kMfpTbcr, kMfpTcdcr})
        g_MfpRegs[o] = 0;
    g_MfpRegs[kMfpVr] = kMfpVrSoftwareEoi;
}

// hitZero and the slice end's lastMono stay as they were (lastMono counts again once an advance
// finds monoKnown false).
void MfpTimersReset() {
    for (MfpTimer& t : g_MfpTimers) {
        MfpTimer reset = TimerAtReset(t.channel);
        reset.hitZero = t.hitZero;
        reset.lastMono = t.lastMono;
        t = reset;
        MfpTimerForgetDue(t);
    }
    g_lastCatchUpTime = 0;
}

void MfpReset() {
    MfpTimersReset();
    MfpIoReset();
}
