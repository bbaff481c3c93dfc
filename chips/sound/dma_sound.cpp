// The STE DMA sound: the replay of its register-write log at each record's cycle, the sample
// fetch from ST RAM at the chosen rate, Timer A's tick at each end of the sample frame (at its
// cycle, the scheduler's event), the frame boundaries and the resampling into the frame's
// stereo mix.
#include "chips/sound/dma_sound.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "board/st_memory.h"
#include "chips/sound/microwire.h"
#include "chips/sound/sound_link.h"

uint8_t g_DmaSoundRegs[256];
uint32_t g_DmaSoundFrameStart;
uint32_t g_DmaSoundFrameEnd;
uint32_t g_DmaSoundAddress;
// CPU cycles per sample for the rate bits 0-3 (rate 0 is not twice rate 1).
const uint32_t g_DmaSoundRateCycles[4] = {1227, 640, 320, 160};
uint32_t g_DmaSoundCyclesPerSample;
uint32_t g_DmaSoundPhase;
uint32_t g_DmaSoundCycles;
const RegWriteRecord* g_DmaSoundReplay;
uint32_t g_DmaSoundReplayCycle;
DmaSoundPair g_DmaSoundSamples[kDmaSoundMaxSamples];
int32_t g_DmaSoundSampleCount;
uint8_t g_DmaSoundFrameStarted;
int32_t g_DmaSoundNextEvent;

namespace {

// The power-on state: what every reset sets (DmaSoundReset), then the page's image.
struct PowerOn {
    PowerOn() {
        DmaSoundReset();
        std::memset(g_DmaSoundRegs, 0xFF, sizeof g_DmaSoundRegs);
        std::memset(g_DmaSoundRegs + 0x01, 0, 0x13);
        std::memset(g_DmaSoundRegs + 0x22, 0, 5);
    }
} g_powerOn;

int8_t SampleAt(uint32_t address) { return static_cast<int8_t>(g_StRamHost[(address & kDmaSoundAddressMask) ^ 1]); }

bool Playing() { return (g_DmaSoundRegs[kDmaControl] & 1) != 0; }

void RestartReplay() {
    g_DmaSoundReplay = g_DmaSoundLogBuffer;
    g_DmaSoundReplayCycle = 0;
}

// Cycles from the sound's position to the next record, 0 when it is due or overdue.
uint32_t UntilRecord() {
    if (g_DmaSoundReplay >= DmaSoundLogEnd()) return UINT32_MAX;
    const uint64_t due = uint64_t{g_DmaSoundReplayCycle} + g_DmaSoundReplay->delta;
    return due > g_DmaSoundCycles ? static_cast<uint32_t>(due - g_DmaSoundCycles) : 0;
}

// The records the frame end did not reach (written in the frame's overshoot) move to the
// start of the restarted log, due at their cycle less one frame.
void CarryOvershootRecords() {
    const RegWriteRecord* end = DmaSoundLogEnd();
    const auto carried = static_cast<size_t>(end - g_DmaSoundReplay);
    uint32_t lastCycle = 0;
    if (carried > 0) {
        const uint64_t first = uint64_t{g_DmaSoundReplayCycle} + g_DmaSoundReplay->delta;
        std::memmove(g_DmaSoundLogBuffer, g_DmaSoundReplay, carried * sizeof(RegWriteRecord));
        g_DmaSoundLogBuffer[0].delta =
            first > kDmaSoundFrameCycles ? static_cast<uint32_t>(first - kDmaSoundFrameCycles) : 0;
        for (size_t i = 0; i < carried; ++i) lastCycle += g_DmaSoundLogBuffer[i].delta;
    }
    g_DmaSoundLog.next = g_DmaSoundLogBuffer + carried;
    g_DmaSoundLog.lastCycle = lastCycle;
    g_DmaSoundLog.next->delta = kDmaSoundLogEnd;
    RestartReplay();
}

// The frame cycle of the next end of the sample frame from where the sound has run to; a record
// still to apply comes first, as its write may change it.
int32_t NextEvent() {
    const uint32_t untilRecord = UntilRecord();
    uint64_t at = uint64_t{g_DmaSoundCycles} + untilRecord;
    if (untilRecord == UINT32_MAX) {
        if (!Playing()) return kDmaSoundNoEvent;
        const uint32_t bytesPerSample = (g_DmaSoundRegs[kDmaMode] & 0x80) ? 1 : 2;
        const uint32_t distance = (g_DmaSoundFrameEnd - g_DmaSoundAddress) & kDmaSoundAddressMask;
        // An end just passed, or one a stereo address steps over: not before the address wraps.
        if (distance == 0 || distance % bytesPerSample) return kDmaSoundNoEvent;
        const uint32_t perSample = g_DmaSoundCyclesPerSample;
        const uint32_t phase = g_DmaSoundPhase > perSample ? 0 : g_DmaSoundPhase;
        at = uint64_t{g_DmaSoundCycles} + (perSample - phase) + uint64_t{distance / bytesPerSample - 1} * perSample;
    }
    return at < kDmaSoundFrameCycles ? static_cast<int32_t>(at) : kDmaSoundNoEvent;
}

// Stopped, the sound takes silent samples up to the next record or to T: the whole stretch at
// once, at a sample position, as the loop would take them one by one.
void TakeSilentSamples(uint32_t target) {
    const uint32_t perSample = g_DmaSoundCyclesPerSample;
    const uint32_t untilRecord = UntilRecord();
    if (perSample == 0 || untilRecord <= perSample) return;
    const uint32_t samples = std::min((target - g_DmaSoundCycles) / perSample, (untilRecord - 1) / perSample);
    const uint32_t room = g_DmaSoundSampleCount < kDmaSoundMaxSamples
                              ? static_cast<uint32_t>(kDmaSoundMaxSamples - g_DmaSoundSampleCount)
                              : 0;
    const uint32_t stored = std::min(samples, room);
    std::fill_n(g_DmaSoundSamples + g_DmaSoundSampleCount, stored, DmaSoundPair{0, 0});
    g_DmaSoundSampleCount += static_cast<int32_t>(stored);
    g_DmaSoundCycles += samples * perSample;
}

// A frame that fills the log: the sound runs up to the write that found it full, and what it
// has applied leaves the log. (Only records in the frame's overshoot can be ahead of the
// sound; should they fill the log, the oldest of them takes effect now.)
void MakeRoomInLog(int32_t now) {
    DmaSoundCatchUp(now);
    if (g_DmaSoundReplay == g_DmaSoundLogBuffer) DmaSoundApplyWrite();
    RegWriteLogKeepFrom(g_DmaSoundLog, g_DmaSoundLogBuffer, g_DmaSoundReplay,
                        g_DmaSoundReplay < DmaSoundLogEnd() ? g_DmaSoundReplay->delta : 0, kDmaSoundLogEnd);
    g_DmaSoundReplay = g_DmaSoundLogBuffer;
}

const struct ConnectLog {
    ConnectLog() { g_DmaSoundLogFull = MakeRoomInLog; }
} g_connectLog;

}  // namespace

