// A blit over the end of the machine's RAM, on each RAM size the machine has: below the end RAM is
// read and written; above it, up to 4 MB, every word reads all ones and no write lands, whatever
// the host block holds there, as for the CPU.
#include <vector>

#include "chips/blitter/tests/blitter_fixture.h"

namespace {

struct RamSize {
    const char* name;
    uint32_t bytes;
};

const RamSize kSizes[] = {{"Ram512K", 0x80000}, {"Ram1M", 0x100000}, {"Ram2M", 0x200000}};

class BlitterRamEndTest : public BlitterTest, public ::testing::WithParamInterface<RamSize> {
protected:
    void SetUp() override {
        BlitterTest::SetUp();
        end_ = GetParam().bytes;
        StRamSetSize(end_);
        // Not what the block holds there (all ones): a blit that reached it would show it.
        for (uint32_t a = end_; a < kStRamBytes; a += 2) PokeRam(a, static_cast<uint16_t>(0x5A00 + ((a >> 1) & 0xFF)));
        above_.assign(g_StRamHost + end_, g_StRamHost + kStRamBytes);
    }

    bool AboveUnchanged() const { return std::memcmp(above_.data(), g_StRamHost + end_, above_.size()) == 0; }

    uint32_t end_ = 0;
    std::vector<uint8_t> above_;
};

TEST_P(BlitterRamEndTest, ReadsAllOnesPastTheEnd) {
    for (uint32_t i = 0; i < 4; ++i) PokeRam(end_ - 8 + 2 * i, static_cast<uint16_t>(0x1230 + i));
    Job j;
    j.src = end_ - 8;
    j.dst = 0x1000;
    j.xCount = 8;
    Load(j);
    EXPECT_EQ(Start(), 8 + 8 * 8);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(PeekRam(0x1000 + 2 * i), i < 4 ? 0x1230 + i : 0xFFFF) << "word " << i;
    EXPECT_EQ(RegAddress(kBltSrcAddr), end_ + 8) << "the address goes on past the end";
}

TEST_P(BlitterRamEndTest, WritesStopAtTheEnd) {
    for (uint32_t i = 0; i < 8; ++i) PokeRam(0x1000 + 2 * i, static_cast<uint16_t>(0x4560 + i));
    Job j;
    j.src = 0x1000;
    j.dst = end_ - 8;
    j.xCount = 8;
    j.op = 6;  // XOR: the destination is read as well
    Load(j);
    EXPECT_EQ(Start(), 8 + 8 * 12) << "every write is charged, landed or not";
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(PeekRam(end_ - 8 + 2 * i), 0x4560 + i);
    EXPECT_TRUE(AboveUnchanged());
}

TEST_P(BlitterRamEndTest, AWordWrittenPastTheEndIsNotReadBack) {
    PokeRam(0x1000, 0x1234);
    Job j;
    j.src = 0x1000;
    j.dst = end_;
    Load(j);
    Start();
    j.src = end_;
    j.dst = 0x2000;
    Load(j);
    Start();
    EXPECT_EQ(PeekRam(0x2000), 0xFFFF);
    EXPECT_TRUE(AboveUnchanged());
}

TEST_P(BlitterRamEndTest, BlitsAcrossTheEndAsTheModelGivesThem) {
    for (uint32_t a = 0; a < 0x200; a += 2) PokeRam(end_ - 0x200 + a, static_cast<uint16_t>(0x0300 + a));
    struct Shape {
        uint32_t src, dst;
        int32_t inc;
        uint8_t op, skew;
    };
    const Shape shapes[] = {
        {end_ - 0x10, end_ - 0x100, 2, 7, 0},            // a source running over the end
        {end_ - 0x100, end_ - 0x10, 2, 6, 0},            // a destination running over it
        {end_ - 0x08, end_ - 0x18, 2, 6, 5 | kBltFxsr},  // both, shifted, into the shift register
        {end_ + 0x10, end_ - 0x02, -2, 3, 0},            // from above the end down into RAM
        {end_ - 0x20, end_ - 0x20, 0x10, 10, 0},         // strides over it
    };
    for (const Shape& e : shapes) {
        Job j;
        j.src = e.src;
        j.dst = e.dst;
        j.sx = j.dx = j.sy = j.dy = e.inc;
        j.xCount = 16;
        j.yCount = 3;
        j.op = e.op;
        j.skew = e.skew;
        SCOPED_TRACE(::testing::Message() << std::hex << e.src << " -> " << e.dst);
        ExpectMatchesModel(j);
        EXPECT_TRUE(AboveUnchanged());
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlitterRamEndTest, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<RamSize>& i) { return i.param.name; });

}  // namespace
