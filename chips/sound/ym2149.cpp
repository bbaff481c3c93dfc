// The YM2149 generator: its setters, the frame render that replays the register-write log at
// the sample positions of its cycles, and the per-sample tone, noise, envelope and mixer.
#include "chips/sound/ym2149.h"

#include <algorithm>
#include <cstring>

#include "board/chip_settings.h"
#include "board/timing.h"

// Turns logged register writes into signed samples. Render walks the log and the sample clock side
// by side, both in cycles with 12 fraction bits. A write goes through ApplyRegister to a setter,
// which updates reg and what derives from it: phase steps, gate masks, level sources and the
// volume table. NextSample turns that state into one sample, then advances the phases. Volume
// writes in a timed replay are held first, so that three close together change as one. The DC
// filter is a global outside the generator, cleared by its Reset.
CDcFilter g_YmDcFilter;
CYm2149 g_Ym(kYmClock, kYmClockDivider, kSampleRate);

namespace {

constexpr uint32_t kFraction = 4096;                // 12 fraction bits of the cycle counts
constexpr int32_t kVolumeHoldAge = 40 * kFraction;  // a lone volume write waits 40 cycles
constexpr int32_t kNominalSamples = 881;            // every render spans 881 nominal samples

// Going through int64_t keeps the low 32 bits of a value too large for uint32_t, where a direct
// conversion from double would be undefined.
uint32_t LowBits(double v) { return static_cast<uint32_t>(static_cast<int64_t>(v)); }

// The records from `records` to the log's write position.
const RegWriteRecord* LogEnd(const RegWriteRecord* records) {
    const RegWriteRecord* end = g_YmLog.next;
    // A position outside this log counts as an empty log; the upper bound is inclusive because a
    // full log's position is one past its last record.
    return (end >= records && end <= records + kYmLogRecords) ? end : records;
}

// UINT32_MAX means no further record. A delta of 1,048,576 cycles or more saturates to the same
// value, so Render leaves it to the final ApplyWritesNow.
uint32_t RecordCycles(const RegWriteRecord* r, const RegWriteRecord* end) {
    if (r >= end) return UINT32_MAX;
    return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{r->delta} * kFraction, UINT32_MAX));
}

}  // namespace

void CDcFilter::Reset() {
    std::fill(std::begin(ring), std::end(ring), 0);
    index = 0;
    sum = 0;
}

// Keeps sum equal to the ring's total by swapping the oldest sample for the new one. The mask 511
// works only with a ring of 512 entries.
void CDcFilter::Push(int32_t sample) {
    sum += sample - ring[index];
    ring[index] = sample;
    index = (index + 1) & 511;
}

CYm2149::CYm2149(uint32_t clock, uint32_t divider, uint32_t rate) {
    std::memset(static_cast<void*>(this), 0, sizeof *this);  // every field not set below starts at 0
    nominalCyclesPerSample = static_cast<double>(clock) * kFraction / rate;
    cyclesPerSample = static_cast<uint32_t>(nominalCyclesPerSample);
    if (!g_YmTablesBuilt) {
        // 98,301 is 3 × 32,767, so each level becomes a third and three together fit 16 bits. The
        // scaling is in place, so g_YmTablesBuilt must keep it from running twice.
        for (uint16_t& l : g_YmLevels) l = static_cast<uint16_t>(uint32_t{l} * 32767u / 98301u);
        g_YmLevels[0] = 0;
        BuildMeasuredVolumeTable(g_YmMeasuredTableA, g_YmMeasuredListA);
        BuildMeasuredVolumeTable(g_YmMeasuredTableB, g_YmMeasuredListB);
        BuildSummedVolumeTable();
        g_YmTablesBuilt = true;
    }
    for (uint32_t s = 0; s < 16; ++s)
        for (uint32_t k = 0; k < 4; ++k) {
            const int32_t start = g_YmEnvelopeSegments[s][k][0], end = g_YmEnvelopeSegments[s][k][1];
            // A segment from 1 to 0 gives 15 down to 0, one from 0 to 1 gives 0 up to 15, and
            // equal ends hold a flat level.
            for (int32_t i = 0; i < 16; ++i)
                envelopeTable[s * 64 + k * 16 + i] = static_cast<uint8_t>(15 * start + i * (end - start));
        }
    outputRate = rate;
    chipClock = clock / divider;
    Reset();
    // The memset left 0 here, which would count as a held volume of 0.
    std::fill(std::begin(pendingVolume), std::end(pendingVolume), -1);
}

