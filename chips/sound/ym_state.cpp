// The generator's registers for the YM6 recorder and the YM body of the "SND!" chunk.
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "chips/sound/ym2149.h"

namespace {

// Version 2 holds the generator's whole state, the CPU's register image as the frame wrote it,
// the DC filter and the frame's log so far, so that a load sounds on as the saved machine would.
// Version 1 holds the registers alone: a load applies them at once (the shape too, restarting the
// envelope), the CPU's image takes them, and the frame's log starts empty.
constexpr uint32_t kYmStateVersion = 2;
constexpr uint32_t kYmWholeStateVersion = 2;
constexpr int32_t kStateRegisters = 14;
// The bits of each register the generator keeps as it applies a write.
constexpr uint8_t kAppliedBits[kStateRegisters] = {0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F,
                                                   0xFF, 0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F};
constexpr int32_t kDcRing = 512;
constexpr uint32_t kNoVolume = 0xFFFFFFFF;
constexpr uint32_t kNoiseShiftBits = 0x1FFFF;
constexpr uint32_t kMaxNoisePhase = 0x1FFFF;  // below 65,536 after a sample, plus one step
constexpr int64_t kMaxTableValue = 0xFFFF;    // what a volume table holds, and the filters after it
// A log's records end where the CPU's cycle counter may reach.
constexpr uint32_t kMaxLogCycle = 2 * kFrameCycles;
constexpr uint32_t kPortA = 14;

// What a version 2 body holds after its two register images, read whole before any is applied.
struct YmState {
    uint8_t regs[kStateRegisters], cpuRegs[kStateRegisters];
    uint32_t skipNextRender, pendingVolume[kYmChannels], volumePending, pendingAge, sampleAge;
    uint32_t tonePhase[kYmChannels], envelopeLevel, noisePhase, noiseShift, noiseOut, shapeWritten;
    uint32_t envelopePhase, envelopeHalf, lowPassPrev2, lowPassPrev1;
    uint32_t dcIndex, dcSum, logLastCycle, logRecords;
    int32_t dcRing[kDcRing];
};

// Filled by a load before it applies anything (loads run one at a time).
RegWriteRecord g_loadedLog[kYmLogRecords];

struct Word {
    uint32_t* value;
    const char* field;
};

// The body's words between the register images and the DC filter's ring, in their order.
std::vector<Word> Words(YmState& s) {
    return {{&s.skipNextRender, "silent-frame flag"},
            {&s.pendingVolume[0], "channel A's held volume"},
            {&s.pendingVolume[1], "channel B's held volume"},
            {&s.pendingVolume[2], "channel C's held volume"},
            {&s.volumePending, "held-volume flag"},
            {&s.pendingAge, "held volumes' age"},
            {&s.sampleAge, "sample age"},
            {&s.tonePhase[0], "channel A's tone phase"},
            {&s.tonePhase[1], "channel B's tone phase"},
            {&s.tonePhase[2], "channel C's tone phase"},
            {&s.envelopeLevel, "envelope level"},
            {&s.noisePhase, "noise phase"},
            {&s.noiseShift, "noise shift register"},
            {&s.noiseOut, "noise output"},
            {&s.shapeWritten, "shape-written flag"},
            {&s.envelopePhase, "envelope phase"},
            {&s.envelopeHalf, "envelope half"},
            {&s.lowPassPrev2, "low-pass's older sample"},
            {&s.lowPassPrev1, "low-pass's last sample"},
            {&s.dcIndex, "DC filter's index"},
            {&s.dcSum, "DC filter's sum"},
            {&s.logLastCycle, "log's last cycle"},
            {&s.logRecords, "log's record count"}};
}

int64_t Signed(uint32_t v) { return static_cast<int32_t>(v); }

const char* const kChannelNames[kYmChannels] = {"A", "B", "C"};

// Every value the generator could index past, hang or drift on is refused, naming its field.
bool Valid(SnapshotStream& file, const YmState& s, uint32_t cyclesPerSample) {
    for (int32_t i = 0; i < kStateRegisters; ++i)
        if (s.regs[i] & ~kAppliedBits[i])
            return SnapshotRefuse(file, "holds the generator's register " + std::to_string(i) + " " +
                                            SnapshotHex(s.regs[i], 2) + ", beyond its bits " +
                                            SnapshotHex(kAppliedBits[i], 2) + ".");
    int32_t held = 0;
    for (int32_t x = 0; x < kYmChannels; ++x) {
        if (!SnapshotWithin(file, Signed(s.pendingVolume[x]), -1, 0xFF,
                            std::string("channel ") + kChannelNames[x] + "'s held volume"))
            return false;
        held += s.pendingVolume[x] != kNoVolume;
    }
    const struct {
        int64_t value, lowest, highest;
        const char* field;
    } ranges[] = {
        {s.skipNextRender, 0, 1, "the silent-frame flag"},
        {s.volumePending, 0, 1, "the held-volume flag"},
        {s.pendingAge, 0, INT32_MAX, "the held volumes' age"},
        {s.sampleAge, 0, int64_t{cyclesPerSample} - 1, "the sample age"},
        {s.envelopeLevel, 0, 15, "the envelope level"},
        {s.noisePhase, 0, kMaxNoisePhase, "the noise phase"},
        {s.noiseShift, 1, kNoiseShiftBits, "the noise shift register"},
        {s.shapeWritten, 0, 1, "the shape-written flag"},
        {s.envelopeHalf, 0, 1, "the envelope half"},
        {Signed(s.lowPassPrev2), -kMaxTableValue, kMaxTableValue, "the low-pass's older sample"},
        {Signed(s.lowPassPrev1), -kMaxTableValue, kMaxTableValue, "the low-pass's last sample"},
        {s.dcIndex, 0, kDcRing - 1, "the DC filter's index"},
        {s.logLastCycle, 0, kMaxLogCycle, "the log's last cycle"},
    };
    for (const auto& r : ranges)
        if (!SnapshotWithin(file, r.value, r.lowest, r.highest, r.field)) return false;
    if (held == kYmChannels)
        return SnapshotRefuse(file, "holds a held volume for each channel, which take effect together at once.");
    if ((held > 0) != (s.volumePending != 0))
        return SnapshotRefuse(file, "holds the held-volume flag " + std::to_string(s.volumePending) + " with " +
                                        (held ? "a volume held." : "no volume held."));
    if (s.noiseOut != 0 && s.noiseOut != 0xFFFF)
        return SnapshotRefuse(
            file, "holds the noise output " + SnapshotHex(s.noiseOut, 4) + ", where the noise is $0000 or $FFFF.");
    int64_t sum = 0;
    for (int32_t i = 0; i < kDcRing; ++i) {
        if (s.dcRing[i] < 0 || s.dcRing[i] > kMaxTableValue)
            return SnapshotRefuse(file, "holds " + std::to_string(uint32_t(s.dcRing[i])) +
                                            " as the DC filter's sample " + std::to_string(i) + ", outside 0 to " +
                                            std::to_string(kMaxTableValue) + ".");
        sum += s.dcRing[i];
    }
    if (sum != s.dcSum)
        return SnapshotRefuse(file, "holds the DC filter's sum " + std::to_string(s.dcSum) +
                                        ", where its samples add up to " + std::to_string(sum) + ".");
    return SnapshotWithin(file, s.logRecords, 0, kYmLogRecords, "the log's record count");
}

// The log's records: the registers a write logs, bytes, deltas below the end marker that add up
// to the log's last cycle.
bool ReadLog(SnapshotStream& file, const YmState& s) {
    if (!SnapshotHolds(file, s.logRecords * 12, "log's records")) return false;
    uint64_t cycles = 0;
    for (uint32_t i = 0; i < s.logRecords; ++i) {
        RegWriteRecord& r = g_loadedLog[i];
        r.delta = SnapshotReadU32(file);
        r.code = SnapshotReadU32(file);
        r.value = SnapshotReadU32(file);
        const std::string record = "the log's record " + std::to_string(i) + "'s ";
        if (!SnapshotWithin(file, r.delta, 0, kYmLogEnd - 1, record + "cycles") ||
            !SnapshotWithin(file, r.code, 0, 15, record + "register") ||
            !SnapshotWithin(file, r.value, 0, 0xFF, record + "value"))
            return false;
        if (r.code == kPortA)
            return SnapshotRefuse(
                file, "holds the log's record " + std::to_string(i) + " of register 14, port A, which no write logs.");
        cycles += r.delta;
    }
    if (cycles != s.logLastCycle)
        return SnapshotRefuse(file, "holds the log's last cycle " + std::to_string(s.logLastCycle) +
                                        ", where its records add up to " + std::to_string(cycles) + ".");
    return true;
}

// The generator's members the body carries between its register images and its DC filter's ring,
// each paired with its word: a save copies the member to the word, a load the word to the member.
template <typename Pair>
void EachCarriedMember(CYm2149& ym, YmState& s, Pair pair) {
    pair(ym.skipNextRender, s.skipNextRender);
    for (int32_t x = 0; x < kYmChannels; ++x) {
        pair(ym.pendingVolume[x], s.pendingVolume[x]);
        pair(ym.tonePhase[x], s.tonePhase[x]);
    }
    pair(ym.volumePending, s.volumePending);
    pair(ym.pendingAge, s.pendingAge);
    pair(ym.sampleAge, s.sampleAge);
    pair(ym.envelopeLevel, s.envelopeLevel);
    pair(ym.noisePhase, s.noisePhase);
    pair(ym.noiseShift, s.noiseShift);
    pair(ym.noiseOut, s.noiseOut);
    pair(ym.shapeWritten, s.shapeWritten);
    pair(ym.envelopePhase, s.envelopePhase);
    pair(ym.envelopeHalf, s.envelopeHalf);
    pair(ym.lowPassPrev2, s.lowPassPrev2);
    pair(ym.lowPassPrev1, s.lowPassPrev1);
    pair(g_YmDcFilter.index, s.dcIndex);
    pair(g_YmDcFilter.sum, s.dcSum);
}

}  // namespace

