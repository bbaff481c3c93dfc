// The timer state block of the "MFP!" chunk: a version word, then control, counter, data, last
// time and remainder of Timers A to D, each a u32.
#include <cstdint>
#include <string>

#include "chips/mfp/mfp.h"

namespace {

constexpr uint32_t kTimerStateVersion = 1;

struct StoredTimer {
    uint32_t control, counter, data, lastTime, remainder;
};

// Values the timers could never hold (a data of 0 or less would reload forever) are refused,
// naming the timer, its field and the value.
bool Runnable(SnapshotStream& file, const StoredTimer& s, char letter) {
    const std::string timer = std::string("Timer ") + letter + "'s ";
    return SnapshotWithin(file, s.control, 0, 15, timer + "control") &&
           SnapshotWithin(file, s.counter, 1, 256, timer + "counter") &&
           SnapshotWithin(file, s.data, 1, 256, timer + "data") &&
           SnapshotWithin(file, s.remainder, 0, kMfpLongestTick - 1, timer + "remainder");
}

// The last time is stored in 32 bits: it becomes the time nearest the loaded CPU's, allowing
// up to one frame ahead of it (timers not yet caught up after a frame end).
int64_t RestoredLastTime(uint32_t stored) {
    const int64_t now = MfpTime(g_Cpu.elapsedCycles);
    const int64_t behind = static_cast<uint32_t>(static_cast<uint32_t>(now) - stored);
    constexpr int64_t kWrap = int64_t{1} << 32;
    return behind < kWrap - kMfpFrameUnits ? now - behind : now - behind + kWrap;
}

}  // namespace

bool MfpSaveTimerState(SnapshotStream& file) {
    for (MfpTimer& t : g_MfpTimers) MfpTimerBringUp(t);
    SnapshotWriteU32(file, kTimerStateVersion);
    for (const MfpTimer& t : g_MfpTimers) {
        SnapshotWriteU32(file, t.control);
        SnapshotWriteU32(file, static_cast<uint32_t>(t.counter));
        SnapshotWriteU32(file, static_cast<uint32_t>(t.data));
        SnapshotWriteU32(file, static_cast<uint32_t>(t.lastTime));
        SnapshotWriteU32(file, t.remainder);
    }
    return true;
}

bool MfpLoadTimerState(SnapshotStream& file) {
    if (!SnapshotHolds(file, 4, "timer state's version word")) return false;
    const uint32_t version = SnapshotReadU32(file);
    if (version != kTimerStateVersion)
        return SnapshotRefuse(file, "holds timer state of version " + std::to_string(version) +
                                        (version > kTimerStateVersion ? ", newer than" : ", older than") +
                                        " the version " + std::to_string(kTimerStateVersion) +
                                        " this version of Kovra reads.");
    StoredTimer stored[4];
    for (int i = 0; i < 4; ++i) {
        const std::string name = std::string("state of Timer ") + char('A' + i);
        if (!SnapshotHolds(file, 5 * 4, name.c_str())) return false;
        StoredTimer& s = stored[i];
        s.control = SnapshotReadU32(file);
        s.counter = SnapshotReadU32(file);
        s.data = SnapshotReadU32(file);
        s.lastTime = SnapshotReadU32(file);
        s.remainder = SnapshotReadU32(file);
    }
    for (int i = 0; i < 4; ++i)
        if (!Runnable(file, stored[i], char('A' + i))) return false;
    for (int i = 0; i < 4; ++i) {
        MfpTimer& t = g_MfpTimers[i];
        t.control = stored[i].control;
        t.counter = static_cast<int32_t>(stored[i].counter);
        t.data = static_cast<int32_t>(stored[i].data);
        t.lastTime = RestoredLastTime(stored[i].lastTime);
        t.remainder = stored[i].remainder;
        t.monoKnown = false;  // the next catch-up counts from the loaded last time
        MfpTimerForgetDue(t);
    }
    return true;
}
