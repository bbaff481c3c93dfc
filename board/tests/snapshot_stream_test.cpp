/*
 * Checks the byte stream a snapshot is written to and read from: words, blocks, packed blocks,
 * strings, and the messages of refused reads. A typical test fills one stream with the write
 * functions, or takes hand-made bytes, and opens a second stream on them to read in the same
 * order. A failure is kept in the stream: later reads and writes do nothing, and the reason stays
 * in its problem text. That is why a test needs a fresh stream for each damaged input.
 */
#include "board/snapshot_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

// The i >> 8 term keeps the bytes from repeating every 256: byte 0 is 0, but byte 256 is 1792 + 1
// cut to 8 bits, which is 1. Data put back 256 bytes off would therefore not compare equal.
std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 7 + (i >> 8));
    return bytes;
}

TEST(SnapshotStream, U32IsLittleEndianAndRoundTrips) {
    SnapshotStream out;
    SnapshotWriteU32(out, 0x12345678);
    SnapshotWriteU32(out, 0xFFFFFFFF);
    EXPECT_EQ(out.bytes(), (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF}));
    SnapshotStream in(out.bytes());
    EXPECT_EQ(SnapshotReadU32(in), 0x12345678u);
    EXPECT_EQ(SnapshotReadU32(in), 0xFFFFFFFFu);
    EXPECT_FALSE(SnapshotFailed(in));
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(SnapshotStream, ReadingPastTheEndFailsAndStaysFailed) {
    SnapshotStream in(std::vector<uint8_t>{1, 2, 3});
    // Three bytes cannot fill a word: the read gives 0 and consumes none of them, so the position
    // stays at 0.
    EXPECT_EQ(SnapshotReadU32(in), 0u);
    EXPECT_TRUE(SnapshotFailed(in));
    EXPECT_EQ(in.position(), 0u);
    uint8_t byte = 0xAA;
    SnapshotReadBlock(in, &byte, 1);  // would fit, but the failure sticks
    EXPECT_EQ(byte, 0xAA);
    EXPECT_TRUE(SnapshotFailed(in));
}

TEST(SnapshotStream, ReadLimitEndsTheReadableBytes) {
    SnapshotStream in(std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0});
    // The limit is a position from the start of the stream. The first word takes 4 of the 6 bytes,
    // and the second fails on the 2 left although the buffer itself holds 4 more.
    in.setReadLimit(6);
    EXPECT_EQ(SnapshotReadU32(in), 1u);
    EXPECT_EQ(in.remaining(), 2u);
    SnapshotReadU32(in);
    EXPECT_TRUE(SnapshotFailed(in));
}

// A version outside those known fails the stream with the reason, naming the part.
TEST(SnapshotStream, AVersionOutsideThoseKnownFailsWithTheReason) {
    const struct {
        uint32_t version, oldest, newest;
        const char* problem;
    } cases[] = {
        {2, 1, 3, ""},
        {4, 1, 3,
         "The snapshot's \"ACIA\" part is of version 4, newer than the versions 1 to 3 this version of Kovra reads."},
        {0, 1, 3,
         "The snapshot's \"ACIA\" part is of version 0, older than the versions 1 to 3 this version of Kovra reads."},
        {0xFFFFFFFF, 1, 1,
         "The snapshot's \"ACIA\" part is of version 4294967295, newer than the version 1 this version of Kovra "
         "reads."},
    };
    for (const auto& c : cases) {
        SnapshotStream out;
        SnapshotWriteU32(out, c.version);
        SnapshotStream in(out.bytes());
        in.setPartName("\"ACIA\"");
        // The version comes back as it was read even when it is refused, so the value alone does
        // not tell a caller that the stream has failed.
        EXPECT_EQ(SnapshotReadVersion(in, c.oldest, c.newest), c.version);
        // An empty problem text in the table marks the version that must be accepted.
        EXPECT_EQ(SnapshotFailed(in), *c.problem != 0) << c.version;
        EXPECT_EQ(in.problem(), c.problem);
    }
}

