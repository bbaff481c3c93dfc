/*
 * Checks the decoding tables built from lists of code lengths. Build calls InflateBuildTable with
 * an allocator that records the block's size, Decode walks the finished table within that size,
 * and ExpectEveryCodeDecodes compares the result for each 15-bit pattern with independently
 * computed canonical codes. One test goes through chosen valid and invalid length lists, the other
 * through random complete codes at several first-level widths.
 */
#include "floppy/inflate_state.h"

#include "floppy/tests/canonical_code.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// A random complete code: leaves split in two, one bit longer, until there are `symbols`.
Lengths RandomCompleteCode(size_t symbols, uint32_t seed) {
    // A code is complete when the sum of 1/2^length is 1. The start {1, 1} satisfies this, and a
    // split keeps it: {1, 1} becomes {2, 1, 2}, or 1/4 + 1/2 + 1/4. Leaves of 15 bits are passed
    // over as the longest allowed, so symbols must not exceed 32768 or the loop would not end.
    std::mt19937 generator(seed);
    Lengths lengths{1, 1};
    while (lengths.size() < symbols) {
        const size_t leaf = generator() % lengths.size();
        if (lengths[leaf] == 15) continue;
        const uint8_t longer = ++lengths[leaf];
        lengths.push_back(longer);
    }
    // Shuffling mixes long and short codes among the symbols, so the order of splitting leaves no
    // pattern in the input.
    std::shuffle(lengths.begin(), lengths.end(), generator);
    return lengths;
}

// The allocator receives only a size, so a global carries it back to Build.
size_t g_tableBytes;  // the size of the table block last allocated

void* RecordingAlloc(size_t size) {
    g_tableBytes = size;
    return std::malloc(size);
}

struct Table {
    InflateTable result;
    int root = 0;
    InflateEntry* entries = nullptr;
    size_t size = 0;  // entries
    // The block comes from malloc in RecordingAlloc, hence free. The table owns it and is passed
    // by reference; a copy would free it twice.
    ~Table() { std::free(entries); }
};

// The root goes in as the wanted first-level width and comes back as the width used. The table
// must be a new one, since a second build would lose the first block. ExpectEveryCodeDecodes takes
// the value of a final entry as the symbol itself.
void Build(const Lengths& lengths, int lookupBits, Table& table) {
    g_tableBytes = 0;
    table.root = lookupBits;
    table.result = InflateBuildTable(lengths.data(), static_cast<int>(lengths.size()), static_cast<int>(lengths.size()),
                                     nullptr, nullptr, 0, &table.root, &table.entries, RecordingAlloc);
    table.size = table.entries != nullptr ? g_tableBytes / sizeof(InflateEntry) : 0;
}

// Looks up the 15 bits as the decoder does, never outside the table: the entry reached and the
// bits it took in all, or null for an invalid one.
const InflateEntry* Decode(const Table& table, uint32_t bits, int& taken) {
    size_t base = 0;
    int width = table.root;
    taken = 0;
    for (;;) {
        // Only the low bits select the entry, as codes are read from the lowest bit up. A link
        // entry gives the next table's start in value and its width as op - 16: after a link that
        // takes 9 bits with op 18, two more bits are looked up, and a code of 11 bits is complete.
        const size_t index = base + (bits & ((1u << width) - 1));
        EXPECT_LT(index, table.size);
        // EXPECT_LT records a failure but goes on, so this return is what prevents a read outside
        // the table.
        if (index >= table.size) return nullptr;
        const InflateEntry& entry = table.entries[index];
        if (entry.op == kInflateOpInvalid) return nullptr;
        taken += entry.bits;
        if (entry.op <= kInflateOpLiteral) return &entry;
        bits >>= entry.bits;
        base = entry.value;
        width = entry.op - 16;
    }
}

// Every 15-bit pattern decodes to the symbol whose code it starts with; for the single one-bit
// code, the other bit is invalid.
void ExpectEveryCodeDecodes(const Lengths& lengths, const Table& table, const std::string& what) {
    // The codes are indexed by symbol. Running through all 32768 patterns also covers the bits
    // that follow a short code, which must not influence the symbol.
    const std::vector<CanonicalCode> codes = CanonicalCodes(lengths);
    int invalid = 0;
    for (uint32_t bits = 0; bits < (1u << 15); ++bits) {
        int taken = 0;
        const InflateEntry* entry = Decode(table, bits, taken);
        if (entry == nullptr) {
            ++invalid;
            continue;
        }
        const CanonicalCode& code = codes.at(entry->value);
        ASSERT_EQ(taken, code.length) << what << " pattern " << bits;
        ASSERT_EQ(bits & ((1u << taken) - 1), ReversedCode(code)) << what << " pattern " << bits;
    }
    // A single one-bit code leaves half of the patterns, 16384, without a symbol. A complete code
    // leaves none.
    EXPECT_EQ(invalid, table.result == InflateTable::kSingleCode ? (1 << 14) : 0) << what;
}

}  // namespace

