#include "machine/scheduler.h"

#include "board/mfp_lines.h"
#include "cpu/cpu.h"
#include "machine/devices.h"
#include "machine/profile.h"

namespace {

// The first frame's times and count: the program starts with them, and ResetScheduler sets them.
constexpr int32_t kFirstIkbdCatchUp = 5013;
constexpr int32_t kFirstVbl = 80;
constexpr int32_t kFirstHbl = kHblLineCycle;
constexpr int32_t kFirstFrameCount = 330;

}  // namespace

int32_t g_EventKind = kEventVbl;
int32_t g_IkbdNextCatchUp = kFirstIkbdCatchUp;
int32_t g_NextVbl = kFirstVbl;
int32_t g_NextHbl = kFirstHbl;
int32_t g_FrameCount = kFirstFrameCount;
int32_t g_Line = 0;
int32_t g_LineStart = 0;
uint8_t g_FastForward = 0;
int32_t g_FastForwardPhase = 0;

const int32_t g_LineJitter[33] = {0, 0, 0, 0, 4, 0, 4, 0, 0, 4, 0, 4, 0, 4, 0, 0, 4,
                                  0, 4, 0, 4, 0, 0, 4, 0, 4, 0, 4, 0, 0, 4, 0, 4};

static_assert(kFrameCountWrap % (sizeof g_LineJitter / sizeof g_LineJitter[0]) == 0,
              "the jitter runs on across the wrap");

int32_t LineJitterAt(int32_t index) {
    const int32_t m = index % 33;
    return g_LineJitter[m < 0 ? m + 33 : m];
}

