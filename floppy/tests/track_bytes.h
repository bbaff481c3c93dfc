#pragma once

// Reading a revolution's bytes as the tests look at them: where the address marks lie, and runs
// of bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

// Offsets of the three $A1 before `mark`, in order.
inline std::vector<size_t> MarkOffsets(const std::vector<uint8_t>& bytes, uint8_t mark) {
    std::vector<size_t> offsets;
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (bytes[i] == 0xA1 && bytes[i + 1] == 0xA1 && bytes[i + 2] == 0xA1 && bytes[i + 3] == mark)
            offsets.push_back(i);
    return offsets;
}

inline std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t start, size_t count) {
    return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                                bytes.begin() + static_cast<std::ptrdiff_t>(start + count));
}