void CYm2149::Reset() {
    reg[7] = 0x7F;
    std::fill(std::begin(toneOff), std::end(toneOff), 0xFFFFu);
    std::fill(std::begin(noiseOff), std::end(noiseOff), 0xFFFFu);
    SelectVolumeTable();
    for (int32_t x = 0; x < kYmChannels; ++x) {
        level[x] = 0;
        volumeSource[x] = &level[x];
        reg[8 + x] = 0;
    }
    noiseOut = 0xFFFF;
    // The shift register must not be 0: its feedback bit would then be 0 forever.
    noiseShift = 1;
    g_YmDcFilter.Reset();
    skipNextRender = 1;
}

// ---- increments and setters ----

uint32_t CYm2149::ToneIncrement(uint32_t coarse, uint32_t fine) const {
    // A step of 2^31 is half a wave. Period 6 gives about 0.95 half waves a sample, period 5 about
    // 1.14, more than one sample can show, so periods up to 5 return 0 and UpdateTone holds the
    // wave high.
    const uint32_t p = (coarse & 15) * 256 + fine;
    if (p <= 5) return 0;
    return LowBits(static_cast<double>(chipClock) / (static_cast<double>(p) * 8 * outputRate) * 2147483648.0);
}

uint32_t CYm2149::NoiseIncrement(uint32_t period) const {
    // NextSample shifts the noise at most once a sample, when the phase reaches 65,536. Period 3
    // steps by about 62,000; period 2 would step by about 93,000.
    const uint32_t p = period & 31;
    if (p < 3) return 0;
    return LowBits(static_cast<double>(chipClock) / (static_cast<double>(p) * 8 * outputRate) * 32768.0);
}

uint32_t CYm2149::EnvelopeIncrement(uint32_t coarse, uint32_t fine) const {
    const uint32_t p = coarse * 256 + fine;
    if (p == 0) return 0;
    return LowBits(static_cast<double>(chipClock) / (static_cast<double>(p) * 512 * outputRate) * 4294967296.0);
}

// The choice depends on registers 0 to 5 and 7, so a change to one of them must be followed by
// this call.
void CYm2149::SelectVolumeTable() {
    const uint32_t tonesOff = reg[7] & 7;
    const bool periodsZero =
        reg[0] == 0 && reg[2] == 0 && reg[4] == 0 && (reg[1] & 15) == 0 && (reg[3] & 15) == 0 && (reg[5] & 15) == 0;
    if (tonesOff == 7) volumeTable = g_YmMeasuredTableA;
    else if (tonesOff == 0 && periodsZero) volumeTable = g_YmMeasuredTableB;
    else volumeTable = g_YmSummedTable;
}

void CYm2149::UpdateTone(int32_t channel) {
    toneStep[channel] = ToneIncrement(reg[2 * channel + 1], reg[2 * channel]);
    if (toneStep[channel] == 0) tonePhase[channel] = 0x80000000u;  // the square wave stays high
    SelectVolumeTable();
}

void CYm2149::SetToneFine(int32_t channel, uint32_t v) {
    reg[2 * channel] = v & 0xFF;
    UpdateTone(channel);
}

void CYm2149::SetToneCoarse(int32_t channel, uint32_t v) {
    reg[2 * channel + 1] = v & 0x0F;
    UpdateTone(channel);
}

void CYm2149::SetNoisePeriod(uint32_t v) {
    reg[6] = v & 0x1F;
    noiseStep = NoiseIncrement(v & 0x1F);
    if (noiseStep == 0) {
        noisePhase = 0;
        noiseOut = 0xFFFF;
    }
}

