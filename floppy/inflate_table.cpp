/*
 * Turns the code lengths of a canonical Huffman code into a table that the decoder indexes with
 * the next input bits. The lengths are counted and checked first, then the first code of each
 * length and the sub-table sizes are worked out, so that one allocation holds everything. A last
 * pass over the symbols fills in the entries. On failure `*table` stays null and the caller has
 * nothing to release.
 */
#include "floppy/inflate_state.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kMaxCodeBits = 15;
// Sub-table offsets are 16-bit: the first level and every sub-table behind it fit.
static_assert((1u << kInflateMaxLookupBits) + (1u << kMaxCodeBits) <= 65536);

// Codes are sent highest bit first while the bit buffer holds the earliest bit lowest, so the
// reversed code serves as the index: 110 becomes 011.
uint32_t ReverseBits(uint32_t code, int length) {
    uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) {
        reversed = (reversed << 1) | (code & 1);
        code >>= 1;
    }
    return reversed;
}

}  // namespace

InflateTable InflateBuildTable(const uint8_t* lengths, int count, int plainCount, const uint16_t* bases,
                               const uint8_t* extraBits, int valueCount, int* lookupBits, InflateEntry** table,
                               InflateAllocFn alloc) {
    *table = nullptr;
    int lengthCount[kMaxCodeBits + 1] = {};
    for (int symbol = 0; symbol < count; ++symbol) {
        if (lengths[symbol] > kMaxCodeBits) return InflateTable::kOverSubscribed;
        ++lengthCount[lengths[symbol]];
    }
    int longest = 0;
    for (int length = 1; length <= kMaxCodeBits; ++length)
        if (lengthCount[length] != 0) longest = length;
    if (longest == 0) return InflateTable::kNoCodes;

    // `left` is the number of codes still free at each length. Lengths 1, 2, 2 give 2 - 1 = 1,
    // then 2 - 2 = 0, a complete code; below zero there are more codes than bit patterns.
    int left = 1;
    for (int length = 1; length <= kMaxCodeBits; ++length) {
        left = (left << 1) - lengthCount[length];
        if (left < 0) return InflateTable::kOverSubscribed;
    }
    const bool singleCode = left > 0 && longest == 1;
    if (left > 0 && !singleCode) return InflateTable::kIncomplete;

    // The first level indexes at most kInflateMaxLookupBits bits, whatever the shortest code: the
    // per-index arrays below are that wide, and longer codes go to sub-tables.
    const int root = std::max(1, std::min({*lookupBits, kInflateMaxLookupBits, longest}));
    *lookupBits = root;
    const uint32_t rootSize = 1u << root;
    const uint32_t rootMask = rootSize - 1;

    uint32_t nextCode[kMaxCodeBits + 2] = {};
    {
        uint32_t code = 0;
        for (int length = 1; length <= kMaxCodeBits; ++length) {
            // For lengths 1, 2, 2 the one-bit codes start at 0 and the two-bit codes at (0 + 1) <<
            // 1 = 2, giving 0, 10 and 11.
            code = (code + static_cast<uint32_t>(length > 1 ? lengthCount[length - 1] : 0)) << 1;
            nextCode[length] = code;
        }
    }

    // Width of the sub-table behind each first-level index that longer codes share.
    uint8_t subBits[1u << kInflateMaxLookupBits] = {};
    {
        uint32_t code[kMaxCodeBits + 2];
        // A copy is counted up here because the filling pass needs the same starting codes again.
        std::copy(std::begin(nextCode), std::end(nextCode), std::begin(code));
        for (int symbol = 0; symbol < count; ++symbol) {
            const int length = lengths[symbol];
            if (length == 0) continue;
            const uint32_t reversed = ReverseBits(code[length]++, length);
            if (length > root) {
                uint8_t& width = subBits[reversed & rootMask];
                // With root 9, codes of 11 and 12 bits behind one index need a sub-table of 3
                // bits, so 8 entries.
                width = static_cast<uint8_t>(std::max<int>(width, length - root));
            }
        }
    }
    uint32_t total = rootSize;
    uint16_t subOffset[1u << kInflateMaxLookupBits] = {};
    for (uint32_t index = 0; index < rootSize; ++index) {
        if (subBits[index] != 0) {
            subOffset[index] = static_cast<uint16_t>(total);
            total += 1u << subBits[index];
        }
    }

    auto* entries = static_cast<InflateEntry*>(alloc(total * sizeof(InflateEntry)));
    if (entries == nullptr) return InflateTable::kNoMemory;
    for (uint32_t index = 0; index < rootSize; ++index) {
        if (subBits[index] == 0) {
            // A complete code overwrites these entries; a single one-bit code leaves index 1
            // invalid.
            entries[index] = {kInflateOpInvalid, static_cast<uint8_t>(root), 0};
            continue;
        }
        entries[index] = {static_cast<uint8_t>(16 + subBits[index]), static_cast<uint8_t>(root), subOffset[index]};
        for (uint32_t sub = 0; sub < (1u << subBits[index]); ++sub)
            entries[subOffset[index] + sub] = {kInflateOpInvalid, subBits[index], 0};
    }

    for (int symbol = 0; symbol < count; ++symbol) {
        const int length = lengths[symbol];
        if (length == 0) continue;
        InflateEntry entry{kInflateOpInvalid, 0, 0};
        if (symbol < plainCount) {
            entry.op = (plainCount == 257 && symbol == 256) ? kInflateOpEndOfBlock : kInflateOpLiteral;
            entry.value = static_cast<uint16_t>(symbol);
        } else if (symbol - plainCount < valueCount) {
            entry.op = extraBits[symbol - plainCount];
            entry.value = bases[symbol - plainCount];
        }
        const uint32_t reversed = ReverseBits(nextCode[length]++, length);
        if (length <= root) {
            entry.bits = static_cast<uint8_t>(length);
            // The index bits above a short code belong to what follows it, so each value of them
            // gets the entry: with root 3, length 2 and reversed code 1, indexes 1 and 5 are
            // filled.
            for (uint32_t index = reversed; index < rootSize; index += 1u << length) entries[index] = entry;
        } else {
            const uint32_t prefix = reversed & rootMask;
            const int width = subBits[prefix];
            const int subLength = length - root;
            // DecodeEntry has already taken the root bits with the link, so just the remaining
            // bits count here.
            entry.bits = static_cast<uint8_t>(subLength);
            for (uint32_t index = reversed >> root; index < (1u << width); index += 1u << subLength)
                entries[subOffset[prefix] + index] = entry;
        }
    }
    *table = entries;
    return singleCode ? InflateTable::kSingleCode : InflateTable::kComplete;
}