const RegWriteRecord* DmaSoundLogEnd() {
    const RegWriteRecord* end = g_DmaSoundLog.next;
    return (end >= g_DmaSoundLogBuffer && end <= g_DmaSoundLogBuffer + kDmaSoundLogRecords) ? end : g_DmaSoundLogBuffer;
}

uint32_t DmaSoundAddress(uint32_t first) {
    return ((uint32_t{g_DmaSoundRegs[first]} & 0x3F) << 16) | (uint32_t{g_DmaSoundRegs[first + 2]} << 8) |
           (g_DmaSoundRegs[first + 4] & 0xFE);
}

void DmaSoundStoreCounter() {
    g_DmaSoundRegs[kDmaCounter] = static_cast<uint8_t>((g_DmaSoundAddress >> 16) & 0x3F);
    g_DmaSoundRegs[kDmaCounter + 2] = static_cast<uint8_t>(g_DmaSoundAddress >> 8);
    g_DmaSoundRegs[kDmaCounter + 4] = static_cast<uint8_t>(g_DmaSoundAddress & 0xFE);
}

// A frame restart takes the start and the end as the registers hold them: a player writes the
// next buffer's addresses while the current one plays.
void DmaSoundRestartFrame() {
    g_DmaSoundAddress = g_DmaSoundFrameStart;
    g_DmaSoundFrameEnd = DmaSoundAddress(kDmaFrameEnd);
}

void DmaSoundFetchSample(DmaSoundPair& pair) {
    if (!Playing()) {
        pair = {0, 0};
        return;
    }
    // Mono and stereo at one scale; the LMC1992 sets the volumes in the mix.
    if (g_DmaSoundRegs[kDmaMode] & 0x80) {
        const int32_t s = SampleAt(g_DmaSoundAddress) * kDmaSoundSampleScale;
        pair = {s, s};
        g_DmaSoundAddress = (g_DmaSoundAddress + 1) & kDmaSoundAddressMask;
    } else {
        pair.left = SampleAt(g_DmaSoundAddress) * kDmaSoundSampleScale;
        pair.right = SampleAt(g_DmaSoundAddress + 1) * kDmaSoundSampleScale;
        g_DmaSoundAddress = (g_DmaSoundAddress + 2) & kDmaSoundAddressMask;
    }
    if (g_DmaSoundAddress == g_DmaSoundFrameEnd) {
        SoundLink().timerAEvent();
        SoundLink().activeLine(false, true);
        DmaSoundRestartFrame();
        if (g_DmaSoundRegs[kDmaControl] & 2) SoundLink().activeLine(true, true);
        else g_DmaSoundRegs[kDmaControl] &= 0xFE;
    }
    DmaSoundStoreCounter();
}

