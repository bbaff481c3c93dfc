// The snapshot fuzzer's mutator keeps the chunk layout and spreads its changes over every chunk.
#include "tests/snapshot_fuzz/snapshot_mutator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "machine/snapshot/snapshot_file_layout.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kChunks = 13;

// A file of kChunks chunks of different lengths, each body filled with `fill`.
Bytes File(uint8_t fill) {
    // Bodies differ in length but depend only on the chunk's index, so two files with different
    // fills have the same size and the same offsets.
    SnapshotStream file;
    for (int i = 0; i < kChunks; ++i) {
        // The lengths run 4, 8, 20, 40 and so on up to 580 for the last chunk; none is zero, so a
        // test may read a body's first byte.
        const Bytes body(size_t(4 + 4 * i * i), fill);
        WriteChunkHeader(file, 0x41414100u + uint32_t(i), uint32_t(body.size()));
        SnapshotWriteBlock(file, body.data(), uint32_t(body.size()));
    }
    return file.bytes();
}

std::vector<ChunkSpan> Layout(const Bytes& file, bool* parsed) {
    std::vector<ChunkSpan> chunks;
    std::string problem;
    *parsed = ParseChunkLayout(file, chunks, problem);
    return chunks;
}

// libFuzzer's byte mutator as a test sees it: a changed first byte, or one byte more.
size_t FakeByteMutator(uint8_t* data, size_t size, size_t maxSize) {
    if (size > 0 && size % 2 == 0) {
        data[0] ^= 0x5A;
        return size;
    }
    if (size < maxSize) data[size++] = 0x77;
    return size;
}

TEST(SnapshotMutator, MostMutationsKeepTheLayoutAndEveryChunkIsChanged) {
    const Bytes original = File(0x11);
    bool parsed = false;
    const std::vector<ChunkSpan> before = Layout(original, &parsed);
    ASSERT_TRUE(parsed);
    std::map<uint32_t, int> changed;
    int kept = 0;
    constexpr int kRuns = 4000;
    for (unsigned seed = 0; seed < kRuns; ++seed) {
        Bytes data = original;
        // The spare 256 bytes let a body grow. The mutator is told the original size as the
        // input's and the enlarged size as the limit, and the second resize cuts the buffer to the
        // size it returns.
        data.resize(original.size() + 256);
        data.resize(MutateSnapshot(data.data(), original.size(), data.size(), seed, FakeByteMutator));
        const std::vector<ChunkSpan> after = Layout(data, &parsed);
        if (!parsed) continue;
        ++kept;
        // A dropped or doubled chunk still counts as a kept layout, but the chunks after it have
        // moved, so comparing by position would pair the wrong ones.
        if (after.size() != before.size()) continue;
        for (size_t i = 0; i < after.size(); ++i) {
            const Bytes was(original.begin() + long(before[i].offset),
                            original.begin() + long(before[i].offset + before[i].length));
            const Bytes is(data.begin() + long(after[i].offset),
                           data.begin() + long(after[i].offset + after[i].length));
            if (after[i].tag == before[i].tag && is != was) ++changed[after[i].tag];
        }
    }
    EXPECT_GT(kept, kRuns * 9 / 10);
    ASSERT_EQ(changed.size(), size_t(kChunks));
    // With integer division the bound is 4000 / 13 / 2 = 153, about half of an even share of 307
    // changes for each chunk.
    for (const auto& [tag, count] : changed) EXPECT_GT(count, kRuns / kChunks / 2) << TagText(tag);
}

TEST(SnapshotMutator, ACrossOverTakesEachChunkWholeFromOneOfTheTwo) {
    const Bytes first = File(0x11), second = File(0x22);
    int fromSecond = 0;
    for (unsigned seed = 0; seed < 20; ++seed) {
        Bytes out(first.size());
        ASSERT_EQ(
            CrossSnapshots(first.data(), first.size(), second.data(), second.size(), out.data(), out.size(), seed),
            first.size());
        bool parsed = false;
        const std::vector<ChunkSpan> chunks = Layout(out, &parsed);
        ASSERT_TRUE(parsed);
        for (const ChunkSpan& c : chunks) {
            const Bytes body(out.begin() + long(c.offset), out.begin() + long(c.offset + c.length));
            // A body mixed from both files matches neither fill and fails here.
            EXPECT_TRUE(body == Bytes(c.length, 0x11) || body == Bytes(c.length, 0x22));
            fromSecond += body[0] == 0x22;
        }
    }
    // 20 seeds with 13 chunks give 260 choices, of which more than 65 and fewer than 195 must fall
    // to the second file.
    EXPECT_GT(fromSecond, 20 * kChunks / 4);
    EXPECT_LT(fromSecond, 20 * kChunks * 3 / 4);
    const Bytes notChunks = {1, 2, 3};
    Bytes out(first.size());
    EXPECT_EQ(CrossSnapshots(first.data(), first.size(), notChunks.data(), notChunks.size(), out.data(), out.size(), 1),
              0u);
}

}  // namespace