TEST(SnapshotStream, BlockRoundTripAndShortBlockLeavesDestination) {
    const std::vector<uint8_t> data = Pattern(300);
    SnapshotStream out;
    SnapshotWriteBlock(out, data.data(), uint32_t(data.size()));
    SnapshotStream in(out.bytes());
    std::vector<uint8_t> back(300);
    SnapshotReadBlock(in, back.data(), 300);
    EXPECT_EQ(back, data);

    // One byte short of the 300 asked for: a block is read whole or not at all, so none of the 299
    // bytes may reach the destination.
    SnapshotStream shortIn(std::vector<uint8_t>(data.begin(), data.begin() + 299));
    std::vector<uint8_t> untouched(300, 0x5A);
    SnapshotReadBlock(shortIn, untouched.data(), 300);
    EXPECT_TRUE(SnapshotFailed(shortIn));
    EXPECT_EQ(untouched, std::vector<uint8_t>(300, 0x5A));
}

TEST(SnapshotStream, PackedBlockRoundTrips) {
    for (size_t n : {size_t(0), size_t(1), size_t(4096), size_t(100000)}) {
        const std::vector<uint8_t> data = Pattern(n);
        SnapshotStream out;
        const uint32_t packed = SnapshotWritePackedBlock(out, data.data(), uint32_t(n));
        // Two words come before the packed bytes, the raw size at offset 0 and the packed size at
        // offset 4; the returned count leaves these 8 bytes out.
        EXPECT_EQ(out.bytes().size(), 8u + packed) << n;
        SnapshotWriteU32(out, 0xCAFE);  // what follows is read from the right place
        SnapshotStream in(out.bytes());
        // The extra byte gives the buffer real storage even when n is 0.
        std::vector<uint8_t> back(n + 1, 0);
        // A start value that is none of the sizes tested, so the check below shows that the read
        // has set it.
        uint32_t raw = 1234;
        EXPECT_TRUE(SnapshotReadPackedBlock(in, back.data(), uint32_t(n), &raw)) << n;
        EXPECT_EQ(raw, n);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
        EXPECT_EQ(SnapshotReadU32(in), 0xCAFEu);
        EXPECT_FALSE(SnapshotFailed(in));
    }
}

TEST(SnapshotStream, PackedBlockBiggerThanCapacityFailsWithoutWriting) {
    const std::vector<uint8_t> data = Pattern(1000);
    SnapshotStream out;
    SnapshotWritePackedBlock(out, data.data(), 1000);
    SnapshotStream in(out.bytes());
    std::vector<uint8_t> guard(1000, 0x11);
    uint32_t raw = 0;
    EXPECT_FALSE(SnapshotReadPackedBlock(in, guard.data(), 999, &raw));
    // The raw size is reported even when the block is refused, so a caller can learn how much room
    // it would need.
    EXPECT_EQ(raw, 1000u);
    EXPECT_TRUE(SnapshotFailed(in));
    EXPECT_EQ(guard, std::vector<uint8_t>(1000, 0x11));
}

// A stored raw size that understates the data: the decompressor stops at the stored size.
TEST(SnapshotStream, PackedDataLongerThanItsRawSizeFailsWithoutWritingPastIt) {
    const std::vector<uint8_t> data = Pattern(1000);
    SnapshotStream out;
    SnapshotWritePackedBlock(out, data.data(), 1000);
    std::vector<uint8_t> bytes = out.bytes();
    // 1000 is stored as E8 03 00 00, so changing the two low bytes is enough to make it 100.
    bytes[0] = 100, bytes[1] = 0;  // raw size 100
    SnapshotStream in(bytes);
    std::vector<uint8_t> guard(1000, 0x11);
    // The capacity of 1000 lets the block through, so the stored size of 100 is the bound under
    // test. The first 100 bytes may have been written by the time it fails; only those after them
    // must be untouched.
    EXPECT_FALSE(SnapshotReadPackedBlock(in, guard.data(), 1000));
    EXPECT_TRUE(std::all_of(guard.begin() + 100, guard.end(), [](uint8_t b) { return b == 0x11; }));
}

