// Where a blit's addresses lead: RAM is read and written, the TOS window is read only, every
// other address reads all ones and takes no write; addresses stay 24 bits as they advance.
#include "chips/blitter/tests/blitter_fixture.h"

namespace {

struct SourceCase {
    const char* name;
    uint32_t src;
    uint16_t expected;
};

const SourceCase kSources[] = {
    {"Ram", 0x001234, 0x7E7E},
    {"LastRamWord", 0x3FFFFE, 0x7E7E},
    {"PastRam", 0x400000, 0xFFFF},
    {"RomWindowStart", 0xE00000, 0xC000},
    {"RomWindowLastWord", 0xE3FFFE, 0x3FFF},
    {"PastRomWindow", 0xE40000, 0xFFFF},
    {"Cartridge", 0xFA0000, 0xFFFF},
    {"IoPage", 0xFF8A00, 0xFFFF},
    {"TopOfAddressSpace", 0xFFFFFE, 0xFFFF},
};

class SourceAddressTest : public BlitterTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(SourceAddressTest, ReadsWhatTheAddressHolds) {
    const SourceCase& c = GetParam();
    if (c.src < kStRamBytes) PokeRam(c.src, 0x7E7E);
    Job j;
    j.src = c.src;
    Load(j);
    EXPECT_EQ(Start(), 16);
    EXPECT_EQ(PeekRam(j.dst), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Addresses, SourceAddressTest, ::testing::ValuesIn(kSources),
                         [](const ::testing::TestParamInfo<SourceCase>& i) { return i.param.name; });

TEST_F(BlitterTest, RomWindowDestinationIsReadButNotWritten) {
    Job j;
    j.dst = 0xE00010;
    j.hop = 0;
    j.op = 6;  // ones ^ d: the ROM word, inverted, would be written
    j.xCount = 4;
    Load(j);
    const int64_t cost = Start();
    EXPECT_EQ(cost, 8 + 4 * 8) << "the write is charged, written or not";
    for (uint32_t i = 0; i < 4; ++i) {
        uint16_t w;
        std::memcpy(&w, g_StRomHost + 0x10 + 2 * i, 2);
        EXPECT_EQ(w, 0xC008 + i);
    }
    EXPECT_EQ(RegAddress(kBltDstAddr), 0xE00018u);
}

TEST_F(BlitterTest, WritesOutsideRamAreDropped) {
    // A ROM-window read feeds a copy into RAM; the same copy aimed past RAM changes nothing.
    Job j;
    j.src = 0xE00000;
    j.xCount = 8;
    j.yCount = 4;
    j.dy = 0x100;
    for (uint32_t dst : {0x400000u, 0x7FFF00u, 0xFA0000u, 0xFF8A00u, 0xFFF000u}) {
        j.dst = dst;
        Load(j);
        Start();
        EXPECT_EQ(RegWord(kBltHalftone), 0u) << "the blitter's own page is not reached";
    }
    for (uint32_t a = 0; a < kStRamBytes; a += 4) {
        uint32_t v;
        std::memcpy(&v, g_StRamHost + a, 4);
        ASSERT_EQ(v, 0u) << "RAM at " << a;
    }
}

TEST_F(BlitterTest, AddressesWrapAt24Bits) {
    // Counting down from 0 leads to the top of the address space (all ones, no writes); counting
    // up from there comes back to RAM at 0.
    PokeRam(0x000000, 0x1111);
    PokeRam(0x000002, 0x2222);
    Job j;
    j.src = 0x000002;
    j.sx = -2;
    j.dst = 0xFFFFFC;
    j.xCount = 4;
    j.skew = kBltFxsr;  // read right to left, each operand is the word read one step before
    Load(j);
    Start();
    // Sources $2, $0, $FFFFFE, $FFFFFC go to $FFFFFC, $FFFFFE, $0, $2.
    EXPECT_EQ(PeekRam(0x000000), 0xFFFF);
    EXPECT_EQ(PeekRam(0x000002), 0xFFFF);
    EXPECT_EQ(RegAddress(kBltSrcAddr), 0xFFFFFCu) << "$FFFFFA and the Y increment";
    EXPECT_EQ(RegAddress(kBltDstAddr), 0x000004u);
    EXPECT_EQ(g_BlitterRegs[kBltSrcAddr], 0) << "top byte written back as 0";
}

TEST_F(BlitterTest, StartAddressTopByteAndBitZeroAreIgnored) {
    PokeRam(0x012344, 0xBEEF);
    Job j;
    Load(j);
    SetAddress(kBltSrcAddr, 0xAB012345);
    SetAddress(kBltDstAddr, 0xCD000101);
    Start();
    EXPECT_EQ(PeekRam(0x000100), 0xBEEF);
    EXPECT_EQ(RegAddress(kBltSrcAddr), 0x012346u);
    EXPECT_EQ(RegAddress(kBltDstAddr), 0x000102u);
}

TEST_F(BlitterTest, BlitsAcrossTheEdgesAsTheModelGivesThem) {
    struct Edge {
        uint32_t src, dst;
        int32_t inc;
    };
    const Edge edges[] = {
        {0x3FFFF0, 0x3FFF00, 2},  {0x3FFFF8, 0x3FFFF8, 2}, {0xE3FFF8, 0x3FFFF0, 2},      {0xDFFFF8, 0x000000, 2},
        {0x000006, 0x000010, -2}, {0xFFFFF8, 0xFFFFF8, 2}, {0x000004, 0x3FFFF8, 0x7FFE}, {0x3FFFF0, 0x000020, -0x8000},
    };
    for (uint32_t a = 0; a < 0x100; a += 2) {
        PokeRam(a, static_cast<uint16_t>(0x0100 + a));
        PokeRam(kStRamBytes - 0x100 + a, static_cast<uint16_t>(0x0200 + a));
    }
    for (const Edge& e : edges) {
        Job j;
        j.src = e.src;
        j.dst = e.dst;
        j.sx = j.dx = j.sy = j.dy = e.inc;
        j.xCount = 8;
        j.yCount = 3;
        j.op = 7;
        SCOPED_TRACE(::testing::Message() << std::hex << e.src << " -> " << e.dst);
        ExpectMatchesModel(j);
    }
}

}  // namespace
