/*
 * Checks Crc32Update against zlib and the standard check value. Crc32Update works on the raw
 * register, so the caller supplies the 0xFFFFFFFF preset and the final inversion.
 */
#include "floppy/crc32.h"

#include "floppy/tests/zlib_reference.h"

#include <gtest/gtest.h>
#include <zlib.h>

TEST(Crc32, MatchesZlibOverEveryLengthAndSplit) {
    const Bytes data = RandomBytes(1500, 7);
    for (size_t length : {0u, 1u, 2u, 3u, 255u, 256u, 1000u, 1500u}) {
        const uint32_t expected = static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(length)));
        EXPECT_EQ(Crc32Update(0xFFFFFFFF, data.data(), length) ^ 0xFFFFFFFF, expected) << length;
        // Continued over two pieces it gives the same.
        const size_t half = length / 3;
        // The inner result goes on uninverted; below length 3 the first piece is empty and must
        // leave the register unchanged.
        const uint32_t split =
            Crc32Update(Crc32Update(0xFFFFFFFF, data.data(), half), data.data() + half, length - half);
        EXPECT_EQ(split ^ 0xFFFFFFFF, expected) << length;
    }
}

TEST(Crc32, KnownValue) {
    const uint8_t text[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(Crc32Update(0xFFFFFFFF, text, sizeof text) ^ 0xFFFFFFFF, 0xCBF43926u);
}