TEST(SnapshotStream, DamagedPackedBlocksFailNamingTheBlock) {
    const std::vector<uint8_t> data = Pattern(5000);
    SnapshotStream out;
    const uint32_t packed = SnapshotWritePackedBlock(out, data.data(), 5000);
    const std::vector<uint8_t> good = out.bytes();
    // Overwrites a copy of the good block from offset `at`: 0 changes the raw size, 4 the packed
    // size.
    const auto damaged = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> file = good;
        std::copy(bytes.begin(), bytes.end(), file.begin() + long(at));
        return file;
    };
    std::vector<uint8_t> garbage = good;  // the packed bytes overwritten
    // Starts after the two sizes, which stay valid, so that the failure comes from unpacking and
    // not from the checks before it.
    for (size_t i = 8; i < garbage.size(); ++i) garbage[i] = uint8_t(0xF0 ^ i);
    // Each case passes the checks that come before the one it is meant for. The last stores
    // 0x1389, which is 5001, with a capacity of 6000: it fits the destination, and only unpacking
    // shows that there are 5000 bytes.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t capacity;
        std::string problem;
    } cases[] = {
        {"sizes cut", std::vector<uint8_t>(good.begin(), good.begin() + 6), 5000,
         "A part ends in its RAM's sizes (6 of its 8 bytes)."},
        {"packed size beyond the end", std::vector<uint8_t>(good.begin(), good.end() - 1), 5000,
         "A part ends in its packed RAM (" + std::to_string(packed - 1) + " of its " + std::to_string(packed) +
             " bytes)."},
        {"a packed byte beyond the end", std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0}, 5000,
         "A part ends in its packed RAM (0 of its 1 byte)."},
        {"a packed size of 4 GB", damaged(4, {0xFF, 0xFF, 0xFF, 0xFF}), 5000,
         "A part ends in its packed RAM (" + std::to_string(packed) + " of its 4294967295 bytes)."},
        {"more than the destination takes", good, 4999,
         "A part holds its RAM of 5000 bytes, more than the 4999 it can take."},
        {"garbage", garbage, 5000, "A part holds packed bytes of its RAM that do not unpack (LZO error -6)."},
        {"a raw size above what the data holds", damaged(0, {0x89, 0x13}), 6000,
         "A part holds packed bytes of its RAM that unpack to 5000 bytes, not the 5001 it says."},
    };
    // As large as the biggest capacity in the table.
    std::vector<uint8_t> dest(6000);
    for (const auto& c : cases) {
        SnapshotStream in(c.bytes);
        // The raw size may be left out with a null pointer; the last argument is the name the
        // messages give the block.
        EXPECT_FALSE(SnapshotReadPackedBlock(in, dest.data(), c.capacity, nullptr, "RAM")) << c.what;
        EXPECT_TRUE(SnapshotFailed(in)) << c.what;
        EXPECT_EQ(in.problem(), c.problem) << c.what;
    }
}

// A value outside its range, or a field the body ends in, is refused naming the field.
TEST(SnapshotStream, RefusalsNameTheFieldAndItsValue) {
    SnapshotStream in(std::vector<uint8_t>{1, 0});
    in.setPartName("\"MFP!\"");
    // The range includes its upper end. The value is passed in, not read here, and the stream only
    // takes the refusal.
    EXPECT_TRUE(SnapshotWithin(in, 15, 0, 15, "Timer B's control"));
    EXPECT_FALSE(SnapshotWithin(in, -1, 0, 15, "Timer B's control"));
    EXPECT_EQ(in.problem(), "The snapshot's \"MFP!\" part holds Timer B's control -1, outside 0 to 15.");
    SnapshotStream cut(std::vector<uint8_t>{1, 0});
    uint32_t value = 7;
    // A field that cannot be read whole leaves the variable as it was, here 7. This stream has no
    // part name, so its message says "A part".
    EXPECT_FALSE(SnapshotReadField(cut, value, "frame count"));
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(cut.problem(), "A part ends in its frame count (2 of its 4 bytes).");
}

