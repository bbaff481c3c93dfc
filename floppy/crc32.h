#pragma once

#include <cstddef>
#include <cstdint>

// CRC-32 of the zip and gzip formats (reflected, polynomial 0xEDB88320), one table step per byte.
// Neither inverts at the start nor at the end: start from 0xFFFFFFFF and invert the result.
uint32_t Crc32Update(uint32_t crc, const uint8_t* bytes, size_t count);