// A set bit switches a source off by forcing its gate open, so a channel with both off puts out
// its plain level. $3E leaves only channel A's tone on.
void CYm2149::SetMixer(uint32_t v) {
    reg[7] = v & 0xFF;
    for (int32_t x = 0; x < kYmChannels; ++x) {
        toneOff[x] = (v >> x) & 1 ? 0xFFFFu : 0;
        noiseOff[x] = (v >> (3 + x)) & 1 ? 0xFFFFu : 0;
    }
    SelectVolumeTable();
}

void CYm2149::SetVolume(int32_t channel, uint32_t v) {
    reg[8 + channel] = v & 0x1F;
    level[channel] = v & 0x0F;
    // The pointer leads into this object, so a bytewise copy of the generator would still read the
    // original's levels.
    volumeSource[channel] = (v & 0x10) ? &envelopeLevel : &level[channel];
}

void CYm2149::SetEnvelopePeriod(int32_t index, uint32_t v) {
    reg[index] = v & 0xFF;
    envelopeStep = EnvelopeIncrement(reg[12], reg[11]);
}

// Any write restarts the envelope, even one that repeats the current shape.
void CYm2149::SetEnvelopeShape(uint32_t v) {
    reg[13] = v & 0x0F;
    envelopePhase = 0;
    envelopeHalf = 0;
    envelopeShape = v & 0x0F;
    shapeWritten = 1;
}

// ---- the frame's replay ----

void CYm2149::AddPendingAge(uint32_t cycles) {
    if (volumePending) pendingAge = static_cast<int32_t>(std::min<int64_t>(int64_t{pendingAge} + cycles, INT32_MAX));
}

void CYm2149::ApplyHeldVolumes() {
    for (int32_t x = 0; x < kYmChannels; ++x)
        if (pendingVolume[x] >= 0) SetVolume(x, static_cast<uint32_t>(pendingVolume[x]));
    std::fill(std::begin(pendingVolume), std::end(pendingVolume), -1);
    volumePending = 0;
}

// Writes to registers 8, 9 and 10 wait: all three together take effect with the third, a lone
// one once 40 cycles have passed.
void CYm2149::HoldVolume(int32_t channel, uint32_t value) {
    // The age counts from the first volume held; later writes do not restart it, and a second
    // write to the same channel replaces its value.
    if (!volumePending) {
        volumePending = 1;
        pendingAge = 0;
    }
    pendingVolume[channel] = static_cast<int32_t>(value & 0xFF);
    if (pendingVolume[0] >= 0 && pendingVolume[1] >= 0 && pendingVolume[2] >= 0) ApplyHeldVolumes();
}

void CYm2149::ApplyRegister(uint32_t number, uint32_t value, bool timed) {
    switch (number) {
        case 0:
        case 2:
        case 4: SetToneFine(static_cast<int32_t>(number / 2), value); break;
        case 1:
        case 3:
        case 5: SetToneCoarse(static_cast<int32_t>(number / 2), value); break;
        case 6: SetNoisePeriod(value); break;
        case 7: SetMixer(value); break;
        case 8:
        case 9:
        case 10:
            if (timed) HoldVolume(static_cast<int32_t>(number - 8), value);
            else SetVolume(static_cast<int32_t>(number - 8), value);
            break;
        case 11:
        case 12: SetEnvelopePeriod(static_cast<int32_t>(number), value); break;
        case 13: SetEnvelopeShape(value); break;
        default: break;  // register 15 sounds nothing
    }
}

