/*
 * Checks the run coding of single tracks and then a whole encoded file. Record codes one track of
 * 5,120 bytes, and its output, a length word followed by the data, is compared byte by byte. The
 * last test encodes a complete image and sends it through the separate decoder, so writer and
 * reader must agree on the format.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/pellow/src/floppy_image.h"
#include "tools/pellow/tests/msa_decoder.h"
#include "tools/pellow/src/msa_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Record(const Bytes& track) {
    Bytes out;
    AppendTrackRecord(track.data(), track.size(), out);
    return out;
}

Bytes Prefix(const Bytes& bytes, std::size_t count) { return Bytes(bytes.begin(), bytes.begin() + count); }

// A track of distinct neighbours: nothing to code.
Bytes TextTrack() {
    // The letters never repeat side by side, not even from 'z' back to 'a', and none is 0xE5, so
    // coding gains nothing.
    Bytes track(5120);
    for (std::size_t i = 0; i < track.size(); ++i) track[i] = static_cast<std::uint8_t>('a' + i % 26);
    return track;
}

TEST(MsaWriter, CountRunStopsAtTheLimitAndAtAnotherByte) {
    const Bytes bytes = {7, 7, 7, 8};
    EXPECT_EQ(CountRun(bytes.data(), 7, 4), 3u);
    EXPECT_EQ(CountRun(bytes.data(), 7, 2), 2u);
    EXPECT_EQ(CountRun(bytes.data(), 8, 4), 0u);
}

TEST(MsaWriter, UniformTracksBecomeOneRun) {
    // The length word counts the four coded bytes and not itself; 0x1400 is the run of 5,120.
    EXPECT_EQ(Record(Bytes(5120, 0xE5)), (Bytes{0x00, 0x04, 0xE5, 0xE5, 0x14, 0x00}));
    EXPECT_EQ(Record(Bytes(5120, 0x00)), (Bytes{0x00, 0x04, 0xE5, 0x00, 0x14, 0x00}));
}

TEST(MsaWriter, RunsOfFiveOrMoreAndEveryE5AreEscaped) {
    struct Case {
        Bytes head;   // the track's first bytes; the rest is text
        Bytes coded;  // how they come out
    };
    // A coded run takes four bytes, so four equal bytes stay as they are and five are the first to
    // gain. 0xE5 marks a run and must be coded even when it stands alone.
    const std::vector<Case> cases = {
        {{0x41, 0x41, 0x41, 0x41}, {0x41, 0x41, 0x41, 0x41}},
        {{0x41, 0x41, 0x41, 0x41, 0x41}, {0xE5, 0x41, 0x00, 0x05}},
        {{0xE5}, {0xE5, 0xE5, 0x00, 0x01}},
        {{0xE5, 0xE5}, {0xE5, 0xE5, 0x00, 0x02}},
    };
    for (const Case& c : cases) {
        Bytes track = TextTrack();
        std::fill(track.begin(), track.begin() + 2000, 0);  // make coding pay off
        std::copy(c.head.begin(), c.head.end(), track.begin() + 2000);
        // Ends the head's run, so that its count is exactly the length of the head.
        track[2000 + c.head.size()] = 'z';
        const Bytes record = Record(track);
        ASSERT_LT(record.size(), 5122u);
        // The 2,000 zeros in front come out as one run, 0x07D0, right after the length word; the
        // coded head follows at offset 6.
        const Bytes start = {0xE5, 0x00, 0x07, 0xD0};
        EXPECT_EQ(Bytes(record.begin() + 2, record.begin() + 6), start);
        EXPECT_EQ(Bytes(record.begin() + 6, record.begin() + 6 + c.coded.size()), c.coded);
    }
}

TEST(MsaWriter, TrackThatCodingDoesNotShortenIsWrittenRaw) {
    const Bytes text = TextTrack();
    Bytes expected = {0x14, 0x00};
    expected.insert(expected.end(), text.begin(), text.end());
    EXPECT_EQ(Record(text), expected);

    // A run of 7 saves 3 bytes and a lone $E5 costs 3: exactly 5,120 coded bytes.
    Bytes exact = TextTrack();
    std::fill(exact.begin(), exact.begin() + 7, 'q');
    exact[7] = 'r';
    exact[100] = 0xE5;
    const Bytes record = Record(exact);
    // A tie must go to the raw form: a record whose length is 5,120 is read as raw, so coded data
    // of that length would be misread.
    EXPECT_EQ(Prefix(record, 2), (Bytes{0x14, 0x00}));
    EXPECT_EQ(Bytes(record.begin() + 2, record.end()), exact);
}

TEST(MsaWriter, HeaderThenRecordsThatDecodeToTheDisk) {
    FloppyImage image;
    ASSERT_TRUE(image.Format(2, 10, 81));
    const Bytes text = TextTrack();
    std::copy(text.begin(), text.end(), image.data.begin() + 7 * 5120);  // one raw record
    // A lone zero in a track of fill bytes splits it into a run of 2,720, one plain byte and a run
    // of 2,399.
    image.data[100000] = 0;
    image.WriteFat();
    const Bytes msa = EncodeMsa(image);
    // The header holds the magic, 10 sectors, sides minus one, first track 0 and last track 0x50,
    // which is 80.
    EXPECT_EQ(Prefix(msa, 10), (Bytes{0x0E, 0x0F, 0x00, 0x0A, 0x00, 0x01, 0x00, 0x00, 0x00, 0x50}));
    const std::optional<DecodedMsa> decoded = DecodeMsa(msa);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->disk, image.data);
    EXPECT_EQ(decoded->sides, 2);
    EXPECT_EQ(decoded->tracks, 81);
    EXPECT_EQ(decoded->sectorsPerTrack, 10);
}

}  // namespace