// Runs the sound up to frame cycle T (at most the frame's end): every record and every sample
// position up to T, in cycle order, a record first on a tie.
void DmaSoundRun(uint32_t target) {
    if (target > kDmaSoundFrameCycles) target = kDmaSoundFrameCycles;
    if (g_DmaSoundCycles > target) target = g_DmaSoundCycles;  // overdue records still apply
    if (g_DmaSoundPhase > g_DmaSoundCyclesPerSample) g_DmaSoundPhase = 0;
    for (;;) {
        const uint32_t remaining = target - g_DmaSoundCycles;
        const uint32_t untilSample = g_DmaSoundCyclesPerSample - g_DmaSoundPhase;
        const uint32_t untilRecord = UntilRecord();
        if (remaining < untilSample && remaining < untilRecord) {
            g_DmaSoundCycles += remaining;
            g_DmaSoundPhase += remaining;
            return;
        }
        if (untilRecord <= untilSample) {
            g_DmaSoundCycles += untilRecord;
            g_DmaSoundPhase += untilRecord;
            DmaSoundApplyWrite();
        } else {
            g_DmaSoundCycles += untilSample;
            g_DmaSoundPhase = 0;
            // The fetch goes on, and its frame ends come, however many samples the frame holds.
            DmaSoundPair pair;
            DmaSoundFetchSample(pair);
            if (g_DmaSoundSampleCount < kDmaSoundMaxSamples) g_DmaSoundSamples[g_DmaSoundSampleCount++] = pair;
            if (!Playing()) TakeSilentSamples(target);
        }
    }
}

void DmaSoundCatchUp(int32_t cycle) { DmaSoundRun(cycle > 0 ? static_cast<uint32_t>(cycle) : 0); }

void DmaSoundEventDue(int32_t cycle) {
    DmaSoundCatchUp(cycle);
    g_DmaSoundNextEvent = NextEvent();
}

void DmaSoundWritten() {
    g_DmaSoundNextEvent = 0;
    CpuEndRun();
}

void DmaSoundEndFrame() {
    if (!g_DmaSoundFrameStarted) DmaSoundNewFrame();
    DmaSoundRun(kDmaSoundFrameCycles);
    g_DmaSoundFrameStarted = 0;
}

// The sample clock runs on: the phase carries the part of a sample the frame's end cut.
void DmaSoundNewFrame() {
    g_DmaSoundSampleCount = 0;
    g_DmaSoundCycles = 0;
    CarryOvershootRecords();
    MicrowireNewFrame();
    g_DmaSoundFrameStarted = 1;
    g_DmaSoundNextEvent = NextEvent();
}

// Nearest earlier sample, no interpolation.
void DmaSoundMix(int32_t* stereo, int32_t count) {
    if (count <= 0 || g_DmaSoundSampleCount <= 0) return;
    const int32_t step = g_DmaSoundSampleCount * 65536 / count;
    int32_t pos = 0;
    for (int32_t i = 0; i < count; ++i, pos += step) {
        const DmaSoundPair& p = g_DmaSoundSamples[pos >> 16];
        stereo[2 * i] += p.left;
        stereo[2 * i + 1] += p.right;
    }
}

// The log and its replay restart together; the cycle count restarts with the machine's.
void DmaSoundReset() {
    g_DmaSoundFrameStart = g_DmaSoundFrameEnd = g_DmaSoundAddress = 0;
    g_DmaSoundRegs[kDmaControl] = 0;
    SoundLink().activeLine(false, false);
    g_DmaSoundRegs[kDmaMode] = 0;
    g_DmaSoundCyclesPerSample = 160;
    g_DmaSoundCycles = 0;
    g_DmaSoundLog = {g_DmaSoundLogBuffer, 0};
    g_DmaSoundLog.next->delta = kDmaSoundLogEnd;
    RestartReplay();
    MicrowireReset();
    g_DmaSoundFrameStarted = 1;
    g_DmaSoundNextEvent = NextEvent();
}
