/*
 * Checks the parser against images built in memory. ImageWriter lays out the nested blocks,
 * TwoTests makes a valid image with them, and the tests parse it whole, cut short, lengthened or
 * with bytes overwritten; only the missing-file test goes to the file system. The expected values
 * and the byte offsets follow from the writer's layout, so a change in State or Test has to be
 * carried over to them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/cpu/test_file.h"

namespace {

using namespace cputest;

// Writes test files in the shared format, blocks with their length patched in at the end.
class ImageWriter {
public:
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v) { U8(uint8_t(v)), U8(uint8_t(v >> 8)); }
    void U32(uint32_t v) { U16(uint16_t(v)), U16(uint16_t(v >> 16)); }
    // Leaves the length at 0 and returns the block's start, which Close needs to fill it in.
    size_t Open(uint32_t magic) {
        size_t at = bytes.size();
        U32(0);
        U32(magic);
        return at;
    }
    // Takes the block to end at the current end of bytes, so it must be called right after the
    // block's last field, and for an inner block before the outer one.
    void Close(size_t at) {
        uint32_t length = uint32_t(bytes.size() - at);
        for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(length >> (8 * i));
    }
    void State(uint32_t pc, std::vector<RamWord> ram) {
        size_t at = Open(0x01234567);
        // Each register gets a value of its own, 0x11110000 plus its place in the file, so a
        // mixed-up order shows: A6 is place 14 and must read 0x1111000E.
        for (uint32_t r = 0; r < 17; ++r) U32(0x11110000 + r);
        U32(0x2700);  // SR
        U32(pc);
        U32(0x7001);  // prefetch
        U32(0x4E71);
        U32(uint32_t(ram.size()));
        for (const RamWord& w : ram) U32(w.address), U16(w.value);
        Close(at);
    }
    // kind is that of the second transaction: 2 is a read, and 6 is the first value the parser
    // refuses.
    void Test(const std::string& name, uint8_t kind = 2) {
        size_t test = Open(0xABC12367);
        size_t n = Open(0x89ABCDEF);
        U32(uint32_t(name.size()));
        for (char c : name) U8(uint8_t(c));
        Close(n);
        State(0x1004, {{0x1000, 0x7001}, {0x1002, 0x4E71}});
        State(0x1006, {{0x1000, 0x7001}});
        size_t t = Open(0x456789AB);
        U32(4);  // total cycles
        U32(2);  // transactions
        // The idle entry stops after its cycles, while the next one carries all its words, so both
        // entry lengths are covered.
        U8(0), U32(2);
        U8(kind), U32(4), U32(6), U32(0x1004), U32(0x4E71), U32(1), U32(1);
        Close(t);
        Close(test);
    }
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> TwoTests() {
    ImageWriter w;
    w.U32(0x1A3F5D71);
    w.U32(2);
    w.Test("7001 [MOVE.q 1, D0] 1");
    w.Test("second");
    return w.bytes;
}

bool Parse(const std::vector<uint8_t>& image, std::vector<CpuTestCase>& tests, std::string& error) {
    return ParseCpuTestImage(image.data(), image.size(), tests, error);
}

TEST(CpuTestFile, ReadsEveryField) {
    std::vector<CpuTestCase> tests;
    std::string error;
    ASSERT_TRUE(Parse(TwoTests(), tests, error)) << error;
    ASSERT_EQ(tests.size(), 2u);
    const CpuTestCase& t = tests[0];
    EXPECT_EQ(t.name, "7001 [MOVE.q 1, D0] 1");
    EXPECT_EQ(t.Opcode(), 0x7001);
    EXPECT_EQ(t.initial.regs.d[0], 0x11110000u);
    EXPECT_EQ(t.initial.regs.a[6], 0x1111000Eu);
    EXPECT_EQ(t.initial.regs.usp, 0x1111000Fu);
    EXPECT_EQ(t.initial.regs.ssp, 0x11110010u);
    EXPECT_EQ(t.initial.regs.sr, 0x2700);
    EXPECT_EQ(t.initial.regs.pc, 0x1004u);
    EXPECT_EQ(t.initial.prefetch[1], 0x4E71);
    ASSERT_EQ(t.initial.ram.size(), 2u);
    EXPECT_EQ(t.initial.ram[1].address, 0x1002u);
    EXPECT_EQ(t.initial.ram[1].value, 0x4E71);
    EXPECT_EQ(t.expected.regs.pc, 0x1006u);
    EXPECT_EQ(t.totalCycles, 4u);
    ASSERT_EQ(t.transactions.size(), 2u);
    EXPECT_EQ(t.transactions[0].kind, BusKind::Idle);
    EXPECT_EQ(t.transactions[1].kind, BusKind::Read);
    EXPECT_EQ(t.transactions[1].address, 0x1004u);
    EXPECT_EQ(tests[1].name, "second");
}

TEST(CpuTestFile, KeepsOnlyTheOpcodeLinesAsked) {
    const std::vector<uint8_t> image = TwoTests();  // both MOVEQ, line 7
    std::vector<CpuTestCase> tests;
    std::string error;
    ASSERT_TRUE(ParseCpuTestImage(image.data(), image.size(), tests, error, 1u << 7));
    EXPECT_EQ(tests.size(), 2u);
    // The list still holds the two tests of the parse before. It must come back empty, and leaving
    // out every test is still a success.
    ASSERT_TRUE(ParseCpuTestImage(image.data(), image.size(), tests, error, 1u << 6 | 1u << 0xA));
    EXPECT_TRUE(tests.empty());
}

TEST(CpuTestFile, EveryTruncationIsAnErrorNotACrash) {
    const std::vector<uint8_t> full = TwoTests();
    // A cut on a block boundary must fail as well: at size 8 the header is complete, but it
    // promises two tests.
    for (size_t size = 0; size < full.size(); ++size) {
        std::vector<uint8_t> cut(full.begin(), full.begin() + size);
        std::vector<CpuTestCase> tests;
        std::string error;
        EXPECT_FALSE(Parse(cut, tests, error)) << "size " << size;
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(tests.empty());
    }
}

TEST(CpuTestFile, AnyCorruptedByteParsesOrFailsCleanly) {
    const std::vector<uint8_t> full = TwoTests();
    for (size_t at = 0; at < full.size(); ++at) {
        // In the top byte of a length or count the two large values reach far beyond the image;
        // elsewhere, as in a name or a register, a changed byte can still give a valid file. Hence
        // either result is accepted, but a failure must leave a message and no tests.
        for (uint8_t value : {uint8_t(0x00), uint8_t(0x7F), uint8_t(0xFF)}) {
            std::vector<uint8_t> image = full;
            image[at] = value;
            std::vector<CpuTestCase> tests;
            std::string error;
            if (!Parse(image, tests, error)) {
                EXPECT_TRUE(tests.empty() && !error.empty()) << at;
            }
        }
    }
}

TEST(CpuTestFile, RejectsMalformedFields) {
    struct Case {
        const char* what;
        size_t offset;  // byte to overwrite with 0xFF
    };
    // Offsets into the first test: file header 8, test header 8, name block 12 + 21 chars.
    const size_t state = 8 + 8 + 12 + 21;
    // Words are little-endian, so +3 hits the top byte and makes a length, count or address huge.
    // In a state, 8 header bytes come before the words: SR is word 17, the RAM count word 21, the
    // first RAM address word 22. SR is hit at +2, which turns 0x2700 into 0xFF2700.
    const Case cases[] = {
        {"file magic", 0},
        {"test length beyond the file", 11},
        {"test magic", 12},
        {"name length beyond its block", 16 + 8 + 3},
        {"state magic", state + 4},
        {"SR wider than 16 bits", state + 8 + 17 * 4 + 2},
        {"RAM count beyond its block", state + 8 + 21 * 4 + 3},
        {"RAM address beyond 16 MB", state + 8 + 22 * 4 + 3},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> image = TwoTests();
        image[c.offset] = 0xFF;
        std::vector<CpuTestCase> tests;
        std::string error;
        EXPECT_FALSE(Parse(image, tests, error)) << c.what;
    }
}

TEST(CpuTestFile, RejectsUnknownTransactionKindAndTrailingData) {
    ImageWriter w;
    w.U32(0x1A3F5D71);
    w.U32(1);
    w.Test("bad kind", 6);
    std::vector<CpuTestCase> tests;
    std::string error;
    EXPECT_FALSE(Parse(w.bytes, tests, error));
    // Looks at the message too, so that an image broken in some other way does not pass for a
    // refused kind.
    EXPECT_NE(error.find("transaction kind"), std::string::npos) << error;

    std::vector<uint8_t> image = TwoTests();
    // Both tests parse; the one byte left over is what makes the image fail.
    image.push_back(0);
    EXPECT_FALSE(Parse(image, tests, error));
}

TEST(CpuTestFile, MissingFileIsAnError) {
    std::vector<CpuTestCase> tests;
    std::string error;
    EXPECT_FALSE(ReadCpuTestFile("/nonexistent/dir/x.json.bin", tests, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
