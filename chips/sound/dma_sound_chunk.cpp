// The "DAC!" snapshot chunk: the DMA sound's register page, addresses and timing, the LMC1992's
// settings and the Microwire's transfer.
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
// factors (256 full) and nothing of the mix or the tone.
constexpr uint32_t kDacVersion = 3;
constexpr uint32_t kOldFullVolume = 256;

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
    g_DmaSoundNextEvent = 0;
    SoundLink().activeLine(g_DmaSoundRegs[kDmaControl] & 1, false);
    return true;
}
