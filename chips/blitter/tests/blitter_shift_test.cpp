// The source shift register: the skew, FXSR and NFSR, the read direction, end masks over shifted
// words, smudge and lines that follow each other. Every expected word is worked out by hand:
// the register is the previous and the current source word side by side (ascending: the
// current one low; descending: the current one high; a skipped read: zeros), and the operand
// is the 16 bits from the skew up.
#include <string>

#include "chips/blitter/tests/blitter_fixture.h"

namespace {

// Four source words from $10000 on.
constexpr uint16_t kSource[4] = {0x1234, 0x5678, 0x9ABC, 0xDEF0};

class ShiftTest : public BlitterTest {
protected:
    void SetUp() override {
        BlitterTest::SetUp();
        for (uint32_t i = 0; i < 4; ++i) PokeRam(0x10000 + 2 * i, kSource[i]);
    }

    static void ExpectWords(uint32_t address, const uint16_t (&words)[3]) {
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(PeekRam(address + 2 * i), words[i]) << "word " << i << std::hex << " at $" << address + 2 * i;
    }
};

// One line, three words, copied ascending: $1234 $5678 $9ABC with the skew.
struct SkewCase {
    uint8_t skew;
    uint16_t words[3];
};
const SkewCase kSkews[] = {
    {0, {0x1234, 0x5678, 0x9ABC}},  {1, {0x091A, 0x2B3C, 0x4D5E}},  {2, {0x048D, 0x159E, 0x26AF}},
    {3, {0x0246, 0x8ACF, 0x1357}},  {4, {0x0123, 0x4567, 0x89AB}},  {5, {0x0091, 0xA2B3, 0xC4D5}},
    {6, {0x0048, 0xD159, 0xE26A}},  {7, {0x0024, 0x68AC, 0xF135}},  {8, {0x0012, 0x3456, 0x789A}},
    {9, {0x0009, 0x1A2B, 0x3C4D}},  {10, {0x0004, 0x8D15, 0x9E26}}, {11, {0x0002, 0x468A, 0xCF13}},
    {12, {0x0001, 0x2345, 0x6789}}, {13, {0x0000, 0x91A2, 0xB3C4}}, {14, {0x0000, 0x48D1, 0x59E2}},
    {15, {0x0000, 0x2468, 0xACF1}},
};

class SkewTest : public ShiftTest, public ::testing::WithParamInterface<SkewCase> {};

TEST_P(SkewTest, ThreeWordCopyShiftedRightBySkew) {
    Job j;
    j.xCount = 3;
    j.skew = GetParam().skew;
    Load(j);
    EXPECT_EQ(Start(), 8 + 3 * (4 + 4));
    ExpectWords(0x20000, GetParam().words);
    EXPECT_EQ(g_BlitterRegs[kBltSkew], GetParam().skew) << "kept";
}

INSTANTIATE_TEST_SUITE_P(Skews, SkewTest, ::testing::ValuesIn(kSkews), [](const ::testing::TestParamInfo<SkewCase>& i) {
    return "Skew" + std::to_string(i.param.skew);
});

// One line of three words at skew 4: FXSR reads one word more first, NFSR leaves out the last
// read (zeros come in), both together; the cost counts the reads made, and every read but the
// line's last steps the source address on.
struct ReadFlagsCase {
    const char* name;
    uint8_t flags;
    uint16_t words[3];
    int64_t cost;
    uint32_t srcAfter;
};
const ReadFlagsCase kReadFlags[] = {
    {"Neither", 0x00, {0x0123, 0x4567, 0x89AB}, 8 + 3 * 4 + 3 * 4, 0x10006},
    {"Fxsr", kBltFxsr, {0x4567, 0x89AB, 0xCDEF}, 8 + 3 * 4 + 4 * 4, 0x10008},
    {"Nfsr", kBltNfsr, {0x0123, 0x4567, 0x8000}, 8 + 3 * 4 + 2 * 4, 0x10004},
    {"FxsrAndNfsr", kBltFxsr | kBltNfsr, {0x4567, 0x89AB, 0xC000}, 8 + 3 * 4 + 3 * 4, 0x10006},
};

class ReadFlagsTest : public ShiftTest, public ::testing::WithParamInterface<ReadFlagsCase> {};

TEST_P(ReadFlagsTest, ExtraFirstAndNoFinalSourceRead) {
    const ReadFlagsCase& c = GetParam();
    Job j;
    j.xCount = 3;
    j.skew = static_cast<uint8_t>(c.flags | 4);
    Load(j);
    EXPECT_EQ(Start(), c.cost);
    ExpectWords(0x20000, c.words);
    EXPECT_EQ(RegAddress(kBltSrcAddr), c.srcAfter);
}

INSTANTIATE_TEST_SUITE_P(Flags, ReadFlagsTest, ::testing::ValuesIn(kReadFlags),
                         [](const ::testing::TestParamInfo<ReadFlagsCase>& i) { return i.param.name; });

TEST_F(ShiftTest, OneWordLineWithBothFlagsReadsOnce) {
    Job j;
    j.skew = kBltFxsr | kBltNfsr | 8;
    Load(j);
    EXPECT_EQ(Start(), 8 + 4 + 4);
    EXPECT_EQ(PeekRam(0x20000), 0x3400) << "$1234 moved up by the empty half";
    j.skew = kBltNfsr | 8;
    Load(j);
    EXPECT_EQ(Start(), 8 + 4) << "NFSR alone: no read at all";
    EXPECT_EQ(PeekRam(0x20000), 0x0000);
}

// A negative source X increment reads right to left and shifts each word in at the high end,
// so a word's operand comes out one read later: FXSR fills the register first. The words are
// listed from the lowest address.
struct DescendingCase {
    const char* name;
    uint32_t src;
    int32_t dx;
    uint8_t skew;
    uint16_t words[3];
    uint32_t srcAfter = 0x10000;  // the lowest word read last
};
const DescendingCase kDescending[] = {
    {"Skew0", 0x10004, -2, 0, {0x5678, 0x9ABC, 0x0000}},
    {"Skew0Fxsr", 0x10006, -2, kBltFxsr, {0x5678, 0x9ABC, 0xDEF0}},
    {"Skew4", 0x10004, -2, 4, {0x4567, 0x89AB, 0xC000}},
    {"Skew4Fxsr", 0x10006, -2, kBltFxsr | 4, {0x4567, 0x89AB, 0xCDEF}},
    {"Skew12Fxsr", 0x10006, -2, kBltFxsr | 12, {0x2345, 0x6789, 0xABCD}},
    {"Skew12FxsrNfsr", 0x10006, -2, kBltFxsr | kBltNfsr | 12, {0x0005, 0x6789, 0xABCD}, 0x10002},
    // Destination ascending: the source's words in reverse order.
    {"MirroredSkew0Fxsr", 0x10006, 2, kBltFxsr, {0xDEF0, 0x9ABC, 0x5678}},
};

class DescendingTest : public ShiftTest, public ::testing::WithParamInterface<DescendingCase> {};

TEST_P(DescendingTest, SourceReadRightToLeft) {
    const DescendingCase& c = GetParam();
    Job j;
    j.src = c.src;
    j.sx = -2;
    j.sy = 0;
    j.dst = c.dx < 0 ? 0x20004 : 0x20000;
    j.dx = c.dx;
    j.xCount = 3;
    j.skew = c.skew;
    Load(j);
    Start();
    ExpectWords(0x20000, c.words);
    EXPECT_EQ(RegAddress(kBltSrcAddr), c.srcAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, DescendingTest, ::testing::ValuesIn(kDescending),
                         [](const ::testing::TestParamInfo<DescendingCase>& i) { return i.param.name; });

// Skew 4 over a destination of $A5A5: each end mask keeps the destination's bits outside it.
struct MaskCase {
    const char* name;
    uint16_t masks[3];
    uint16_t words[3];
};
const MaskCase kMasks[] = {
    {"First", {0x0FFF, 0xFFFF, 0xFFFF}, {0xA123, 0x4567, 0x89AB}},
    {"Middle", {0xFFFF, 0x3C3C, 0xFFFF}, {0x0123, 0x85A5, 0x89AB}},
    {"Last", {0xFFFF, 0xFFFF, 0xFFF0}, {0x0123, 0x4567, 0x89A5}},
    {"All", {0x0FFF, 0x3C3C, 0xFFF0}, {0xA123, 0x85A5, 0x89A5}},
};

class ShiftedMaskTest : public ShiftTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(ShiftedMaskTest, EndMaskOverTheShiftedWord) {
    const MaskCase& c = GetParam();
    for (uint32_t i = 0; i < 3; ++i) PokeRam(0x20000 + 2 * i, 0xA5A5);
    Job j;
    j.xCount = 3;
    j.skew = 4;
    j.mask1 = c.masks[0];
    j.mask2 = c.masks[1];
    j.mask3 = c.masks[2];
    Load(j);
    Start();
    ExpectWords(0x20000, c.words);
}

INSTANTIATE_TEST_SUITE_P(Masks, ShiftedMaskTest, ::testing::ValuesIn(kMasks),
                         [](const ::testing::TestParamInfo<MaskCase>& i) { return i.param.name; });

// Smudge: the halftone word is the one the shifted source word's low four bits number, whatever
// the line number (9 here). Halftone word n is $nF00 | $nn; source words $0003 $00A7 $007C.
struct SmudgeCase {
    const char* name;
    uint8_t hop, skew;
    uint16_t words[3];
};
const SmudgeCase kSmudge[] = {
    // Operands $0003 $00A7 $007C: halftone words 3, 7 and 12.
    {"SourceAndHalftoneSkew0", 3, 0, {0x0003, 0x0027, 0x004C}},
    // Operands $0000 $300A $7007: halftone words 0, 10 and 7.
    {"SourceAndHalftoneSkew4", 3, 4, {0x0000, 0x200A, 0x7007}},
    {"SourceAloneSkew4", 2, 4, {0x0000, 0x300A, 0x7007}},
    // No source is read: the register stays empty and numbers word 0.
    {"HalftoneAlone", 1, 4, {0x0F00, 0x0F00, 0x0F00}},
};

class SmudgeTest : public ShiftTest, public ::testing::WithParamInterface<SmudgeCase> {};

TEST_P(SmudgeTest, HalftoneWordChosenByTheSource) {
    const SmudgeCase& c = GetParam();
    for (uint32_t n = 0; n < 16; ++n) SetWord(kBltHalftone + 2 * n, (n << 12) | 0x0F00 | (n * 0x11));
    const uint16_t source[3] = {0x0003, 0x00A7, 0x007C};
    for (uint32_t i = 0; i < 3; ++i) PokeRam(0x10000 + 2 * i, source[i]);
    Job j;
    j.xCount = 3;
    j.hop = c.hop;
    j.skew = c.skew;
    j.control = kBltSmudge | 9;
    Load(j);
    Start();
    ExpectWords(0x20000, c.words);
    EXPECT_EQ(g_BlitterRegs[kBltControl], kBltSmudge | 10) << "the line number moved on by the one line";
}

INSTANTIATE_TEST_SUITE_P(Cases, SmudgeTest, ::testing::ValuesIn(kSmudge),
                         [](const ::testing::TestParamInfo<SmudgeCase>& i) { return i.param.name; });

// Three lines of two words at skew 4 from a source 8 bytes a line, into a destination $10 bytes
// a line. Without FXSR the register carries the last word of one line into the first of the next.
TEST_F(ShiftTest, LinesFollowTheYIncrements) {
    for (uint32_t line = 0; line < 3; ++line)
        for (uint32_t i = 0; i < 4; ++i)
            PokeRam(0x10000 + 8 * line + 2 * i, static_cast<uint16_t>(0x1000 * (line + 1) + 0x111 * i + 0x0808));
    // Line n holds $n808 $n919 $nA2A $nB3B.
    struct {
        uint8_t flags;
        int32_t sy;
        uint16_t words[3][2];
    } const kCases[] = {
        {kBltFxsr, 4, {{0x8191, 0x91A2}, {0x8291, 0x92A2}, {0x8391, 0x93A2}}},
        {0, 6, {{0x0180, 0x8191}, {0x9280, 0x8291}, {0x9380, 0x8391}}},
    };
    for (const auto& c : kCases) {
        std::memset(g_StRamHost + 0x20000, 0, 0x40);
        Job j;
        j.xCount = 2;
        j.yCount = 3;
        j.sy = c.sy;
        j.dy = 0x0E;
        j.skew = static_cast<uint8_t>(c.flags | 4);
        Load(j);
        Start();
        for (uint32_t line = 0; line < 3; ++line)
            for (uint32_t i = 0; i < 2; ++i)
                EXPECT_EQ(PeekRam(0x20000 + 0x10 * line + 2 * i), c.words[line][i])
                    << "flags " << int{c.flags} << ", line " << line << ", word " << i;
        EXPECT_EQ(RegAddress(kBltSrcAddr), 0x10018u);
        EXPECT_EQ(RegAddress(kBltDstAddr), 0x20030u);
    }
}

// An icon drawn right to left and bottom to top: two source words a line (4 bytes apart) shifted
// right by 9 into three destination words, NFSR leaving out the third read. The source Y
// increment follows the line's last read, so -2 leads from one line's first word to the one
// before's last.
TEST_F(ShiftTest, NfsrLinesUpwardsRightToLeft) {
    Job j;
    j.src = 0x10006;
    j.sx = j.sy = -2;
    j.dst = 0x20014;
    j.dx = -2;
    j.dy = -0x0C;
    j.xCount = 3;
    j.yCount = 2;
    j.skew = kBltNfsr | 9;
    Load(j);
    EXPECT_EQ(Start(), 8 + 2 * (3 * 4 + 2 * 4));
    // $12345678 and $9ABCDEF0 shifted right by 9 into 48 bits.
    ExpectWords(0x20000, {0x0009, 0x1A2B, 0x3C00});
    ExpectWords(0x20010, {0x004D, 0x5E6F, 0x7800});
    EXPECT_EQ(RegAddress(kBltSrcAddr), 0xFFFEu);
    EXPECT_EQ(RegAddress(kBltDstAddr), 0x1FFF4u);
}

}  // namespace
