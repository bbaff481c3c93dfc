// What a blit writes: the 16 operations, the operand sources, end masks, the halftone line
// number, FXSR, the skew and control bits together, HOG, and increments of either sign, each
// against the independent model.
#include <random>

#include "chips/blitter/tests/blitter_fixture.h"

namespace {

// Sets up small blits and checks what they leave behind. A test seeds source, halftone words or
// masks, puts a Job in the registers with Load(), runs it with Start(), which returns the cost,
// and reads RAM and registers back; where the cases are too many to write out,
// ExpectMatchesModel() does the comparing. RAM carries over from one blit to the next inside a
// test, so a second blit needs another destination or fresh contents. Costs add up from 8 for the
// blit and 4 for a word read or written.
constexpr uint16_t kS = 0xCCA5, kD = 0xAA0F;

// The top digits of kS and kD, 1100 and 1010, already meet all four pairs of a source and a
// destination bit. Bit 0 of the operation gives the result for the pair 1,1, bit 1 for 1,0, bit 2
// for 0,1 and bit 3 for 0,0: operation 6 sets bits 1 and 2, an exclusive or, $66AA.
struct OpCase {
    uint8_t op;
    uint16_t result;  // of kS and kD
    // 16 is 8 + 4 for the source read + 4 for the write; 20 has a destination read as well.
    // Operation 5 counts 16 although its result is the old destination.
    int64_t cost;     // one word with the source read
};

// Written out from the table of operations: s = $CCA5, d = $AA0F.
const OpCase kOps[] = {
    {0, 0x0000, 16},  {1, 0x8805, 20},  {2, 0x44A0, 20},  {3, 0xCCA5, 16},  {4, 0x220A, 20},  {5, 0xAA0F, 16},
    {6, 0x66AA, 20},  {7, 0xEEAF, 20},  {8, 0x1150, 20},  {9, 0x9955, 20},  {10, 0x55F0, 20}, {11, 0xDDF5, 20},
    {12, 0x335A, 16}, {13, 0xBB5F, 20}, {14, 0x77FA, 20}, {15, 0xFFFF, 16},
};

class OperationTest : public BlitterTest, public ::testing::WithParamInterface<OpCase> {};

TEST_P(OperationTest, OneWordGivesTheOperationOfSourceAndDestination) {
    const OpCase& c = GetParam();
    Job j;
    j.op = c.op;
    PokeRam(j.src, kS);
    PokeRam(j.dst, kD);
    Load(j);
    EXPECT_EQ(Start(), c.cost);
    EXPECT_EQ(PeekRam(j.dst), c.result);
    ExpectMatchesModel(j);  // the same again, now on the result
}

INSTANTIATE_TEST_SUITE_P(All16, OperationTest, ::testing::ValuesIn(kOps),
                         [](const ::testing::TestParamInfo<OpCase>& i) { return "Op" + std::to_string(i.param.op); });

// HOP 0 supplies ones without a source read, so the cost is three writes only. The expected words
// also rely on the destination being zero beforehand, since bits outside a mask keep their old
// value.
TEST_F(BlitterTest, HopZeroWithOpThreeFillsOnesThroughTheMasks) {
    Job j;
    j.hop = 0;
    j.xCount = 3;
    j.mask1 = 0x00FF;
    j.mask2 = 0x0FF0;
    j.mask3 = 0xFF00;
    Load(j);
    EXPECT_EQ(Start(), 8 + 3 * 4);
    EXPECT_EQ(PeekRam(0x20000), 0x00FF);
    EXPECT_EQ(PeekRam(0x20002), 0x0FF0);
    EXPECT_EQ(PeekRam(0x20004), 0xFF00);
}

// Mask 2 has bits of its own, $00F0, so its use on a first or last word would show in the result.
TEST_F(BlitterTest, OneWordLineUsesMaskOneAndTwoWordLineMasksOneAndThree) {
    Job j;
    j.hop = 0;
    j.mask1 = 0x000F;
    j.mask2 = 0x00F0;
    j.mask3 = 0xF000;
    j.yCount = 2;
    // The Y increment takes the place of the X increment after a line's last word, so with one
    // word a line the second line is at $20000 + $100.
    j.dy = 0x100;
    Load(j);
    Start();
    EXPECT_EQ(PeekRam(0x20000), 0x000F);
    EXPECT_EQ(PeekRam(0x20100), 0x000F) << "every line starts with mask 1";
    j.dst = 0x30000;
    j.xCount = 2;
    Load(j);
    Start();
    EXPECT_EQ(PeekRam(0x30000), 0x000F);
    EXPECT_EQ(PeekRam(0x30002), 0xF000);
}

TEST_F(BlitterTest, HalftoneLineNumberStepsWithTheLines) {
    // Halftone word i is the digit i four times over, so a written word tells which line number
    // chose it.
    for (uint32_t i = 0; i < 16; ++i) SetWord(kBltHalftone + 2 * i, 0x1111 * i);
    Job j;
    j.hop = 1;
    j.control = 14;
    j.yCount = 4;
    Load(j);
    EXPECT_EQ(Start(), 8 + 4 * 4) << "the halftone costs no source read";
    // Lines 14, 15, 0 and 1, one word each.
    const uint16_t down[4] = {0xEEEE, 0xFFFF, 0x0000, 0x1111};
    for (uint32_t line = 0; line < 4; ++line) EXPECT_EQ(PeekRam(0x20000 + 2 * line), down[line]) << line;
    // 14 + 4 lines is 18, which wraps to 2 in the four bits of the line number.
    EXPECT_EQ(g_BlitterRegs[kBltControl], 2) << "the next line number, BUSY cleared";
    // Upwards (a negative destination Y increment) the line number counts down: 1, 0, 15, 14.
    j.dst = 0x30006;
    j.dy = -2;
    j.control = 1;
    Load(j);
    Start();
    const uint16_t up[4] = {0x1111, 0x0000, 0xFFFF, 0xEEEE};
    for (uint32_t line = 0; line < 4; ++line) EXPECT_EQ(PeekRam(0x30006 - 2 * line), up[line]) << line;
    // Four lines down from 1 end at -3, which is 13 in four bits.
    EXPECT_EQ(g_BlitterRegs[kBltControl], 13);
}

// Line number 9 picks the one halftone word set here: $3C3C & $0FF0 = $0C30. The cost of 16 is the
// source read and the write; the halftone adds nothing.
TEST_F(BlitterTest, HopThreeAndsTheSourceWithTheHalftone) {
    SetWord(kBltHalftone + 2 * 9, 0x0FF0);
    Job j;
    j.hop = 3;
    j.control = 9;
    PokeRam(j.src, 0x3C3C);
    Load(j);
    EXPECT_EQ(Start(), 16);
    EXPECT_EQ(PeekRam(j.dst), 0x0C30);
}

TEST_F(BlitterTest, FxsrReadsOneSourceWordMoreAtTheStartOfEveryLine) {
    for (uint32_t i = 0; i < 16; ++i) PokeRam(0x10000 + 2 * i, static_cast<uint16_t>(0x100 + i));
    Job j;
    j.xCount = 2;
    j.yCount = 2;
    j.skew = kBltFxsr;
    j.dy = 0x100;
    Load(j);
    EXPECT_EQ(Start(), 8 + 2 * (2 * 4 + 3 * 4)) << "two writes and three reads a line";
    // Unskewed, the extra word only fills the register's other half: line 1 writes words 1 and
    // 2; the Y increment leads to word 3, read first in line 2.
    EXPECT_EQ(PeekRam(0x20000), 0x101);
    EXPECT_EQ(PeekRam(0x20002), 0x102);
    EXPECT_EQ(PeekRam(0x20102), 0x104);
    EXPECT_EQ(PeekRam(0x20104), 0x105);
    // Six reads of two bytes each: three a line, with both source increments at 2.
    EXPECT_EQ(RegAddress(kBltSrcAddr), 0x1000Cu);
}

TEST_F(BlitterTest, FxsrWithoutASourceChangesNothing) {
    for (uint8_t hop : {0, 1}) {
        Job j;
        j.hop = hop;
        j.xCount = 4;
        j.yCount = 3;
        j.skew = kBltFxsr | 0x07;
        Load(j);
        Start();
        // HOP 0 and 1 read no source, so the extra first read of FXSR drops out too and the source
        // address stays where it was loaded.
        EXPECT_EQ(RegAddress(kBltSrcAddr), 0x10000u) << "HOP " << int{hop};
    }
}

// Skew, FXSR, NFSR, smudge and HOG together, over several lines; the bits stay in the registers.
struct StoredBitsCase {
    const char* name;
    uint8_t skew;
    uint8_t control;
};
const StoredBitsCase kStoredBits[] = {
    {"Skew5", 0x05, 0},
    {"Skew15Nfsr", 0x4F, 0},
    {"Skew3Fxsr", 0x83, 0},
    {"Skew9FxsrNfsr", 0xC9, 0},
    {"Nfsr", 0x40, 0},
    {"Smudge", 0x00, 0x20},
    {"SmudgeLine7Fxsr", 0x81, 0x27},
    {"HogMode", 0x00, 0x40},
    {"HogSmudgeSkew", 0x4A, 0x6C},
};

class StoredBitsTest : public BlitterTest, public ::testing::WithParamInterface<StoredBitsCase> {};

TEST_P(StoredBitsTest, TransferAsTheModelGivesIt) {
    for (uint32_t i = 0; i < 64; ++i) PokeRam(0x10000 + 2 * i, static_cast<uint16_t>(0x1357 * (i + 1)));
    for (uint32_t i = 0; i < 16; ++i) SetWord(kBltHalftone + 2 * i, 0xF00F ^ (i * 0x0101));
    Job j;
    j.skew = GetParam().skew;
    j.control = GetParam().control;
    j.xCount = 5;
    j.yCount = 3;
    j.sy = 6;
    j.dy = 0x80;
    j.mask1 = 0x0FFF;
    j.mask3 = 0xFFF0;
    for (uint8_t hop = 0; hop < 4; ++hop) {
        j.hop = hop;
        // HOP 0 to 3 run with operations 6 to 9, all of which depend on the destination as well as
        // the operand.
        j.op = static_cast<uint8_t>(6 + hop);
        ExpectMatchesModel(j);
        EXPECT_EQ(g_BlitterRegs[kBltSkew], j.skew);
        // The upper bits must survive while the line number wraps by itself: $27 becomes $2A and
        // $6C becomes $6F.
        EXPECT_EQ(g_BlitterRegs[kBltControl], (j.control & 0xF0) | ((j.control + 3) & 15)) << "three lines on";
    }
}

INSTANTIATE_TEST_SUITE_P(Combinations, StoredBitsTest, ::testing::ValuesIn(kStoredBits),
                         [](const ::testing::TestParamInfo<StoredBitsCase>& i) { return i.param.name; });

TEST_F(BlitterTest, HogLeavesResultAndCostAsWithoutIt) {
    for (uint32_t i = 0; i < 64; ++i) PokeRam(0x10000 + 2 * i, static_cast<uint16_t>(0x2468 * (i + 3)));
    Job plain;
    plain.xCount = 6;
    plain.yCount = 4;
    plain.op = 6;
    plain.skew = kBltNfsr | 5;
    plain.control = kBltSmudge;
    Load(plain);
    const int64_t plainCost = Start();
    std::vector<uint16_t> expected;
    for (uint32_t i = 0; i < 24; ++i) expected.push_back(PeekRam(0x20000 + 2 * i));
    // Operation 6 mixes in the old destination, so the HOG run must start from zeros as the plain
    // one did. The 24 words of 6 by 4 lie side by side and take 48 of these 64 bytes.
    std::memset(g_StRamHost + 0x20000, 0, 64);
    Job hog = plain;
    hog.control |= kBltHog;
    Load(hog);
    EXPECT_EQ(Start(), plainCost);
    for (uint32_t i = 0; i < 24; ++i) EXPECT_EQ(PeekRam(0x20000 + 2 * i), expected[i]) << i;
}

TEST_F(BlitterTest, NegativeIncrementsBlitRightToLeftAndBottomToTop) {
    for (uint32_t i = 0; i < 32; ++i) PokeRam(0x10000 + 2 * i, static_cast<uint16_t>(0x4000 + i));
    Job j;
    j.src = 0x1003E;
    j.dst = 0x2003E;
    j.sx = j.dx = -2;
    j.dy = -2;
    // Each line reads five words for four written. A Y increment of 0 leaves the address on the
    // fifth, which the next line reads again as its first.
    j.sy = 0;
    j.skew = kBltFxsr;  // read right to left, each operand is the word read one step before
    j.xCount = 4;
    j.yCount = 8;
    Load(j);
    Start();
    for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(PeekRam(0x20000 + 2 * i), 0x4000 + i);
    // Eight lines step back four words each, $40 bytes in all: $1003E - $40 = $FFFE. The final
    // read is therefore one word below the source block.
    EXPECT_EQ(RegAddress(kBltSrcAddr), 0xFFFEu);
    EXPECT_EQ(RegAddress(kBltDstAddr), 0x1FFFEu);
    j.src = 0x1003E;
    j.dst = 0x20F00;
    j.sy = -0x20;
    j.dy = -0x306;
    // The source still runs right to left, but the destination now goes forward inside a line and
    // back between lines.
    j.dx = 0x40;
    ExpectMatchesModel(j);
}

TEST_F(BlitterTest, IncrementBitZeroIsIgnored) {
    Job j;
    j.hop = 0;
    j.xCount = 2;
    j.dx = 5;  // taken as 4
    Load(j);
    Start();
    EXPECT_EQ(PeekRam(0x20004), 0xFFFF);
    // Zero here rules out an increment rounded up to 6.
    EXPECT_EQ(PeekRam(0x20006), 0x0000);
}

TEST_F(BlitterTest, RepeatedWordOfALineAsTheModelGivesIt) {
    // Lines that stay on one destination word, with a fixed source or the word itself as source,
    // plain, and skewed with smudge (the word as its own source then depends on earlier passes).
    struct Bits {
        uint8_t skew, control;
    };
    for (const Bits bits : {Bits{0, 0}, Bits{kBltNfsr | 5, kBltSmudge}, Bits{kBltFxsr, kBltSmudge | 3}}) {
        // Lines of 3 to 7 words have 1 to 5 middle words, both odd and even numbers of them. That
        // matters for operation 6: with a fixed, plain source, two middle passes on the same word
        // cancel out.
        for (uint32_t words : {3u, 4u, 5u, 6u, 7u, 64u, 65u})
            for (uint8_t op : {3, 6, 9, 10, 13})
                for (uint32_t src : {0x10000u, 0x20000u}) {
                    // Both words are set again for each job, because the blits before have changed
                    // the destination, which is also the source in half of the jobs.
                    PokeRam(0x10000, 0x5A3C);
                    PokeRam(0x20000, 0x0FF0);
                    Job j;
                    j.src = src;
                    j.sx = 0;
                    j.dx = 0;
                    j.sy = 0;
                    j.dy = 0;
                    j.xCount = words;
                    j.yCount = 3;
                    j.op = op;
                    // Masks 1 and 2 share the bits $3003, and masks 2 and 3 share $0080, so the
                    // order of the passes can show in the result.
                    j.mask1 = 0xF00F;
                    j.mask2 = 0x3CC3;
                    j.mask3 = 0x0180;
                    j.skew = bits.skew;
                    j.control = bits.control;
                    SCOPED_TRACE(::testing::Message() << words << " words, op " << int{op} << ", source " << src
                                                      << ", skew byte " << int{bits.skew});
                    ExpectMatchesModel(j);
                    j.hop = 1;
                    ExpectMatchesModel(j);
                }
    }
}

TEST_F(BlitterTest, RandomJobsAsTheModelGivesThem) {
    // The fixed seed makes the same jobs come up on every run; a change in the order or number of
    // draws changes all jobs after it.
    std::mt19937 random(1234);
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    for (uint32_t a = 0; a < 0x2000; a += 2) PokeRam(0x18000 + a, static_cast<uint16_t>(random()));
    for (uint32_t i = 0; i < 16; ++i) SetWord(kBltHalftone + 2 * i, random() & 0xFFFF);
    const int32_t increments[] = {0, 2, -2, 4, -8, 0x20, -0xA0, 0x7FFE, -0x8000};
    for (int n = 0; n < 300; ++n) {
        Job j;
        // Source and destination come from the same $2000 bytes, so they can overlap, and the
        // large increments can lead out of the seeded range. RAM is not seeded again between jobs.
        j.src = 0x18000 + 2 * pick(0x1000);
        j.dst = 0x18000 + 2 * pick(0x1000);
        j.sx = increments[pick(9)];
        j.sy = increments[pick(9)];
        j.dx = increments[pick(9)];
        j.dy = increments[pick(9)];
        // Counts of zero are drawn as well.
        j.xCount = pick(9);
        j.yCount = pick(5);
        j.mask1 = static_cast<uint16_t>(random());
        j.mask2 = static_cast<uint16_t>(random());
        j.mask3 = static_cast<uint16_t>(random());
        j.hop = static_cast<uint8_t>(pick(4));
        j.op = static_cast<uint8_t>(pick(16));
        // Values below 128 leave bit 7, BUSY, out of the job's control byte.
        j.control = static_cast<uint8_t>(pick(128));
        j.skew = static_cast<uint8_t>(pick(256));
        SCOPED_TRACE(n);
        ExpectMatchesModel(j);
        // Stops at the first job that differs, which the trace names by its number, instead of
        // repeating the failure in later jobs.
        if (HasFailure()) break;
    }
}

}  // namespace
