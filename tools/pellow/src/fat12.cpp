/*
 * Packs cluster links two at a time: 3 and -1 become 0x003 and 0xFFF, stored as 03 F0 FF.
 */
#include "tools/pellow/src/fat12.h"

void PackFat12(const std::vector<std::int32_t>& table, std::uint8_t mediaByte, std::uint8_t* fat) {
    fat[0] = mediaByte;
    fat[1] = 0xFF;
    fat[2] = 0xFF;
    const std::size_t last = table.size() - 1;
    for (std::size_t i = 2; i <= last; i += 2) {
        const std::uint32_t a = static_cast<std::uint32_t>(table[i]) & 0xFFF;
        // A last entry without a partner is paired with 0, which marks a free cluster.
        const std::uint32_t b = i + 1 <= last ? static_cast<std::uint32_t>(table[i + 1]) & 0xFFF : 0;
        std::uint8_t* at = fat + 3 * i / 2;
        at[0] = static_cast<std::uint8_t>(a);
        at[1] = static_cast<std::uint8_t>((a >> 8) | ((b & 0xF) << 4));
        at[2] = static_cast<std::uint8_t>(b >> 4);
    }
}