TEST(SnapshotStream, EmptyStringIsLengthOneAndNul) {
    SnapshotStream out;
    SnapshotWriteString(out, "");
    // The stored length counts the closing NUL, so an empty string has length 1 and a single 0
    // byte.
    EXPECT_EQ(out.bytes(), (std::vector<uint8_t>{1, 0, 0, 0, 0}));
    SnapshotStream in(out.bytes());
    char text[4] = "xyz";
    SnapshotReadString(in, text, sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(SnapshotFailed(in));
}

TEST(SnapshotStream, StringRoundTripAndCutToBuffer) {
    SnapshotStream out;
    SnapshotWriteString(out, "A:\\GAMES\\DISK.MSA");
    SnapshotWriteU32(out, 77);
    // The length word, 17 characters with their NUL, and the word that follows.
    EXPECT_EQ(out.bytes().size(), 4u + 18u + 4u);

    SnapshotStream whole(out.bytes());
    char text[64];
    SnapshotReadString(whole, text, sizeof text);
    EXPECT_STREQ(text, "A:\\GAMES\\DISK.MSA");
    EXPECT_EQ(SnapshotReadU32(whole), 77u);

    SnapshotStream cut(out.bytes());
    char small[6];
    // Filled with a character the text lacks, so a missing terminator would show in the
    // comparison.
    std::memset(small, '#', sizeof small);
    SnapshotReadString(cut, small, sizeof small);
    EXPECT_STREQ(small, "A:\\GA");         // size - 1 characters, terminated
    EXPECT_EQ(SnapshotReadU32(cut), 77u);  // the rest of the text was skipped

    SnapshotStream skipped(out.bytes());
    // With no buffer the text is passed over, and the stream still ends up at the next word.
    SnapshotReadString(skipped, nullptr, 0);
    EXPECT_EQ(SnapshotReadU32(skipped), 77u);
    EXPECT_FALSE(SnapshotFailed(skipped));
}

TEST(SnapshotStream, DamagedStringsFail) {
    const struct {
        std::vector<uint8_t> bytes;
        const char* problem;  // of the whole string form, which names the text
    } cases[] = {
        {{0, 0, 0, 0}, "A part holds its title with a length of 0, which leaves no room for its end."},
        {{9, 0, 0, 0, 'a', 'b', 0}, "A part ends in its title (3 of its 9 bytes)."},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0}, "A part ends in its title (1 of its 4294967295 bytes)."},
        {{2, 0}, "A part ends in its title's length (2 of its 4 bytes)."},
    };
    for (const auto& c : cases) {
        SnapshotStream in(c.bytes);
        char text[8] = "keep";
        SnapshotReadString(in, text, sizeof text);
        EXPECT_TRUE(SnapshotFailed(in));
        // Unlike a block's destination, the text buffer does not keep its old content on failure:
        // it becomes an empty string.
        EXPECT_STREQ(text, "");
        SnapshotStream in2(c.bytes);
        // The largest possible maximum keeps the length limit out of play, so the damage itself is
        // what gets reported.
        EXPECT_EQ(SnapshotReadString(in2, UINT32_MAX, "title"), "");
        EXPECT_TRUE(SnapshotFailed(in2));
        EXPECT_EQ(in2.problem(), c.problem);
    }
}

TEST(SnapshotStream, WholeStringFormAcceptsUpToItsMaximum) {
    SnapshotStream out;
    SnapshotWriteString(out, "abcd");
    SnapshotStream fits(out.bytes());
    // The maximum counts characters without the NUL: "abcd" is stored with length 5 and still fits
    // a maximum of 4.
    EXPECT_EQ(SnapshotReadString(fits, 4), "abcd");
    SnapshotStream tooLong(out.bytes());
    tooLong.setPartName("\"MAIN\"");
    // A text that is too long is refused here, where the buffer form cuts it and goes on.
    EXPECT_EQ(SnapshotReadString(tooLong, 3, "title"), "");
    EXPECT_TRUE(SnapshotFailed(tooLong));
    EXPECT_EQ(tooLong.problem(),
              "The snapshot's \"MAIN\" part holds its title of 4 characters, more than the 3 it may have.");
}

TEST(SnapshotStream, WritesAfterAFailureAreDropped) {
    SnapshotStream s(std::vector<uint8_t>{});
    // Reading from an empty stream is what sets the failure; the write after it must then add no
    // bytes.
    SnapshotReadU32(s);
    SnapshotWriteU32(s, 5);
    EXPECT_TRUE(s.bytes().empty());
}

}  // namespace
