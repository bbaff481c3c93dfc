#pragma once

#include <cstddef>
#include <cstdint>

// Writes the boot sector fields; the bytes it does not name keep whatever the sector holds.
void WriteBootSector(std::uint8_t* sector, int sides, int sectorsPerTrack, int tracks);

// Writes the serial number (bytes 8-10), by which TOS tells one disk from another after a disk
// change, derived from the `size` bytes at `content`: disks of different content differ, and the
// same content always gives the same number.
void WriteSerialNumber(std::uint8_t* sector, const std::uint8_t* content, std::size_t size);
