// The "DAC!" snapshot chunk: the DMA sound's register page, addresses and timing, the LMC1992's
// settings and the Microwire's transfer, and the frame so far: its samples and the register writes
// the sound has not reached.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "chips/sound/dma_sound.h"
#include "chips/sound/lmc1992.h"
#include "chips/sound/microwire.h"
#include "chips/sound/sound_link.h"

namespace {

// Version 3 holds the LMC1992's settings as its commands' data; versions 0-2 hold linear volume
// factors (256 full) and nothing of the mix or the tone. Version 4 adds the frame so far; older
// versions load a frame with no samples and no writes waiting.
constexpr uint32_t kDacVersion = 4;
constexpr uint32_t kDacFrameVersion = 4;
constexpr uint32_t kOldFullVolume = 256;
// A sample byte at the mix's scale.
constexpr int32_t kLowestSample = -128 * kDmaSoundSampleScale;
constexpr int32_t kHighestSample = 127 * kDmaSoundSampleScale;
// Cycles within a frame, its overshoot included, are far below this.
constexpr uint32_t kMaxFrameCycle = 4 * kDmaSoundFrameCycles;

// The frame so far (version 4): the samples fetched, and the log's records from the one the sound
// applies next, with the cycle of the record before them and of the last one written. 250 KB at
// most; loads run one at a time.
struct DacFrame {
    uint32_t sampleCount;
    DmaSoundPair samples[kDmaSoundMaxSamples];
    uint32_t replayCycle, lastCycle, recordCount;
    RegWriteRecord records[kDmaSoundLogRecords];
};
DacFrame g_loadedFrame;

struct DacState {
    uint8_t regs[256];
    uint32_t frameStart, frameEnd, address, left, right, cycles, phase, cyclesPerSample, master;
    uint32_t mix, bass, treble, shiftStart;
};

// An old factor as the nearest 2 dB step below full (0 silent).
uint32_t StepsOfFactor(uint32_t factor, uint32_t steps) {
    if (factor == 0) return 0;
    const double db = 20.0 * std::log10(static_cast<double>(factor) / kOldFullVolume);
    const long below = std::lround(-db / 2.0);
    return below >= static_cast<long>(steps) ? 0 : steps - static_cast<uint32_t>(below);
}

uint8_t Byte(uint32_t v) { return static_cast<uint8_t>(v); }

// Values the sound could hang on, overflow with or index past are refused, naming the field and
// its value.
bool Runnable(SnapshotStream& file, const DacState& s, uint32_t version, Lmc1992Settings& lmc) {
    if (version < 3) {
        for (const auto& volume :
             {std::make_pair(s.left, "left"), std::make_pair(s.right, "right"), std::make_pair(s.master, "master")})
            if (!SnapshotWithin(file, volume.first, 0, kOldFullVolume, std::string("the ") + volume.second + " volume"))
                return false;
        lmc = kLmc1992PowerOn;
        lmc.left = Byte(StepsOfFactor(s.left, kLmcSideSteps));
        lmc.right = Byte(StepsOfFactor(s.right, kLmcSideSteps));
        lmc.master = Byte(StepsOfFactor(s.master, kLmcMasterSteps));
    } else {
        const struct {
            uint32_t value;
            uint8_t most;
            const char* name;
        } settings[] = {
            {s.mix, kLmcMixDmaOnly, "the LMC1992's mix"},      {s.bass, kLmcToneSteps, "the LMC1992's bass"},
            {s.treble, kLmcToneSteps, "the LMC1992's treble"}, {s.master, kLmcMasterSteps, "the master volume"},
            {s.left, kLmcSideSteps, "the left volume"},        {s.right, kLmcSideSteps, "the right volume"},
        };
        for (const auto& setting : settings)
            if (!SnapshotWithin(file, setting.value, 0, setting.most, setting.name)) return false;
        lmc = {Byte(s.mix), Byte(s.bass), Byte(s.treble), Byte(s.master), Byte(s.left), Byte(s.right)};
        if (!SnapshotWithin(file, static_cast<int32_t>(s.shiftStart), kMicrowireIdle, kFrameCycles,
                            "the Microwire's shift start"))
            return false;
    }
    return SnapshotWithin(file, s.cyclesPerSample, 1, kDmaSoundFrameCycles, "the cycles per sample") &&
           SnapshotWithin(file, s.cycles, 0, kDmaSoundFrameCycles, "the sample cycles");
}

void SaveFrame(SnapshotStream& file) {
    const int32_t count = std::clamp(g_DmaSoundSampleCount, 0, kDmaSoundMaxSamples);
    SnapshotWriteU32(file, static_cast<uint32_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        SnapshotWriteU32(file, static_cast<uint32_t>(g_DmaSoundSamples[i].left));
        SnapshotWriteU32(file, static_cast<uint32_t>(g_DmaSoundSamples[i].right));
    }
    const RegWriteRecord* end = DmaSoundLogEnd();
    const RegWriteRecord* next =
        g_DmaSoundReplay >= g_DmaSoundLogBuffer && g_DmaSoundReplay < end ? g_DmaSoundReplay : end;
    SnapshotWriteU32(file, g_DmaSoundReplayCycle);
    SnapshotWriteU32(file, g_DmaSoundLog.lastCycle);
    SnapshotWriteU32(file, static_cast<uint32_t>(end - next));
    for (const RegWriteRecord* r = next; r < end; ++r)
        for (uint32_t v : {r->delta, r->code, r->value}) SnapshotWriteU32(file, v);
}

bool ReadSample(SnapshotStream& file, int32_t& sample, uint32_t index, const char* side) {
    uint32_t stored = 0;
    const std::string field = "sample " + std::to_string(index) + "'s " + side + " value";
    if (!SnapshotReadField(file, stored, field.c_str())) return false;
    sample = static_cast<int32_t>(stored);
    return SnapshotWithin(file, sample, kLowestSample, kHighestSample, "the " + field);
}

bool ReadFrame(SnapshotStream& file, DacFrame& f) {
    if (!SnapshotReadField(file, f.sampleCount, "frame's sample count") ||
        !SnapshotWithin(file, f.sampleCount, 0, kDmaSoundMaxSamples, "the frame's sample count"))
        return false;
    for (uint32_t i = 0; i < f.sampleCount; ++i)
        if (!ReadSample(file, f.samples[i].left, i, "left") || !ReadSample(file, f.samples[i].right, i, "right"))
            return false;
    if (!SnapshotReadField(file, f.replayCycle, "cycle of the last write applied") ||
        !SnapshotWithin(file, f.replayCycle, 0, kMaxFrameCycle, "the cycle of the last write applied") ||
        !SnapshotReadField(file, f.lastCycle, "cycle of the last write") ||
        !SnapshotWithin(file, f.lastCycle, 0, kMaxFrameCycle, "the cycle of the last write") ||
        !SnapshotReadField(file, f.recordCount, "count of writes waiting") ||
        !SnapshotWithin(file, f.recordCount, 0, kDmaSoundLogRecords, "the count of writes waiting"))
        return false;
    for (uint32_t i = 0; i < f.recordCount; ++i) {
        RegWriteRecord& r = f.records[i];
        const std::string field = "waiting write " + std::to_string(i);
        if (!SnapshotReadField(file, r.delta, (field + "'s cycles").c_str()) ||
            !SnapshotWithin(file, r.delta, 0, kMaxFrameCycle, "the " + field + "'s cycles") ||
            !SnapshotReadField(file, r.code, (field + "'s register").c_str()) ||
            !SnapshotReadField(file, r.value, (field + "'s value").c_str()))
            return false;
    }
    return true;
}

// After the sound's reset: the frame goes on with the samples and the writes waiting.
void ApplyFrame(const DacFrame& f) {
    std::copy_n(f.samples, f.sampleCount, g_DmaSoundSamples);
    g_DmaSoundSampleCount = static_cast<int32_t>(f.sampleCount);
    std::copy_n(f.records, f.recordCount, g_DmaSoundLogBuffer);
    g_DmaSoundLog.next = g_DmaSoundLogBuffer + f.recordCount;
    g_DmaSoundLog.lastCycle = f.lastCycle;
    g_DmaSoundLog.next->delta = kDmaSoundLogEnd;
    g_DmaSoundReplayCycle = f.replayCycle;
}

}  // namespace

