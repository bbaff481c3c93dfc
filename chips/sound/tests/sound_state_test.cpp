// The YM body of "SND!" and the "DAC!" chunk: round trips, and bodies that are refused whole.
#include "chips/sound/tests/sound_fixture.h"

namespace {

SnapshotStream Reopen(const SnapshotStream& written, size_t cut = 0) {
    std::vector<uint8_t> bytes = written.bytes();
    bytes.resize(bytes.size() - cut);
    return SnapshotStream(std::move(bytes));
}

TEST_F(YmTest, StateRoundTripAppliesTheRegisters) {
    Start({{0, 0x34}, {1, 0x12}, {6, 0x1F}, {7, 0x3E}, {8, 0x1F}, {11, 0x80}, {12, 0x01}, {13, 0x0A}});
    SnapshotStream saved;
    ASSERT_TRUE(ym->SaveState(saved));
    EXPECT_EQ(saved.bytes().size(), 4u + 14u);
    uint8_t before[14];
    uint32_t shape = 9;
    ym->GetRegisters(before, &shape);
    EXPECT_EQ(shape, 0u) << "the save has looked";
    EXPECT_EQ(before[1], 0x02) << "as applied, masked";

    ym = std::make_unique<CYm2149>(kYmClock, kYmClockDivider, 44100);
    SnapshotStream in = Reopen(saved);
    ASSERT_TRUE(ym->LoadState(in));
    uint8_t after[14];
    ym->GetRegisters(after, &shape);
    EXPECT_EQ(std::vector<uint8_t>(after, after + 14), std::vector<uint8_t>(before, before + 14));
    EXPECT_EQ(shape, 1u);
    EXPECT_EQ(g_YmRegs[7], 0x3E) << "CPU reads agree with the loaded state";
    EXPECT_EQ(ym->toneStep[0], ym->ToneIncrement(2, 0x34));
    EXPECT_EQ(ym->volumeSource[0], &ym->envelopeLevel);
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

class DacChunkTest : public DmaSoundTest {};

TEST_F(DacChunkTest, RoundTrip) {
    Play(0x2000, {1, 2, 3, 4}, 0x81, 3, 0);
    WriteWord(0x24, 0x07FF, 0);
    WriteWord(0x22, 0x0550, 0);
    ReadByte(0x01, 5000);
    SnapshotStream saved;
    ASSERT_TRUE(SaveDacChunk(saved));
    EXPECT_EQ(saved.bytes().size(), 4u + 256u + 13u * 4u);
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
    kShiftStart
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