TEST(InflateTable, BuildsEveryValidCodeAndRefusesTheOthers) {
    // The sum of 1/2^length decides the result: 32767 codes of 15 bits fall one short of 1, while
    // one 1-bit code with 16385 of 15 bits is one over. A lone code is accepted only at one bit.
    // The root column is the wanted width cut to the longest code, so 16 codes of 4 bits turn 9
    // into 4; it is not compared for refused lists.
    const struct {
        const char* what;
        Lengths lengths;
        int lookupBits;
        InflateTable result;
        int root;
    } cases[] = {
        {"the fixed literal/length code", Repeated({{144, 8}, {112, 9}, {24, 7}, {8, 8}}), 9, InflateTable::kComplete,
         9},
        {"the fixed distance code", Repeated({{30, 5}, {2, 5}}), 5, InflateTable::kComplete, 5},
        {"a first level no wider than the longest code", Repeated({{16, 4}}), 9, InflateTable::kComplete, 4},
        {"every code above the first level", Repeated({{1024, 10}}), 9, InflateTable::kComplete, 9},
        {"codes of 10 and 11 bits only", Repeated({{512, 10}, {1024, 11}}), 9, InflateTable::kComplete, 9},
        {"every code of 15 bits", Repeated({{32768, 15}}), 9, InflateTable::kComplete, 9},
        {"one code of each length, two of 15", Lengths{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15}, 9,
         InflateTable::kComplete, 9},
        {"a narrow first level under 15-bit codes", Lengths{15, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 6,
         InflateTable::kComplete, 6},
        {"two codes of one bit", Lengths{0, 1, 0, 1}, 9, InflateTable::kComplete, 1},
        {"one code of one bit", Lengths{0, 0, 1}, 9, InflateTable::kSingleCode, 1},
        {"no codes", Lengths(30, 0), 6, InflateTable::kNoCodes, 0},
        {"one code of two bits", Lengths{2}, 9, InflateTable::kIncomplete, 0},
        {"one code of 15 bits", Lengths{0, 15}, 9, InflateTable::kIncomplete, 0},
        {"140 codes of 10 bits and 146 of 11", Repeated({{140, 10}, {146, 11}}), 9, InflateTable::kIncomplete, 0},
        {"286 codes of 15 bits", Repeated({{286, 15}}), 9, InflateTable::kIncomplete, 0},
        {"all but one code of 15 bits", Repeated({{32767, 15}}), 9, InflateTable::kIncomplete, 0},
        {"three codes of one bit", Lengths{1, 1, 1}, 9, InflateTable::kOverSubscribed, 0},
        {"one 15-bit code too many", Repeated({{1, 1}, {16385, 15}}), 9, InflateTable::kOverSubscribed, 0},
        {"286 codes of 8 bits", Repeated({{286, 8}}), 9, InflateTable::kOverSubscribed, 0},
    };
    for (const auto& c : cases) {
        Table table;
        Build(c.lengths, c.lookupBits, table);
        ASSERT_EQ(table.result, c.result) << c.what;
        const bool built = c.result == InflateTable::kComplete || c.result == InflateTable::kSingleCode;
        // A refused list must leave the pointer null, so a caller has nothing to free.
        ASSERT_EQ(table.entries != nullptr, built) << c.what;
        if (built) {
            EXPECT_EQ(table.root, c.root) << c.what;
            ExpectEveryCodeDecodes(c.lengths, table, c.what);
        }
    }
}

TEST(InflateTable, RandomCompleteCodesDecodeAtEveryFirstLevelWidth) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // The codes grow from 9 symbols at seed 1 to 282 at seed 40.
        const Lengths lengths = RandomCompleteCode(2 + seed * 7, seed);
        for (int lookupBits : {5, 6, 7, 9}) {
            Table table;
            Build(lengths, lookupBits, table);
            const std::string what = "seed " + std::to_string(seed) + " first level " + std::to_string(lookupBits);
            ASSERT_EQ(table.result, InflateTable::kComplete) << what;
            // The width may come back smaller when the longest code is shorter than asked for, so
            // only the upper limit is checked.
            EXPECT_LE(table.root, lookupBits) << what;
            ExpectEveryCodeDecodes(lengths, table, what);
        }
    }
}
