#pragma once

#include <cstdint>
#include <vector>

// Packs a cluster table (0 free, next cluster, -1 end of chain) into FAT12 form: entries 0 and 1
// hold the media byte and $FFF, then two 12-bit entries per three bytes. `fat` must be zeroed
// and large enough for table.size() entries.
void PackFat12(const std::vector<std::int32_t>& table, std::uint8_t mediaByte, std::uint8_t* fat);
