#pragma once

// Deflate's canonical Huffman code of a set of code lengths: the tests' reference for the table
// builder and the way they write dynamic blocks.

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

using Lengths = std::vector<uint8_t>;

// A list of code lengths from (count, length) runs, in order.
inline Lengths Repeated(std::initializer_list<std::pair<int, int>> countsOfLengths) {
    Lengths lengths;
    for (auto [count, length] : countsOfLengths)
        lengths.insert(lengths.end(), static_cast<size_t>(count), static_cast<uint8_t>(length));
    return lengths;
}

struct CanonicalCode {
    uint32_t code = 0;  // most significant bit first, `length` bits
    int length = 0;     // 0: the symbol has no code
};

// Codes are given in order of length, then of symbol, each the previous plus one (shifted left
// at each longer length).
inline std::vector<CanonicalCode> CanonicalCodes(const std::vector<uint8_t>& lengths) {
    int lengthCount[16] = {};
    for (uint8_t length : lengths) ++lengthCount[length];
    lengthCount[0] = 0;
    uint32_t next[16] = {};
    for (int length = 1, code = 0; length < 16; ++length) {
        code = (code + lengthCount[length - 1]) << 1;
        next[length] = static_cast<uint32_t>(code);
    }
    std::vector<CanonicalCode> codes(lengths.size());
    for (size_t symbol = 0; symbol < lengths.size(); ++symbol)
        if (lengths[symbol] != 0) codes[symbol] = {next[lengths[symbol]]++, lengths[symbol]};
    return codes;
}

// The code as the decoder's bit buffer holds it: its first bit lowest.
inline uint32_t ReversedCode(const CanonicalCode& c) {
    uint32_t reversed = 0;
    for (int i = 0; i < c.length; ++i) reversed |= ((c.code >> i) & 1) << (c.length - 1 - i);
    return reversed;
}
