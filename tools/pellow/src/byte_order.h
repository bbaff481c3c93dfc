/*
 * Stores integers one byte at a time, so the result doesn't depend on the host's byte order or on
 * alignment.
 */
#pragma once

#include <cstdint>

// Little-endian stores for the FAT structures.
inline void PutLittle16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutLittle32(std::uint8_t* at, std::uint32_t value) {
    PutLittle16(at, value);
    PutLittle16(at + 2, value >> 16);
}