void CYm2149::GetRegisters(uint8_t* dst, uint32_t* shapeWrittenOut) {
    for (int32_t i = 0; i < kStateRegisters; ++i) dst[i] = static_cast<uint8_t>(reg[i]);
    if (shapeWrittenOut) *shapeWrittenOut = shapeWritten;
    shapeWritten = 0;
}

// Everything the registers decide, as the setters leave it, without their restarts.
void CYm2149::DeriveFromRegisters() {
    for (int32_t x = 0; x < kYmChannels; ++x) {
        toneStep[x] = ToneIncrement(reg[2 * x + 1], reg[2 * x]);
        toneOff[x] = (reg[7] >> x) & 1 ? 0xFFFFu : 0;
        noiseOff[x] = (reg[7] >> (3 + x)) & 1 ? 0xFFFFu : 0;
        level[x] = reg[8 + x] & 0x0F;
        volumeSource[x] = (reg[8 + x] & 0x10) ? &envelopeLevel : &level[x];
    }
    noiseStep = NoiseIncrement(reg[6]);
    envelopeStep = EnvelopeIncrement(reg[12], reg[11]);
    envelopeShape = reg[13];
    SelectVolumeTable();
}

// A save changes nothing: the shape-written flag stays for the recorder.
bool CYm2149::SaveState(SnapshotStream& file) {
    YmState s{};
    for (int32_t i = 0; i < kStateRegisters; ++i) s.regs[i] = static_cast<uint8_t>(reg[i]);
    std::memcpy(s.cpuRegs, g_YmRegs, sizeof s.cpuRegs);
    EachCarriedMember(*this, s, [](const auto& member, uint32_t& word) { word = static_cast<uint32_t>(member); });
    std::memcpy(s.dcRing, g_YmDcFilter.ring, sizeof s.dcRing);
    const RegWriteRecord* end = g_YmLog.next;
    if (end < g_YmLogBuffer || end > g_YmLogBuffer + kYmLogRecords) end = g_YmLogBuffer;
    s.logLastCycle = g_YmLog.lastCycle;
    s.logRecords = static_cast<uint32_t>(end - g_YmLogBuffer);

    SnapshotWriteU32(file, kYmStateVersion);
    SnapshotWriteBlock(file, s.regs, sizeof s.regs);
    SnapshotWriteBlock(file, s.cpuRegs, sizeof s.cpuRegs);
    for (const Word& w : Words(s)) SnapshotWriteU32(file, *w.value);
    for (const int32_t v : s.dcRing) SnapshotWriteU32(file, static_cast<uint32_t>(v));
    for (const RegWriteRecord* r = g_YmLogBuffer; r < end; ++r)
        for (const uint32_t v : {r->delta, r->code, r->value}) SnapshotWriteU32(file, v);
    return true;
}