namespace {

constexpr int32_t kIrqLevelMfp = 6;
constexpr double kCyclesPerMicrosecond = kCpuCyclesPerSecond / 1e6;

// LineJitterAt for the line being run: its index only moves at a line end, and most passes ask again.
int32_t LineJitter(int32_t index) {
    static int32_t lastIndex = INT32_MIN;
    static int32_t lastJitter = 0;
    if (index != lastIndex) {
        lastIndex = index;
        lastJitter = LineJitterAt(index);
    }
    return lastJitter;
}

uint8_t& Reg(int32_t offset) { return g_MfpRegs[offset]; }

int32_t CpuMask() { return (g_Cpu.sr >> 8) & 7; }

// 1 + the highest MFP channel in service, 0 when none.
int32_t InServiceLevel() {
    const uint32_t mask = (static_cast<uint32_t>(Reg(kMfpIsra)) << 8) | Reg(kMfpIsrb);
    return mask ? 32 - __builtin_clz(mask) : 0;
}

bool RaiseMfpChannel(int32_t channel) { return CpuRaiseIrq(kIrqLevelMfp, (Reg(kMfpVr) & 0xF0) | channel) == 0; }

// One MFP interrupt source of the scheduler's scan.
struct MfpSource {
    MfpChannelBits bits;
    int32_t channel;
    int32_t levelLimit;  // raised only while the in-service level is below it
    bool cpuMaskTest;    // also only while the CPU's mask is below 6
    int32_t timer;       // the MFP timer whose next expiry it offers, or -1
    int32_t kind;
};

constexpr MfpSource kFdc = {kMfpLineFdc.channel, 7, 8, true, -1, kEventFdc};
// The STE's DMA sound on GPIP 7: its event kind is Timer A's, as its frame ends count there.
constexpr MfpSource kGpip7 = {kMfpLineGpip7.channel, 15, 16, true, -1, kEventTimerA};
constexpr MfpSource kTimerBSource = {MfpChannelA(kChannelTimerB), 8, 9, true, kTimerB, kEventTimerB};
constexpr MfpSource kTimerASource = {MfpChannelA(kChannelTimerA), 13, 9, true, kTimerA, kEventTimerA};
constexpr MfpSource kAcia = {kMfpLineAcia.channel, 6, 7, false, -1, kEventAcia};
constexpr MfpSource kTimerCSource = {MfpChannelB(kChannelTimerC), 5, 9, true, kTimerC, kEventTimerC};
constexpr MfpSource kTimerDSource = {MfpChannelB(kChannelTimerD), 4, 9, true, kTimerD, kEventTimerD};

bool Pending(const MfpSource& s) { return Reg(s.bits.ipr) & Reg(s.bits.imr) & Reg(s.bits.ier) & s.bits.bit; }

// Every source's Pending at once: bank A in the high byte, bank B in the low byte.
uint32_t PendingBits() {
    return (static_cast<uint32_t>(Reg(kMfpIpra) & Reg(kMfpImra) & Reg(kMfpIera)) << 8) |
           (Reg(kMfpIprb) & Reg(kMfpImrb) & Reg(kMfpIerb));
}

uint32_t PendingBit(const MfpSource& s) {
    return s.bits.ipr == kMfpIprb ? s.bits.bit : static_cast<uint32_t>(s.bits.bit) << 8;
}

// TryRaise for a source that is pending, unmasked and enabled.
bool RaisePending(const MfpSource& s, int32_t level) {
    if (level >= s.levelLimit) return false;
    if (s.cpuMaskTest && CpuMask() >= 6) {
        CpuEndRunBelowMask(6);  // held back by the mask: raised as soon as the mask drops
        return false;
    }
    if (!RaiseMfpChannel(s.channel)) return false;
    MfpAcknowledge(g_MfpRegs, s.bits);
    g_EventKind = s.kind;
    return true;
}

// Raises the source when it is pending, unmasked and enabled and its level passes; true when raised.
inline bool TryRaise(const MfpSource& s, int32_t level) { return Pending(s) && RaisePending(s, level); }

// TryRaise with the source's Pending taken from PendingBits (read since its bits last changed).
inline bool TryRaise(const MfpSource& s, int32_t level, uint32_t pending) {
    return (pending & PendingBit(s)) && RaisePending(s, level);
}

// The earliest event offered so far; a later step replaces it only when strictly earlier.
struct NextEvent {
    int32_t cycle = kFrameCycles;
    void Offer(int32_t candidate, int32_t kind) {
        if (candidate < cycle) {
            cycle = candidate;
            g_EventKind = kind;
        }
    }
};

// A timer's expiry ends the slice only while it can set its pending bit: a disabled timer (the
// serial clock on Timer D) is caught up where it is read.
void OfferTimer(const MfpSource& s, int32_t cycle, NextEvent& next) {
    if (Reg(s.bits.ier) & s.bits.bit) next.Offer(MfpTimerNextEvent(s.timer, cycle), s.kind);
}

void HandleLineEnd(int32_t line) {
    ProfileScope video(kProfileVideo);
    g_LineStart += kLineCycles;
    const bool sixtyHz = (g_ShifterRegs[kRegSyncMode] & 2) == 0;
    if (line < kDisplayStartLineTopOpen) g_TopBorderOpen = sixtyHz ? 1 : 0;
    // Still 60 Hz here: the display ends after line 233, as a 60 Hz frame has 200 display lines.
    if (line == kDisplayEndLine60Hz - 1 && sixtyHz && !g_BottomBorderOpen) g_DisplayEndLine = kDisplayEndLine60Hz;
    if ((line == kDisplayStartLineTopOpen && g_TopBorderOpen) || line == kDisplayStartLine) g_DisplayEnable = 1;
    g_Line = line + 1;
    if (g_Line > DisplayEndLine()) g_DisplayEnable = 0;
    if ((Reg(kMfpTbcr) & 0x08) && g_DisplayEnable && g_Line > kDisplayStartLineTopOpen) MfpTimerCountEvent(kTimerB);
}

// Floppy controller, channel 7; true when it raised. The drive, or the STX library through its
// glue, pulls the line into the MFP's image, which makes the channel pending.
bool FloppyStep(int32_t cycle, int32_t level) {
    if (!DriveIdleAt(cycle)) {
        ProfileScope floppy(kProfileFloppy);
        if (DriveHasStxImage()) FdcHbl();
        else DriveUpdate(cycle);
    }
    return TryRaise(kFdc, level);
}

// The keyboard processor run up to cycle when its catch-up is due; the next one lies after cycle.
void CatchUpKeyboard(int32_t cycle) {
    if (cycle < g_IkbdNextCatchUp) return;
    ProfileScope ikbd(kProfileIkbd);
    const int32_t step = static_cast<int32_t>(IkbdCatchUp() * kCyclesPerMicrosecond);
    g_IkbdNextCatchUp += step;
    // A next time the clock has passed already (a long instruction or blit) counts from now.
    if (g_IkbdNextCatchUp <= cycle) g_IkbdNextCatchUp = cycle + step;
}

// VBL or HBL: due → raised (true) or dropped while its level is still pending; else a candidate.
bool AutovectorStep(int32_t cycle, int32_t& due, int32_t period, int32_t level, int32_t kind, NextEvent& next) {
    if (cycle < due) {
        next.Offer(due, kind);
        return false;
    }
    due += period;
    if (CpuRaiseIrq(level, -1) != 0) return false;
    g_EventKind = kind;
    return true;
}

}  // namespace

