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
    WriteWord(0x22, 0x0550, 0);
    ReadByte(0x01, 5000);
    SnapshotStream saved;
    ASSERT_TRUE(SaveDacChunk(saved));
    EXPECT_EQ(saved.bytes().size(), 4u + 256u + 9u * 4u);
    const uint32_t address = g_DmaSoundAddress, cycles = g_DmaSoundCycles, phase = g_DmaSoundPhase;

    DmaSoundReset();
    g_DmaSoundVolLeft = 256;
    SnapshotStream in = Reopen(saved);
    ASSERT_TRUE(LoadDacChunk(in));
    EXPECT_EQ(g_DmaSoundFrameStart, 0x2000u);
    EXPECT_EQ(g_DmaSoundFrameEnd, 0x2004u);
    EXPECT_EQ(g_DmaSoundAddress, address);
    EXPECT_EQ(g_DmaSoundCycles, cycles);
    EXPECT_EQ(g_DmaSoundPhase, phase);
    EXPECT_EQ(g_DmaSoundCyclesPerSample, 640u);
    EXPECT_EQ(g_DmaSoundVolLeft, 204);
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

TEST_F(DacChunkTest, VersionOneSetsFullVolumes) {
    SnapshotStream v1;
    SnapshotWriteU32(v1, 1);
    const uint8_t regs[256] = {};
    SnapshotWriteBlock(v1, regs, sizeof regs);
    for (uint32_t v : {0u, 0u, 0u, 10u, 20u, 0u, 0u, 160u}) SnapshotWriteU32(v1, v);
    g_DmaSoundVolMaster = 100;
    SnapshotStream in = Reopen(v1);
    ASSERT_TRUE(LoadDacChunk(in));
    EXPECT_EQ(g_DmaSoundVolLeft, 256);
    EXPECT_EQ(g_DmaSoundVolRight, 256);
    EXPECT_EQ(g_DmaSoundVolMaster, 256);
}

// Field positions after the version word and the 256-byte page.
constexpr size_t kField = 4 + 256;
enum Field { kStart, kEnd, kAddress, kLeft, kRight, kCycles, kPhase, kCyclesPerSample, kMaster };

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
        {kLeft, 257, "volume above full"},
        {kMaster, 0xFFFFFFFFu, "negative master volume"},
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
