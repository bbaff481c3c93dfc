// The MFP 68901 as its own files and its tests see it: the time base, the timer records and the
// timer operations. What the rest of the machine calls (the register page, the catch-up, the
// scheduler's queries, the snapshot body) is declared in mfp_interface.h.
#pragma once

#include <cstdint>

#include "board/mfp_lines.h"
#include "board/timing.h"
#include "chips/mfp/mfp_interface.h"

// MFP time: 1/9,600 of a CPU cycle, so that every prescaler's tick is a whole number of units.
// Kept in 64 bits: a CPU cycle position past 223,696 (after a long blit) is past 2^31 units.
constexpr int64_t kMfpUnitsPerCycle = 9600;
constexpr int64_t kMfpFrameUnits = kFrameCycles * kMfpUnitsPerCycle;  // 1,538,457,600

// Time units per timer tick for the prescaler modes 0-7 (the prescale factor x 31,333).
extern const uint32_t g_MfpPrescale[8];
constexpr uint32_t kMfpLongestTick = 6266600;  // mode 7

struct MfpTimer {
    MfpChannelBits channel;  // its interrupt channel's registers in g_MfpRegs and its bit in them
    uint32_t control;        // 0 stopped, 1-7 delay with that prescaler, 8 event count (9-15 both)
    int32_t counter;         // 1-256
    int32_t data;            // reload value 1-256 (a written 0 is 256)
    int64_t lastTime;        // MFP time to which counter is current
    uint32_t remainder;      // units elapsed towards the next tick
    uint32_t hitZero;        // the last advance that moved time ended with the counter exactly at 0
    // The slice-end catch-up's bookkeeping, on a timeline the frame end never moves back:
    bool monoKnown = false;       // false after a reset or a load: the first advance folds lastTime
    int64_t lastMono = 0;         // lastTime on that timeline
    int64_t dueMono = INT64_MIN;  // from here on an advance would change more than lastTime
};

// Timers A, B, C, D.
extern MfpTimer g_MfpTimers[4];

// The MFP time of a CPU cycle position: first rounded up to the CPU's 4-cycle grid.
inline int64_t MfpTime(int32_t cycle) { return ((static_cast<int64_t>(cycle) + 3) & ~int64_t{3}) * kMfpUnitsPerCycle; }

void MfpTimerAdvance(MfpTimer& timer, int64_t time);
// Marks the timer as due at once (after a reset or a load), for MfpSliceEnd to look at it.
void MfpTimerForgetDue(MfpTimer& timer);
// Brings a timer left behind by MfpSliceEnd up to the last catch-up's time.
void MfpTimerBringUp(MfpTimer& timer);
// A control-register write: value & 15 is the new mode.
void MfpTimerSetControl(MfpTimer& timer, uint32_t value, int64_t time);
// The timer's part of an IERA or IERB write, called before newEnable is stored.
void MfpTimerEnableWrite(MfpTimer& timer, int64_t time, uint8_t newEnable);
// A data-register write.
void MfpTimerSetData(MfpTimer& timer, uint32_t value);
