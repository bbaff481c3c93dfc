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
    const char* reason;  // after "The snapshot's "BLT!" part "
};

// The image FillRegisters(9) leaves has $2D at $FF8A3C.
const RefusedCase kRefused[] = {
    {"Empty", [](std::vector<uint8_t>& b) { b.clear(); }, "ends in its version word (0 of its 4 bytes)."},
    {"VersionOnly", [](std::vector<uint8_t>& b) { b.resize(4); }, "ends in its register image (0 of its 256 bytes)."},
    {"OneByteShort", [](std::vector<uint8_t>& b) { b.pop_back(); }, "ends in its shift register (3 of its 4 bytes)."},
    {"CutInCyclesOwed", [](std::vector<uint8_t>& b) { b.resize(4 + 256 + 1); },
     "ends in its cycles owed (1 of its 4 bytes)."},
    {"OtherVersion", [](std::vector<uint8_t>& b) { b[0] = 3; },
     "is of version 3, newer than the versions 1 to 2 this version of Kovra reads."},
    {"ImageOnlyOneByteShort", [](std::vector<uint8_t>& b) { b[0] = 1, b.resize(4 + 255); },
     "ends in its register image (255 of its 256 bytes)."},
    {"ImageOnlyBusySet", [](std::vector<uint8_t>& b) { b[0] = 1, b.resize(4 + 256), b[4 + kBltControl] |= kBltBusy; },
     "is of version 1, which keeps no running blit, yet its $FF8A3C is $AD (BUSY set)."},
    {"OwedWithBusyClear", [](std::vector<uint8_t>& b) { b[4 + 256] = 1; },
     "holds cycles owed of 1 with no blit running: its $FF8A3C is $2D (BUSY clear)."},
    {"ShifterWithBusyClear", [](std::vector<uint8_t>& b) { b[4 + 256 + 4] = 1; },
     "holds the shift register $00000001 with no blit running: its $FF8A3C is $2D (BUSY clear)."},
    {"OwedAboveTheSaturatedCost",
     [](std::vector<uint8_t>& b) { b[4 + kBltControl] |= kBltBusy, b[4 + 256] = 1, b[4 + 256 + 3] = 0x40; },
     "holds cycles owed of 1073741825, more than the 1073741824 a blit can take."},
};

class RefusedChunkTest : public BlitterTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedChunkTest, ChangesNothingAndNamesTheFieldAndItsValue) {
    FillRegisters(9);
    std::vector<uint8_t> body = SavedBody();
    GetParam().spoil(body);
    FillRegisters(100);
    uint8_t before[256];
    std::memcpy(before, g_BlitterRegs, 256);
    SnapshotStream in(body);
    in.setPartName("\"BLT!\"");
    EXPECT_FALSE(LoadBlitterChunk(in));
    EXPECT_EQ(0, std::memcmp(before, g_BlitterRegs, 256));
    EXPECT_EQ(in.problem(), std::string("The snapshot's \"BLT!\" part ") + GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Bodies, RefusedChunkTest, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedCase>& i) { return i.param.name; });

// An ST has no blitter: a running blit loads and stays at rest there (no bus hold, no line run,
// no RAM written), whatever loaded it, and goes on once the machine is an STE again.
TEST_F(BlitterTest, OnAnStARunningBlitLoadsAndNothingOfItRuns) {
    Job j;
    j.xCount = 64;
    j.yCount = 100;
    j.hop = 0;
    j.op = 15;
    Load(j);
    g_CpuCyclesLeft = 0;
    g_BlitterRegs[kBltControl] |= kBltBusy;
    BlitterRun();
    ASSERT_TRUE(BlitterHoldsBus());
    const std::vector<uint8_t> running = SavedBody();

    BlitterReset();
    g_Machine = 0;
    SnapshotStream in(running);
    ASSERT_TRUE(LoadBlitterChunk(in));
    EXPECT_FALSE(BlitterHoldsBus());
    EXPECT_EQ(BlitterRunFor(100000), 0);
    for (uint32_t a = 0; a < kStRamBytes; a += 4) {
        uint32_t v;
        std::memcpy(&v, g_StRamHost + a, 4);
        ASSERT_EQ(v, 0u) << "RAM at " << a;
    }
    EXPECT_EQ(SavedBody(), running) << "kept as it was";
    g_Machine = 1;
    EXPECT_TRUE(BlitterHoldsBus());
    EXPECT_EQ(BlitterRunFor(100000), 100 * 64 * 4);
    EXPECT_EQ(PeekRam(j.dst), 0xFFFF);
}

}  // namespace
