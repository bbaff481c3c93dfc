// ROM image headers for the options page's tests.
#pragma once

#include <cstdint>
#include <vector>

// A ROM image's first 64 bytes with the fields the page reads.
inline std::vector<uint8_t> TosHeader(int major, int minor, uint32_t base, uint8_t month, uint8_t day, uint16_t year,
                                      uint16_t country) {
    std::vector<uint8_t> h(64, 0);
    h[0] = 0x60;
    h[1] = 0x2E;
    h[2] = static_cast<uint8_t>(major);
    h[3] = static_cast<uint8_t>(minor);
    for (int i = 0; i < 4; ++i) h[8 + i] = static_cast<uint8_t>(base >> (24 - 8 * i));
    h[24] = month;
    h[25] = day;
    h[26] = static_cast<uint8_t>(year >> 8);
    h[27] = static_cast<uint8_t>(year);
    h[28] = static_cast<uint8_t>(country >> 8);
    h[29] = static_cast<uint8_t>(country);
    return h;
}

inline std::vector<uint8_t> CartridgeHeader() {
    std::vector<uint8_t> h(64, 0);
    h[0] = 0xAB, h[1] = 0xCD, h[2] = 0xEF, h[3] = 0x42;
    return h;
}
