// The "DAC!" snapshot chunk: the DMA sound's register page, addresses, volumes and timing.
#include <cstring>

#include "chips/sound/dma_sound.h"

namespace {

constexpr uint32_t kDacVersion = 2;
constexpr uint32_t kFullVolume = kDmaSoundFullVolume;

struct DacState {
    uint8_t regs[256];
    uint32_t frameStart, frameEnd, address, left, right, cycles, phase, cyclesPerSample, master;
};

// Values the sound could hang on, overflow with or index past are refused.
bool Runnable(const DacState& s) {
    return s.cyclesPerSample >= 1 && s.cyclesPerSample <= kDmaSoundFrameCycles && s.cycles <= kDmaSoundFrameCycles &&
           s.left <= kFullVolume && s.right <= kFullVolume && s.master <= kFullVolume;
}

}  // namespace

bool SaveDacChunk(SnapshotStream& file) {
    SnapshotWriteU32(file, kDacVersion);
    SnapshotWriteBlock(file, g_DmaSoundRegs, sizeof g_DmaSoundRegs);
    for (uint32_t v :
         {g_DmaSoundFrameStart, g_DmaSoundFrameEnd, g_DmaSoundAddress, static_cast<uint32_t>(g_DmaSoundVolLeft),
          static_cast<uint32_t>(g_DmaSoundVolRight), g_DmaSoundCycles, g_DmaSoundPhase, g_DmaSoundCyclesPerSample,
          static_cast<uint32_t>(g_DmaSoundVolMaster)})
        SnapshotWriteU32(file, v);
    return true;
}

// Version 1 has no master volume and sets all three to full; version 0 keeps the master volume.
bool LoadDacChunk(SnapshotStream& file) {
    DacState s;
    const uint32_t version = SnapshotReadVersion(file, 0, kDacVersion);
    SnapshotReadBlock(file, s.regs, sizeof s.regs);
    for (uint32_t* v :
         {&s.frameStart, &s.frameEnd, &s.address, &s.left, &s.right, &s.cycles, &s.phase, &s.cyclesPerSample})
        *v = SnapshotReadU32(file);
    s.master = version >= 2 ? SnapshotReadU32(file) : static_cast<uint32_t>(g_DmaSoundVolMaster);
    if (version == 1) s.left = s.right = s.master = kFullVolume;
    if (SnapshotFailed(file) || !Runnable(s)) return false;

    DmaSoundReset();
    std::memcpy(g_DmaSoundRegs, s.regs, sizeof s.regs);
    g_DmaSoundFrameStart = s.frameStart & kDmaSoundAddressMask;
    g_DmaSoundFrameEnd = s.frameEnd & kDmaSoundAddressMask;
    g_DmaSoundAddress = s.address & kDmaSoundAddressMask;
    g_DmaSoundVolLeft = static_cast<int32_t>(s.left);
    g_DmaSoundVolRight = static_cast<int32_t>(s.right);
    g_DmaSoundCycles = s.cycles;
    g_DmaSoundPhase = s.phase;
    g_DmaSoundCyclesPerSample = s.cyclesPerSample;
    g_DmaSoundVolMaster = static_cast<int32_t>(s.master);
    return true;
}
