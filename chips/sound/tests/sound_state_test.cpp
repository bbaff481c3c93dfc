// The YM body of "SND!" and the "DAC!" chunk: round trips, and bodies that are refused whole.
#include <cstring>
#include <string>

#include "chips/sound/tests/sound_fixture.h"

namespace {

SnapshotStream Reopen(const SnapshotStream& written, size_t cut = 0) {
    std::vector<uint8_t> bytes = written.bytes();
    bytes.resize(bytes.size() - cut);
    return SnapshotStream(std::move(bytes));
}

TEST_F(YmTest, TruncatedStateChangesNothing) {
    Start({{7, 0x3E}});
    SnapshotStream saved;
    ym->SaveState(saved);
    YmWrite(7, 0x3F, 0);
    Frame();
    SnapshotStream in = Reopen(saved, 1);
    EXPECT_FALSE(ym->LoadState(in));
    EXPECT_EQ(ym->reg[7], 0x3Fu);
}

// A tone, noise and a repeating envelope on channel A, low-pass on, a lone volume write held
// across the frame end, and the next frame's writes logged up to the middle of the frame.
class YmStateTest : public YmTest {
protected:
    void SetUp() override {
        YmTest::SetUp();
        g_bLowPass = 1;
        Start({{0, 0x40}, {1, 0x01}, {2, 0x90}, {6, 0x07}, {7, 0x34}, {8, 0x10}, {9, 0x0C}, {11, 0x30}, {13, 0x0E}});
        Frames(2);
        YmWrite(10, 0x09, 160230);  // less than 40 cycles before the last sample: still held after it
        Frame();
        YmWrite(1, 0x12, 20000);  // the CPU's image keeps the byte, the generator its 4 bits
        YmWrite(12, 0x01, 30000);
        YmWrite(13, 0x0A, 45000);
        YmWrite(7, 0x30, 60000);
    }
    void TearDown() override { g_bLowPass = 0; }

