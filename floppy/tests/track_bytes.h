#pragma once

// Reading a revolution's bytes as the tests look at them: where the address marks lie, runs of
// bytes, and the ID field the controller reads of a sector.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "floppy/tests/ccitt_crc.h"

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

// The six bytes of a sector's ID field: track, side, sector, size code 2 (512 bytes) and the CRC
// over the three $A1, the mark $FE and those four.
inline std::vector<uint8_t> IdField(int track, int side, int sector) {
    const std::vector<uint8_t> covered = {
        0xA1, 0xA1, 0xA1, 0xFE, static_cast<uint8_t>(track), static_cast<uint8_t>(side), static_cast<uint8_t>(sector),
        2};
    const uint16_t crc = CcittCrc(covered);
    return {covered[4], covered[5], covered[6], 2, static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)};
}