// Nothing changes unless the whole body was read and every value checked.
bool CYm2149::LoadState(SnapshotStream& file) {
    if (!SnapshotHolds(file, 4, "YM2149's version word")) return false;
    const uint32_t version = SnapshotReadU32(file);
    if (version > kYmStateVersion)
        return SnapshotRefuse(file, "holds YM2149 state of version " + std::to_string(version) +
                                        ", newer than the version " + std::to_string(kYmStateVersion) +
                                        " this version of Kovra reads.");
    static YmState s;
    if (!SnapshotHolds(file, sizeof s.regs, "YM2149's registers")) return false;
    SnapshotReadBlock(file, s.regs, sizeof s.regs);
    if (version < kYmWholeStateVersion) {
        if (SnapshotFailed(file)) return false;
        for (uint32_t i = 0; i < kStateRegisters; ++i) ApplyRegister(i, s.regs[i], false);
        std::memcpy(g_YmRegs, s.regs, sizeof s.regs);
        RegWriteLogRestart(g_YmLog, g_YmLogBuffer);
        return true;
    }
    if (!SnapshotHolds(file, sizeof s.cpuRegs, "CPU's YM2149 registers")) return false;
    SnapshotReadBlock(file, s.cpuRegs, sizeof s.cpuRegs);
    for (const Word& w : Words(s))
        if (!SnapshotReadField(file, *w.value, w.field)) return false;
    if (!SnapshotHolds(file, sizeof s.dcRing, "DC filter's samples")) return false;
    for (int32_t& v : s.dcRing) v = static_cast<int32_t>(SnapshotReadU32(file));
    if (SnapshotFailed(file) || !Valid(file, s, static_cast<uint32_t>(nominalCyclesPerSample)) || !ReadLog(file, s))
        return false;

    for (int32_t i = 0; i < kStateRegisters; ++i) reg[i] = s.regs[i];
    DeriveFromRegisters();
    EachCarriedMember(*this, s, [](auto& member, const uint32_t& word) {
        member = static_cast<std::remove_reference_t<decltype(member)>>(word);
    });
    std::memcpy(g_YmDcFilter.ring, s.dcRing, sizeof s.dcRing);
    std::memcpy(g_YmLogBuffer, g_loadedLog, s.logRecords * sizeof(RegWriteRecord));
    g_YmLog.next = g_YmLogBuffer + s.logRecords;
    g_YmLog.lastCycle = s.logLastCycle;
    std::memcpy(g_YmRegs, s.cpuRegs, sizeof s.cpuRegs);
    return true;
}

bool YmSaveState(SnapshotStream& file) { return g_Ym.SaveState(file); }
bool YmLoadState(SnapshotStream& file) { return g_Ym.LoadState(file); }
