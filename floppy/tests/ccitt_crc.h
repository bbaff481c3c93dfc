#pragma once

// The tests' own CRC-CCITT (polynomial $1021, preset $FFFF), a bit at a time from each byte's MSB
// on, to check the controller's fields against.

#include <cstdint>
#include <vector>

inline uint16_t CcittCrc(const std::vector<uint8_t>& bytes) {
    uint32_t crc = 0xFFFF;
    for (uint8_t byte : bytes) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool feedback = ((crc >> 15) & 1) != ((byte >> bit) & 1u);
            crc = (crc << 1) & 0xFFFF;
            if (feedback) crc ^= 0x1021;
        }
    }
    return static_cast<uint16_t>(crc);
}