bool SaveDacChunk(SnapshotStream& file) {
    const Lmc1992Settings& lmc = g_Lmc1992;
    SnapshotWriteU32(file, kDacVersion);
    SnapshotWriteBlock(file, g_DmaSoundRegs, sizeof g_DmaSoundRegs);
    for (uint32_t v :
         {g_DmaSoundFrameStart, g_DmaSoundFrameEnd, g_DmaSoundAddress, uint32_t{lmc.left}, uint32_t{lmc.right},
          g_DmaSoundCycles, g_DmaSoundPhase, g_DmaSoundCyclesPerSample, uint32_t{lmc.master}, uint32_t{lmc.mix},
          uint32_t{lmc.bass}, uint32_t{lmc.treble}, static_cast<uint32_t>(g_MicrowireShiftStart)})
        SnapshotWriteU32(file, v);
    SaveFrame(file);
    return true;
}

// Version 1 sets all three volumes to full; version 0 has no master volume and keeps it.
bool LoadDacChunk(SnapshotStream& file) {
    DacState s;
    const uint32_t version = SnapshotReadVersion(file, 0, kDacVersion);
    if (!SnapshotHolds(file, sizeof s.regs, "register page")) return false;
    SnapshotReadBlock(file, s.regs, sizeof s.regs);
    const std::pair<uint32_t*, const char*> words[] = {
        {&s.frameStart, "frame start"}, {&s.frameEnd, "frame end"},
        {&s.address, "sample address"}, {&s.left, "left volume"},
        {&s.right, "right volume"},     {&s.cycles, "sample cycles"},
        {&s.phase, "sample phase"},     {&s.cyclesPerSample, "cycles per sample"}};
    for (const auto& word : words)
        if (!SnapshotReadField(file, *word.first, word.second)) return false;
    s.master = kOldFullVolume;
    if (version >= 2 && !SnapshotReadField(file, s.master, "master volume")) return false;
    if (version == 1) s.left = s.right = s.master = kOldFullVolume;
    s.shiftStart = static_cast<uint32_t>(kMicrowireIdle);
    if (version >= 3) {
        const std::pair<uint32_t*, const char*> settings[] = {{&s.mix, "LMC1992's mix"},
                                                              {&s.bass, "LMC1992's bass"},
                                                              {&s.treble, "LMC1992's treble"},
                                                              {&s.shiftStart, "Microwire's shift start"}};
        for (const auto& setting : settings)
            if (!SnapshotReadField(file, *setting.first, setting.second)) return false;
    }
    DacFrame& frame = g_loadedFrame;
    frame.sampleCount = frame.recordCount = 0;
    if (version >= kDacFrameVersion && !ReadFrame(file, frame)) return false;
    Lmc1992Settings lmc;
    if (SnapshotFailed(file) || !Runnable(file, s, version, lmc)) return false;
    if (version == 0) lmc.master = g_Lmc1992.master;

    DmaSoundReset();
    std::memcpy(g_DmaSoundRegs, s.regs, sizeof s.regs);
    g_DmaSoundFrameStart = s.frameStart & kDmaSoundAddressMask;
    g_DmaSoundFrameEnd = s.frameEnd & kDmaSoundAddressMask;
    g_DmaSoundAddress = s.address & kDmaSoundAddressMask;
    g_DmaSoundCycles = s.cycles;
    g_DmaSoundPhase = s.phase;
    g_DmaSoundCyclesPerSample = s.cyclesPerSample;
    Lmc1992Set(lmc);
    g_MicrowireShiftStart = static_cast<int32_t>(s.shiftStart);
    if (version >= kDacFrameVersion) ApplyFrame(frame);
    else g_DmaSoundSampleCount = 0;
    g_DmaSoundNextEvent = 0;
    SoundLink().activeLine(g_DmaSoundRegs[kDmaControl] & 1, false);
    return true;
}