void CYm2149::Render(const RegWriteRecord* records, int32_t* out, int32_t count) {
    const RegWriteRecord* end = LogEnd(records);
    const RegWriteRecord* r = records;
    // The first frame after a reset is silent, but its writes still set the generator.
    if (skipNextRender || count <= 0) {
        skipNextRender = 0;
        // out is not written on this path.
        ApplyWritesNow(r, end);
        return;
    }
    // The frame's cycles stay the same whatever the count: 882 samples get a step of 744,167
    // instead of 745,012.
    cyclesPerSample = static_cast<uint32_t>(count == kNominalSamples ? nominalCyclesPerSample
                                                                     : static_cast<double>(kNominalSamples) / count *
                                                                           nominalCyclesPerSample);
    // An age past a now shorter step would make the subtraction below wrap around.
    if (sampleAge >= cyclesPerSample) sampleAge = 0;
    uint32_t untilRecord = RecordCycles(r, end);
    for (int32_t produced = 0; produced < count;) {
        if (volumePending && pendingAge >= kVolumeHoldAge) ApplyHeldVolumes();
        const uint32_t untilSample = cyclesPerSample - sampleAge;
        // A write due exactly at a sample takes effect after it. The test can't pass at
        // UINT32_MAX, so r is before end inside.
        if (untilSample > untilRecord) {
            // Ageing comes before the write, so a volume first held by it starts at age 0.
            AddPendingAge(untilRecord);
            ApplyRegister(r->code, r->value, true);
            sampleAge += untilRecord;
            untilRecord = RecordCycles(++r, end);
        } else {
            out[produced++] = NextSample();
            AddPendingAge(untilSample);
            if (untilRecord != UINT32_MAX) untilRecord -= untilSample;
            sampleAge = 0;
        }
    }
    // What the samples did not reach takes effect now.
    ApplyWritesNow(r, end);
}

void CYm2149::ApplyWritesNow(const RegWriteRecord* first, const RegWriteRecord* end) {
    for (const RegWriteRecord* r = first; r < end; ++r) ApplyRegister(r->code, r->value, false);
}

int32_t CYm2149::NextSample() {
    if (noisePhase >= 65536) {
        // From 1 the feedback bit is 1, giving $10000 with the output unchanged; the next bit is
        // 0, giving $8000 and flipping the output.
        const uint32_t bit = (noiseShift ^ (noiseShift >> 2)) & 1;
        noiseShift = (noiseShift >> 1) | (bit << 16);
        if (bit == 0) noiseOut ^= 0xFFFF;
        noisePhase &= 0xFFFF;
    }
    // The phase's top 5 bits step through two segments of 16. Shape 10 in its second half at phase
    // $80000000 reads entry 640 + 32 + 16 = 688, the start of its last segment.
    envelopeLevel = envelopeTable[envelopeShape * 64 + envelopeHalf * 32 + (envelopePhase >> 27)];
    uint32_t channel[kYmChannels];
    for (int32_t x = 0; x < kYmChannels; ++x) {
        const uint32_t t = ((tonePhase[x] & 0x80000000u) ? 0xFFFFFFFFu : 0) | toneOff[x];
        const uint32_t n = noiseOff[x] | noiseOut;
        channel[x] = t & n & *volumeSource[x];
    }
    int32_t s = volumeTable[channel[0] * 256 + channel[1] * 16 + channel[2]];
    for (int32_t x = 0; x < kYmChannels; ++x) tonePhase[x] += toneStep[x];
    noisePhase += noiseStep;
    envelopePhase += envelopeStep;
    // A sum below the step means the phase wrapped. The second half then repeats until the shape
    // is written again.
    if (envelopeHalf == 0 && envelopePhase < envelopeStep) envelopeHalf = 1;

    g_YmDcFilter.Push(s);
    // The mean includes this sample: after a reset a steady 5,120 first comes out as 5,110 and
    // reaches 0 at the 512th sample.
    s -= g_YmDcFilter.sum / 512;
    if (g_bLowPass) {
        // Weights of 1/4, 1/2 and 1/4 over unfiltered samples: a lone 400 comes out as 100, 200,
        // 100.
        const int32_t y = (lowPassPrev2 >> 2) + (lowPassPrev1 >> 1) + (s >> 2);
        lowPassPrev2 = lowPassPrev1;
        lowPassPrev1 = s;
        s = y;
    }
    return std::clamp(s, -32768, 32767);  // saturates: a jump to full level never flips sign
}