    static SnapshotStream Saved(CYm2149& generator) {
        SnapshotStream saved;
        EXPECT_TRUE(generator.SaveState(saved));
        return saved;
    }
};

TEST_F(YmStateTest, ALoadSoundsOnAsTheSavedGeneratorWould) {
    ASSERT_EQ(ym->volumePending, 1) << "the fixture holds a volume across the frame end";
    const std::vector<uint8_t> cpuImage(g_YmRegs, g_YmRegs + 14);
    const SnapshotStream saved = Saved(*ym);
    uint32_t shape = 0;
    uint8_t regs[14];
    ym->GetRegisters(regs, &shape);
    EXPECT_EQ(shape, 1u) << "a save leaves the shape written for the recorder";
    const std::vector<int32_t> ranOn = Frames(3);

    // Another generator that sounded something else, its log and the CPU's image holding other writes.
    ym = std::make_unique<CYm2149>(kYmClock, kYmClockDivider, 44100);
    Start({{0, 0x11}, {7, 0x3E}, {8, 0x0F}, {13, 0x08}});
    Frame();
    YmWrite(3, 0x0F, 100);
    YmWrite(8, 0x01, 200);
    SnapshotStream in = Reopen(saved);
    ASSERT_TRUE(ym->LoadState(in)) << in.problem();
    EXPECT_EQ(std::vector<uint8_t>(g_YmRegs, g_YmRegs + 14), cpuImage) << "the CPU reads back what the frame wrote";
    EXPECT_EQ(g_YmRegs[1], 0x12);
    EXPECT_EQ(ym->volumeSource[0], &ym->envelopeLevel);
    EXPECT_EQ(ym->volumeSource[1], &ym->level[1]);
    const std::vector<int32_t> loaded = Frames(3);
    ASSERT_EQ(loaded.size(), ranOn.size());
    size_t differ = 0;
    for (size_t i = 0; i < ranOn.size(); ++i) differ += ranOn[i] != loaded[i];
    EXPECT_EQ(differ, 0u) << "samples that differ of " << ranOn.size();
}

// Version 1 holds the registers alone: they take effect at once, the shape restarting the
// envelope; the CPU's image takes them and the frame's log starts empty.
TEST_F(YmStateTest, AnOlderBodyAppliesItsRegistersAndEmptiesTheLog) {
    const uint8_t regs[14] = {0x40, 0x01, 0, 0, 0, 0, 0x07, 0x3E, 0x10, 0, 0, 0x30, 0, 0x0D};
    for (const uint32_t version : {0u, 1u}) {
        SetUp();
        ym->envelopePhase = 0x12345678;
        SnapshotStream old;
        SnapshotWriteU32(old, version);
        SnapshotWriteBlock(old, regs, sizeof regs);
        SnapshotStream in = Reopen(old);
        ASSERT_TRUE(ym->LoadState(in)) << version << ": " << in.problem();
        EXPECT_EQ(std::vector<uint8_t>(g_YmRegs, g_YmRegs + 14), std::vector<uint8_t>(regs, regs + 14)) << version;
        EXPECT_EQ(g_YmLog.next, g_YmLogBuffer) << version;
        EXPECT_EQ(g_YmLog.lastCycle, 0u) << version;
        EXPECT_EQ(ym->envelopePhase, 0u) << version;
        EXPECT_EQ(ym->envelopeShape, 13u) << version;
        EXPECT_EQ(ym->toneStep[0], ym->ToneIncrement(1, 0x40)) << version;
        EXPECT_EQ(ym->volumeSource[0], &ym->envelopeLevel) << version;
        EXPECT_EQ(ym->volumePending, 1) << version << ": the held volume stays held";
    }
}

// Field positions of version 2: the version, the generator's and the CPU's registers, the words,
// the DC filter's 512 samples, the log's records.
constexpr size_t kRegs = 4, kCpuRegs = 18, kWords = 32, kRing = kWords + 23 * 4, kRecords = kRing + 512 * 4;
enum Word {
    kSkip,
    kHeldA,
    kHeldB,
    kHeldC,
    kHeldFlag,
    kHeldAge,
    kSampleAge,
    kTonePhaseA,
    kEnvelopeLevel = 10,
    kNoisePhase,
    kNoiseShift,
    kNoiseOut,
    kShapeWritten,
    kEnvelopePhase,
    kEnvelopeHalf,
    kLowPassOlder,
    kLowPassLast,
    kDcIndex,
    kDcSum,
    kLogLastCycle,
    kLogRecords
};
constexpr size_t At(Word w) { return kWords + 4 * size_t{w}; }
constexpr size_t Record(size_t n, size_t field) { return kRecords + 12 * n + 4 * field; }

TEST_F(YmStateTest, EachRefusalNamesItsFieldAndChangesNothing) {
    const SnapshotStream saved = Saved(*ym);
    ASSERT_EQ(saved.bytes().size(), kRecords + 4 * 12) << "the fixture logs four writes";
    uint32_t dcSum;
    std::memcpy(&dcSum, &saved.bytes()[At(kDcSum)], 4);
    const struct {
        size_t at;
        uint32_t value;
        int32_t bytes;
        std::string refusal;  // after "A part "
    } kCases[] = {
        {0, 3, 4, "holds YM2149 state of version 3, newer than the version 2 this version of Kovra reads."},
        {kRegs + 13, 0x10, 1, "holds the generator's register 13 $10, beyond its bits $0F."},
        {kRegs + 1, 0x12, 1, "holds the generator's register 1 $12, beyond its bits $0F."},
        {kRegs + 9, 0x20, 1, "holds the generator's register 9 $20, beyond its bits $1F."},
        {At(kSkip), 2, 4, "holds the silent-frame flag 2, outside 0 to 1."},
        {At(kHeldB), 256, 4, "holds channel B's held volume 256, outside -1 to 255."},
        {At(kHeldA), 0xFFFFFFFE, 4, "holds channel A's held volume -2, outside -1 to 255."},
        {At(kHeldFlag), 0, 4, "holds the held-volume flag 0 with a volume held."},
        {At(kHeldC), 0xFFFFFFFF, 4, "holds the held-volume flag 1 with no volume held."},
        {At(kHeldAge), 0x80000000, 4, "holds the held volumes' age 2147483648, outside 0 to 2147483647."},
        {At(kSampleAge), 745012, 4, "holds the sample age 745012, outside 0 to 745011."},
        {At(kEnvelopeLevel), 16, 4, "holds the envelope level 16, outside 0 to 15."},
        {At(kNoisePhase), 0x20000, 4, "holds the noise phase 131072, outside 0 to 131071."},
        {At(kNoiseShift), 0, 4, "holds the noise shift register 0, outside 1 to 131071."},
        {At(kNoiseShift), 0x20000, 4, "holds the noise shift register 131072, outside 1 to 131071."},
        {At(kNoiseOut), 0x1234, 4, "holds the noise output $1234, where the noise is $0000 or $FFFF."},
        {At(kShapeWritten), 2, 4, "holds the shape-written flag 2, outside 0 to 1."},
        {At(kEnvelopeHalf), 2, 4, "holds the envelope half 2, outside 0 to 1."},
        {At(kLowPassOlder), 0xFFFF0000, 4, "holds the low-pass's older sample -65536, outside -65535 to 65535."},
        {At(kLowPassLast), 0x10000, 4, "holds the low-pass's last sample 65536, outside -65535 to 65535."},
        {At(kDcIndex), 512, 4, "holds the DC filter's index 512, outside 0 to 511."},
        {At(kDcSum), dcSum + 1, 4,
         "holds the DC filter's sum " + std::to_string(dcSum + 1) + ", where its samples add up to " +
             std::to_string(dcSum) + "."},
        {At(kDcSum), 0xFFFFFFFF, 4,
         "holds the DC filter's sum 4294967295, where its samples add up to " + std::to_string(dcSum) + "."},
        {kRing + 4 * 5, 70000, 4, "holds 70000 as the DC filter's sample 5, outside 0 to 65535."},
        {kRing + 4 * 511, 0xFFFFFFFF, 4, "holds 4294967295 as the DC filter's sample 511, outside 0 to 65535."},
        {At(kLogLastCycle), 320513, 4, "holds the log's last cycle 320513, outside 0 to 320512."},
        {At(kLogLastCycle), 59999, 4, "holds the log's last cycle 59999, where its records add up to 60000."},
        {At(kLogRecords), 20033, 4, "holds the log's record count 20033, outside 0 to 20032."},
        {At(kLogRecords), 5, 4, "ends in its log's records (48 of its 60 bytes)."},
        {Record(0, 0), kYmLogEnd, 4, "holds the log's record 0's cycles 8388607, outside 0 to 8388606."},
        {Record(1, 1), 16, 4, "holds the log's record 1's register 16, outside 0 to 15."},
        {Record(2, 1), 14, 4, "holds the log's record 2 of register 14, port A, which no write logs."},
        {Record(3, 2), 0x100, 4, "holds the log's record 3's value 256, outside 0 to 255."},
    };
    const auto expectUnchanged = [&](const std::string& what) {
        const SnapshotStream now = Saved(*ym);
        EXPECT_TRUE(now.bytes() == saved.bytes()) << what << ": the generator, its filter or its log changed";
    };
    for (const auto& c : kCases) {
        SnapshotStream in = Reopen(saved);
        for (int32_t i = 0; i < c.bytes; ++i) in.bytes()[c.at + size_t(i)] = uint8_t(c.value >> (8 * i));
        EXPECT_FALSE(ym->LoadState(in)) << c.refusal;
        EXPECT_EQ(in.problem(), "A part " + c.refusal);
        expectUnchanged(c.refusal);
    }
    // Cut in each field.
    const struct {
        size_t cut;
        std::string refusal;
    } kCuts[] = {
        {2, "ends in its YM2149's version word (2 of its 4 bytes)."},
        {kCpuRegs + 3, "ends in its CPU's YM2149 registers (3 of its 14 bytes)."},
        {At(kNoiseShift) + 1, "ends in its noise shift register (1 of its 4 bytes)."},
        {kRing + 100, "ends in its DC filter's samples (100 of its 2048 bytes)."},
        {Record(3, 2), "ends in its log's records (44 of its 48 bytes)."},
    };
    for (const auto& c : kCuts) {
        SnapshotStream in = Reopen(saved, saved.bytes().size() - c.cut);
        EXPECT_FALSE(ym->LoadState(in)) << c.refusal;
        EXPECT_EQ(in.problem(), "A part " + c.refusal);
        expectUnchanged(c.refusal);
    }
}

class DacChunkTest : public DmaSoundTest {
protected:
    // The frame's samples, left and right.
    static std::vector<int32_t> Samples() {
        std::vector<int32_t> samples;
        for (int32_t i = 0; i < g_DmaSoundSampleCount; ++i)
            samples.insert(samples.end(), {g_DmaSoundSamples[i].left, g_DmaSoundSamples[i].right});
        return samples;
    }
};

TEST_F(DacChunkTest, RoundTrip) {
    Play(0x2000, {1, 2, 3, 4}, 0x81, 3, 0);
    WriteWord(0x24, 0x07FF, 0);
    WriteWord(0x22, 0x0550, 0);
    ReadByte(0x01, 5000);
    SnapshotStream saved;
    ASSERT_TRUE(SaveDacChunk(saved));
    EXPECT_EQ(saved.bytes().size(), 4u + 256u + 13u * 4u + 4u + 7u * 8u + 3u * 4u)
        << "and the frame so far: 7 samples, no write waiting";
    const uint32_t address = g_DmaSoundAddress, cycles = g_DmaSoundCycles, phase = g_DmaSoundPhase;

    DmaSoundReset();
    Lmc1992Set(kLmc1992PowerOn);
    SnapshotStream in = Reopen(saved);
    ASSERT_TRUE(LoadDacChunk(in));
    EXPECT_EQ(g_DmaSoundFrameStart, 0x2000u);
    EXPECT_EQ(g_DmaSoundFrameEnd, 0x2004u);
    EXPECT_EQ(g_DmaSoundAddress, address);
    EXPECT_EQ(g_DmaSoundCycles, cycles);
    EXPECT_EQ(g_DmaSoundPhase, phase);
    EXPECT_EQ(g_DmaSoundCyclesPerSample, 640u);
    EXPECT_EQ(g_Lmc1992.left, 16);
    EXPECT_EQ(g_DmaSoundRegs[0x01], 3);
    EXPECT_EQ(g_DmaSoundRegs[0x21], 0x81);
}

// The frame so far is in the chunk: its samples, and the writes the sound has not reached yet.
// Loaded into a sound that stands elsewhere in another frame, the frame ends as it would have.
TEST_F(DacChunkTest, TheFrameSoFarEndsAsItWouldHaveAfterAReload) {
    std::vector<int8_t> ramp(0x2000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int8_t>(i * 5);
    Play(0x10000, ramp, 0x83, 3, 0);
    ReadByte(0x01, 50000);
    WriteByte(0x21, 0x81, 60000);  // 12.5 kHz from cycle 60,000
    SetAddress(0x03, 0x11000, 70000);
    SnapshotStream saved;
    ASSERT_TRUE(SaveDacChunk(saved));
    DmaSoundEndFrame();
    const std::vector<int32_t> ranOn = Samples();
    const uint32_t address = g_DmaSoundAddress;

    DmaSoundNewFrame();
    Play(0x30000, std::vector<int8_t>(0x2000, 9), 0x83, 3, 0);
    ReadByte(0x01, 120000);
    SnapshotStream in = Reopen(saved);
    ASSERT_TRUE(LoadDacChunk(in));
    DmaSoundEndFrame();
    EXPECT_EQ(Samples(), ranOn);
    EXPECT_EQ(g_DmaSoundAddress, address);
}

// The end in use and the end registers are both in the chunk: an end written while playing is
// still taken at the next frame restart after a reload.
TEST_F(DacChunkTest, AnEndHeldWhilePlayingIsTakenAfterAReload) {
    Play(0x10000, std::vector<int8_t>(32, 1), 0x83, 3, 0);
    SetAddress(0x03, 0x8000, 1000);
    SetAddress(0x0F, 0x8010, 1000);
    ReadByte(0x01, 1005);
    SnapshotStream saved;
    ASSERT_TRUE(SaveDacChunk(saved));

    DmaSoundReset();
    SnapshotStream in = Reopen(saved);
    ASSERT_TRUE(LoadDacChunk(in));
    EXPECT_EQ(Counter(4900), 0x10000u + 30) << "A plays to its end";
    EXPECT_EQ(Counter(5200), 0x8000u) << "then B";
    EXPECT_EQ(Counter(7700), 0x8000u) << "which loops at its own end";
}

// A Microwire transfer in progress is in the chunk: the registers still rotate after a reload.
TEST_F(DacChunkTest, ATransferInProgressRunsOnAfterAReload) {
    WriteWord(0x24, 0x07FF, 0);
    WriteWord(0x22, 0x04DE, 1000);
    ReadByte(0x01, 1016);
    SnapshotStream saved;
    ASSERT_TRUE(SaveDacChunk(saved));
    DmaSoundReset();
    SnapshotStream in = Reopen(saved);
    ASSERT_TRUE(LoadDacChunk(in));
    EXPECT_EQ(ReadWord(0x24, 1016), 0x1FFCu) << "two bits out";
    EXPECT_EQ(ReadWord(0x24, 1128), 0x07FFu);
    EXPECT_EQ(g_Lmc1992.master, 30);
}

// Older chunks hold linear factors (256 full) and nothing of the mix or the tone: they load as
// the nearest 2 dB steps, the YM mixed and flat; version 1 sets full volumes, version 0 keeps
// the master volume.
TEST_F(DacChunkTest, OlderVersionsLoadTheirVolumesAsSteps) {
    const struct {
        uint32_t version, left, right, master;
        Lmc1992Settings expected;
    } kCases[] = {
        {2, 256, 256, 256, {1, 6, 6, 40, 20, 20}}, {2, 26, 0, 128, {1, 6, 6, 37, 10, 0}},
        {2, 204, 1, 256, {1, 6, 6, 40, 19, 0}},    {1, 10, 20, 0, {1, 6, 6, 40, 20, 20}},
        {0, 128, 256, 0, {1, 6, 6, 33, 17, 20}},
    };
    for (const auto& c : kCases) {
        SetUp();
        g_Lmc1992 = {2, 0, 12, 33, 0, 0};
        SnapshotStream old;
        SnapshotWriteU32(old, c.version);
        const uint8_t regs[256] = {};
        SnapshotWriteBlock(old, regs, sizeof regs);
        for (uint32_t v : {0u, 0u, 0u, c.left, c.right, 0u, 0u, 160u}) SnapshotWriteU32(old, v);
        if (c.version >= 2) SnapshotWriteU32(old, c.master);
        SnapshotStream in = Reopen(old);
        ASSERT_TRUE(LoadDacChunk(in)) << c.version;
        const Lmc1992Settings& s = g_Lmc1992;
        const Lmc1992Settings& e = c.expected;
        EXPECT_TRUE(s.mix == e.mix && s.bass == e.bass && s.treble == e.treble && s.master == e.master &&
                    s.left == e.left && s.right == e.right)
            << "version " << c.version << " left " << c.left << ": master " << int{s.master} << " left " << int{s.left}
            << " right " << int{s.right};
    }
}

// A load sets the "DMA sound active" line to the loaded control's play bit, a level only.
TEST_F(DacChunkTest, TheActiveLineFollowsTheLoadedPlayBit) {
    for (const bool playing : {true, false}) {
        g_DmaSoundRegs[0x01] = playing ? 3 : 0;
        SnapshotStream saved;
        SaveDacChunk(saved);
        g_SoundFakes = {};
        g_SoundFakes.active = !playing;
        SnapshotStream in = Reopen(saved);
        ASSERT_TRUE(LoadDacChunk(in));
        EXPECT_EQ(g_SoundFakes.active, playing);
        EXPECT_EQ(g_SoundFakes.activeRequests, 0) << "no edge from a load";
    }
}

// Field positions after the version word and the 256-byte page.
constexpr size_t kField = 4 + 256;
enum Field {
    kStart,
    kEnd,
    kAddress,
    kLeft,
    kRight,
    kCycles,
    kPhase,
    kCyclesPerSample,
    kMaster,
    kMix,
    kBass,
    kTreble,
    kShiftStart,
    kSampleCount,  // the frame so far, with no samples and no writes waiting
    kAppliedCycle,
    kLastCycle,
    kWritesWaiting
};

TEST_F(DacChunkTest, RefusedBodiesChangeNothing) {
    SnapshotStream saved;
    SaveDacChunk(saved);
    const struct {
        Field field;
        uint32_t value;
        const char* what;
    } kCorrupt[] = {
        {kCyclesPerSample, 0, "cycles per sample 0 would hang"},
        {kCyclesPerSample, 0x80000000u, "longer than a frame"},
        {kLeft, 21, "left volume above 0 dB"},
        {kMaster, 0xFFFFFFFFu, "negative master volume"},
        {kMaster, 0x100 + 40, "master volume past a byte"},
        {kMix, 3, "a mix that selects nothing"},
        {kTreble, 13, "treble above +12 dB"},
        {kShiftStart, static_cast<uint32_t>(-129), "a transfer begun before its end could be seen"},
        {kShiftStart, 200000, "a transfer begun past the frame"},
        {kCycles, 200000, "past the frame"},
        {kSampleCount, 1003, "more samples than a frame holds"},
        {kAppliedCycle, 0x80000000u, "a write applied far past the frame"},
        {kLastCycle, 700000, "a write made far past the frame"},
        {kWritesWaiting, 20033, "more writes waiting than the log holds"},
        {kWritesWaiting, 1, "a write waiting that the body does not hold"},
    };
    g_DmaSoundAddress = 0x1234;
    for (const auto& c : kCorrupt) {
        SnapshotStream in = Reopen(saved);
        for (int32_t i = 0; i < 4; ++i)
            in.bytes()[kField + 4 * c.field + static_cast<size_t>(i)] = static_cast<uint8_t>(c.value >> (8 * i));
        EXPECT_FALSE(LoadDacChunk(in)) << c.what;
        EXPECT_EQ(g_DmaSoundAddress, 0x1234u) << c.what;
    }
    SnapshotStream truncated = Reopen(saved, 2);
    EXPECT_FALSE(LoadDacChunk(truncated));
    EXPECT_EQ(g_DmaSoundAddress, 0x1234u);
}

}  // namespace
