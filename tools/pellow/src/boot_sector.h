#pragma once

#include <cstdint>

// Writes the boot sector fields; the bytes it does not name keep whatever the sector holds.
void WriteBootSector(std::uint8_t* sector, int sides, int sectorsPerTrack, int tracks);