void ResetScheduler() {
    g_EventKind = kEventVbl;
    g_IkbdNextCatchUp = kFirstIkbdCatchUp;
    g_NextVbl = kFirstVbl;
    g_NextHbl = kFirstHbl;
    g_FrameCount = kFirstFrameCount;
    g_Line = 0;
    g_LineStart = 0;
    g_FastForward = 0;
    g_FastForwardPhase = 0;
    ResetLineWindows();
}

int32_t ScheduleNextSlice() {
    g_EventKind = kEventNone;
    CpuEndRunBelowMask(0);
    const int32_t cycle = g_Cpu.elapsedCycles;
    // The keyboard processor keeps its own time whatever the 68000 does: it is caught up before
    // any interrupt can end the call, and up to the frame's end however far the CPU ran past it,
    // so that the frame end's rebase never leaves it behind.
    CatchUpKeyboard(cycle < kFrameCycles ? cycle : kFrameCycles);
    if (cycle >= kFrameCycles) {
        RunFrameEnd();
        return -1;
    }
    NextEvent next;
    const int32_t level = InServiceLevel();

    if (g_Line < kFrameLines) {
        const int32_t lineEnd = g_LineStart + g_LineWindows[g_Line].end + LineJitter(g_FrameCount - g_Line);
        if (cycle >= lineEnd) HandleLineEnd(g_Line);
        if (lineEnd < kFrameCycles) next.Offer(lineEnd, kEventTimerB);
    }

    // The DMA sound's frame end counts Timer A's event input at its own cycle.
    if (cycle >= g_DmaSoundNextEvent) DmaSoundEventDue(cycle);
    next.Offer(g_DmaSoundNextEvent, kEventTimerA);

    if (FloppyStep(cycle, level)) return 0;

    // A timer's next-event query may set its own pending bit only, after its own test.
    const uint32_t pending = PendingBits();
    if (TryRaise(kGpip7, level, pending)) return 0;

    if (TryRaise(kTimerBSource, level, pending)) return 0;
    OfferTimer(kTimerBSource, cycle, next);

    if (TryRaise(kTimerASource, level, pending)) return 0;
    OfferTimer(kTimerASource, cycle, next);

    if (TryRaise(kAcia, level, pending)) return 0;
    next.Offer(g_IkbdNextCatchUp, kEventAcia);

    if (TryRaise(kTimerCSource, level, pending)) return 0;
    OfferTimer(kTimerCSource, cycle, next);

    if (TryRaise(kTimerDSource, level, pending)) return 0;
    OfferTimer(kTimerDSource, cycle, next);

    if (AutovectorStep(cycle, g_NextVbl, kFrameCycles, 4, kEventVbl, next)) return 0;
    if (AutovectorStep(cycle, g_NextHbl, kLineCycles, 2, kEventHbl, next)) return 0;

    const int32_t run = (next.cycle - cycle + 3) & ~3;
    return run < 4 ? 4 : run;
}
