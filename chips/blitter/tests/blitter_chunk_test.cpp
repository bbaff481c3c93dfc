// The "BLT!" body: a round trip, and bodies that are refused without changing anything.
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

TEST_F(BlitterTest, ChunkIsAVersionAndTheRegisterImage) {
    FillRegisters(3);
    const std::vector<uint8_t> body = SavedBody();
    ASSERT_EQ(body.size(), 4u + 256u);
    EXPECT_EQ(body[0], 1);
    EXPECT_EQ(body[1] | body[2] | body[3], 0);
    EXPECT_EQ(0, std::memcmp(body.data() + 4, g_BlitterRegs, 256));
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
    {"OtherVersion", [](std::vector<uint8_t>& b) { b[0] = 2; }},
    {"BusySet", [](std::vector<uint8_t>& b) { b[4 + kBltControl] |= kBltBusy; }},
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
