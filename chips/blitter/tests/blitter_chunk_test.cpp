// The "BLT!" body: a round trip, a running blit saved and resumed, the older body, and bodies
// that are refused without changing anything.
#include "chips/blitter/tests/blitter_fixture.h"

namespace {

std::vector<uint8_t> SavedBody() {
    SnapshotStream out;
    EXPECT_TRUE(SaveBlitterChunk(out));
    return out.bytes();
}

void FillRegisters(uint8_t seed) {
    for (int i = 0; i < 256; ++i) g_BlitterRegs[i] = static_cast<uint8_t>(seed + 7 * i);
    g_BlitterRegs[kBltControl] &= static_cast<uint8_t>(~kBltBusy);
}

// The body of the version before a blit could run on: the version word 1 and the image.
std::vector<uint8_t> ImageOnlyBody() {
    std::vector<uint8_t> body = {1, 0, 0, 0};
    body.insert(body.end(), g_BlitterRegs, g_BlitterRegs + 256);
    return body;
}

TEST_F(BlitterTest, ChunkIsAVersionTheRegisterImageAndWhatARunningBlitOwes) {
    FillRegisters(3);
    const std::vector<uint8_t> body = SavedBody();
    ASSERT_EQ(body.size(), 4u + 256u + 8u);
    EXPECT_EQ(body[0], 2);
    EXPECT_EQ(body[1] | body[2] | body[3], 0);
    EXPECT_EQ(0, std::memcmp(body.data() + 4, g_BlitterRegs, 256));
    for (size_t i = 4 + 256; i < body.size(); ++i) EXPECT_EQ(body[i], 0) << "nothing owed: no blit runs";
}

TEST_F(BlitterTest, ImageOnlyBodyStillLoads) {
    FillRegisters(5);
    uint8_t saved[256];
    std::memcpy(saved, g_BlitterRegs, 256);
    SnapshotStream in(ImageOnlyBody());
    BlitterReset();
    EXPECT_TRUE(LoadBlitterChunk(in));
    EXPECT_EQ(0, std::memcmp(saved, g_BlitterRegs, 256));
    EXPECT_FALSE(BlitterHoldsBus());
}

// Saved between two lines of a blit, loaded into a machine whose blit ran on to its end: the blit
// goes on from there with its cost and shift register, and ends as the one that ran through.
TEST_F(BlitterTest, RunningBlitSavedBetweenLinesResumesAsItWouldHaveGoneOn) {
    for (uint32_t a = 0; a < 0x800; a += 2) PokeRam(0x10000 + a, static_cast<uint16_t>(a * 0x9E37 + 5));
    Job j;
    j.xCount = 9;
    j.yCount = 40;
    j.op = 6;
    j.skew = 5;  // the shift register carries bits from each line into the next
    j.sy = 4;
    Load(j);
    g_CpuCyclesLeft = 0;
    g_BlitterRegs[kBltControl] |= kBltBusy;
    BlitterRun();
    int64_t before = 8;
    for (int i = 0; i < 7; ++i) before += BlitterRunFor(4);
    ASSERT_TRUE(BlitterHoldsBus());
    const std::vector<uint8_t> body = SavedBody();
    std::vector<uint8_t> ram(g_StRamHost, g_StRamHost + 0x40000);
    int64_t after = 0;
    while (BlitterHoldsBus()) after += BlitterRunFor(4);
    const std::vector<uint8_t> ranThrough(g_StRamHost, g_StRamHost + 0x40000);
    uint8_t regs[256];
    std::memcpy(regs, g_BlitterRegs, 256);

    std::memcpy(g_StRamHost, ram.data(), ram.size());
    SnapshotStream in(body);
    ASSERT_TRUE(LoadBlitterChunk(in));
    EXPECT_TRUE(BlitterHoldsBus());
    int64_t resumed = 0;
    while (BlitterHoldsBus()) resumed += BlitterRunFor(4);
    EXPECT_EQ(resumed, after);
    EXPECT_EQ(before + after, 8 + 40 * (9 * 8 + 4 * 9));
    EXPECT_TRUE(std::equal(ranThrough.begin(), ranThrough.end(), g_StRamHost)) << "RAM";
    EXPECT_EQ(0, std::memcmp(regs, g_BlitterRegs, 256)) << "registers";
}

TEST_F(BlitterTest, ChunkRoundTrip) {
    FillRegisters(3);
    uint8_t saved[256];
    std::memcpy(saved, g_BlitterRegs, 256);
    SnapshotStream in(SavedBody());
    BlitterReset();
    EXPECT_TRUE(LoadBlitterChunk(in));
    EXPECT_FALSE(SnapshotFailed(in));
    EXPECT_EQ(0, std::memcmp(saved, g_BlitterRegs, 256));
    EXPECT_EQ(in.remaining(), 0u);
}

struct RefusedCase {
    const char* name;
    void (*spoil)(std::vector<uint8_t>&);
};

const RefusedCase kRefused[] = {
    {"Empty", [](std::vector<uint8_t>& b) { b.clear(); }},
    {"VersionOnly", [](std::vector<uint8_t>& b) { b.resize(4); }},
    {"OneByteShort", [](std::vector<uint8_t>& b) { b.pop_back(); }},
    {"OtherVersion", [](std::vector<uint8_t>& b) { b[0] = 3; }},
    {"ImageOnlyOneByteShort", [](std::vector<uint8_t>& b) { b[0] = 1, b.resize(4 + 255); }},
    {"ImageOnlyBusySet", [](std::vector<uint8_t>& b) { b[0] = 1, b.resize(4 + 256), b[4 + kBltControl] |= kBltBusy; }},
    {"OwedWithBusyClear", [](std::vector<uint8_t>& b) { b[4 + 256] = 1; }},
    {"ShifterWithBusyClear", [](std::vector<uint8_t>& b) { b[4 + 256 + 4] = 1; }},
    {"OwedAboveTheSaturatedCost",
     [](std::vector<uint8_t>& b) { b[4 + kBltControl] |= kBltBusy, b[4 + 256] = 1, b[4 + 256 + 3] = 0x40; }},
};

class RefusedChunkTest : public BlitterTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedChunkTest, ChangesNothing) {
    FillRegisters(9);
    std::vector<uint8_t> body = SavedBody();
    GetParam().spoil(body);
    FillRegisters(100);
    uint8_t before[256];
    std::memcpy(before, g_BlitterRegs, 256);
    SnapshotStream in(body);
    EXPECT_FALSE(LoadBlitterChunk(in));
    EXPECT_EQ(0, std::memcmp(before, g_BlitterRegs, 256));
}

INSTANTIATE_TEST_SUITE_P(Bodies, RefusedChunkTest, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedCase>& i) { return i.param.name; });

}  // namespace
